// The control file's captures: the panel snapshot, the application window and settings shots,
// the decoration film and the scene renders; what they write, what they log, and that a name
// or a size that is refused writes nothing.
#include <gtest/gtest.h>

#include <filesystem>

#include "main/decor/Decor.h"
#include "main/dev/DecorFilm.h"
#include "main/kit/CC.h"
#include "main/panel/BarRoom.h"
#include "main/panel/PanelNotices.h"
#include "main/render/BarEngine.h"
#include "main/stage/PetStage.h"
#include "platform/base/RunLoop.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/ImageIO.h"
#include "tests/main/dev/DevFixture.h"

namespace tessaline::testing {
namespace {

namespace fs = std::filesystem;

// Adds to the base fixture what captures need: the build's resources, film flags put back after
// each test, and helpers that read the log and the written pictures. Tests apply a control object,
// advance the time when the capture isn't finished at once, then check the file under devDir() and
// the log line.
class DevCapturesTest : public DevTest {
  protected:
    void SetUp() override {
        DevTest::SetUp();
        useBuildResources();
    }
    void TearDown() override {
        // Both flags are still set after a film has been made, so without this reset a clear or
        // pill film would change the films of later tests.
        DecorFilm::clear() = false;
        DecorFilm::pill() = false;
        DevTest::TearDown();
    }
    // Returns matching lines in log order. It serves where the end of a line varies, such as a
    // size or a system error, and an empty result shows that no such line was written.
    std::vector<std::string> startingWith(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& line : logLines())
            if (line.starts_with(prefix)) out.push_back(line);
        return out;
    }
    // A copy under shots/dev/ to look at.
    void keep(const fs::path& name, const std::string& copy) const {
        // The copy overwrites the one from an earlier run, since copy_file would otherwise throw
        // on an existing file. It also throws on a missing source, so call this only once
        // picture() has returned an image.
        const auto dir = testing_support::shotsDir("dev");
        fs::create_directories(dir);
        fs::copy_file(devDir() / name, dir / copy, fs::copy_options::overwrite_existing);
    }
    // Lets the engine build its pipelines (on the main run loop) while the render retries,
    // 0.7 s apart, until `line` is logged or the render gives up.
    void renderUntil(const std::string& prefix) {
        // Gives up after 25 rounds, 25 x 0.7 = 17.5 s, without a failure of its own: the checks
        // that follow in the test report the missing picture or line.
        for (int i = 0; i < 25 && startingWith(prefix).empty(); ++i) {
            // Draining first lets queued pipeline work finish before the time moves on to the next
            // retry.
            base::RunLoop::main().drain();
            advance(0.7);
        }
    }
    // A function that returns a value can't use gtest's fatal ASSERT macros. It records the
    // failure and returns null, so callers must ASSERT_TRUE the result before they touch the
    // image.
    gfx::ImageRef picture(const fs::path& name) const {
        auto image = gfx::readPNG(devDir() / name);
        EXPECT_TRUE(image.ok()) << name << ": " << image.error();
        return image.ok() ? *image : nullptr;
    }
};

// A sum, not a mean, with alpha left out: the limit 0.9 for dark is an average of 0.3 per channel,
// and 2.2 for light is about 0.73.
double brightness(const gfx::Color& c) {
    return c.r + c.g + c.b;
}

TEST_F(DevCapturesTest, APanelShotWithoutOptionsIsTheDarkBarTabFittedToItsContent) {
    apply({{"panelShot", "shots/panel.png"}});
    // Checked before any time passes: the switch goes up as the command is applied and must be
    // down again once the picture is written, as the end of the test checks.
    EXPECT_TRUE(CC::snapshotPlain);
    // The two steps bracket the moment of writing: nothing at 1.6 s, the file at 2.1 s in total.
    advance(1.6);
    EXPECT_FALSE(fs::exists(devDir() / "shots/panel.png")) << "written before it was fitted";
    advance(0.5);
    const auto image = picture("shots/panel.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 728) << "364 pt at twice the density";
    keep("shots/panel.png", "panel-shot-dark.png");
    // Half the pixel height gives the height in points, the unit the log line uses.
    const int tall = image->height() / 2;
    EXPECT_GT(tall, 100);
    EXPECT_LT(tall, 900) << "fitted to its content, not the starting height";
    EXPECT_LT(brightness(image->color(3, 3)), 0.9) << "dark";
    // Comparing the whole list also proves that the line was logged just once. Without options it
    // names the bar tab and welcome step 0.
    EXPECT_EQ(startingWith("panel shot "),
              std::vector<std::string>{"panel shot shots/panel.png: bar welcome=0 364x" +
                                       std::to_string(tall)});
    EXPECT_FALSE(CC::snapshotPlain);
    EXPECT_FALSE(PanelNotices::simAutoHide());
    EXPECT_FALSE(BarRoom::simWidest().has_value());
}

TEST_F(DevCapturesTest, PanelShotOptionsChooseTheTabTheWelcomeStepAndTheLook) {
    // The unknown tab name falls back to the bar tab, which the log line checked below names,
    // while the other options still take effect.
    apply({{"panelShot", "light.png"},
           {"panelShotTab", "nonsense"},
           {"panelShotWelcome", 2},
           {"panelShotDark", false},
           {"panelShotAutoHide", true},
           {"panelShotRoom", 120}});
    // These simulated values last only while the shot is being made, so they are checked before
    // the time advances and again, as cleared, after the picture is written.
    EXPECT_TRUE(PanelNotices::simAutoHide()) << "set while the snapshot is made";
    EXPECT_EQ(BarRoom::simWidest(), 120);
    advance(2.1);
    const auto image = picture("light.png");
    ASSERT_TRUE(image);
    EXPECT_GT(brightness(image->color(3, 3)), 2.2) << "light";
    keep("light.png", "panel-shot-light-welcome.png");
    const auto lines = startingWith("panel shot light.png: ");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("panel shot light.png: bar welcome=2 364x")) << lines[0];
    EXPECT_FALSE(PanelNotices::simAutoHide());
    EXPECT_FALSE(BarRoom::simWidest().has_value());
}

TEST_F(DevCapturesTest, APanelShotThatClimbsOutIsRefusedAndWritesNothing) {
    apply({{"panelShot", "../x.png"}});
    // Longer than the 2.1 s in which an accepted shot is written, so a late file would be noticed
    // too.
    advance(3);
    // The parent of the developer directory is where "../x.png" would have landed.
    EXPECT_FALSE(fs::exists(devDir().parent_path() / "x.png"));
    EXPECT_TRUE(logged("control: panelShot refused: \"../x.png\": \"..\" in the name"));
    EXPECT_TRUE(startingWith("panel shot ").empty());
    EXPECT_FALSE(CC::snapshotPlain) << "no snapshot was started";
}

TEST_F(DevCapturesTest, AFailedPanelWriteSaysSoInsteadOfTheSuccessLine) {
    // The name itself passes the check, but a directory already holds it, so the failure comes
    // from the write and not from the refusal of names.
    fs::create_directories(devDir() / "taken.png");  // a folder in the way
    apply({{"panelShot", "taken.png"}});
    advance(2.1);
    const auto lines = startingWith("panel shot ");
    // One line in total: the failure line takes the place of the success line. Only its start is
    // compared, as the reason after it comes from the failed write.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("panel shot taken.png not written: ")) << lines[0];
}

TEST_F(DevCapturesTest, TheAppWindowShotAndTheSettingsShotWriteTheirPictures) {
    // Two captures in one object, each with its own file. The unknown page name doesn't stop the
    // window shot.
    apply({{"appWindowShot", "window.png"},
           {"appWindowPage", "nonsense"},
           {"settingsShot", "settings-dark.png"},
           {"panelShotDark", true}});
    advance(1.7);
    const auto window = picture("window.png");
    ASSERT_TRUE(window);
    // 1120 pt wide at two pixels per point.
    EXPECT_EQ(window->width(), 2240);
    EXPECT_EQ(window->height(), 1640) << "820 pt tall by default";
    keep("window.png", "app-window-shot.png");
    EXPECT_TRUE(logged("app window shot -> window.png"));
    const auto settings = picture("settings-dark.png");
    ASSERT_TRUE(settings);
    EXPECT_LT(brightness(settings->color(3, 3)), 0.9);
}

TEST_F(DevCapturesTest, AnAppWindowHeightOverTheLargestSideIsRefused) {
    // The limit applies to pixels, so at two per point 8192 pt is the tallest window that isn't
    // over 16384.
    apply({{"appWindowShot", "tall.png"}, {"appWindowHeight", 1e9}});
    advance(2);
    EXPECT_FALSE(fs::exists(devDir() / "tall.png"));
    EXPECT_TRUE(logged("control: appWindowHeight refused: 1e+09 x 2 is over 16384 pixels"));
}

TEST_F(DevCapturesTest, TheGarlandFilmWithItsDefaults) {
    apply({{"decorFilm", "garland"}});
    // No advance is needed before this: the film is made while the control is applied. Without a
    // file name it goes to film/decor2 under the decoration's name, though the log line gives only
    // the last part.
    const auto image = picture("film/decor2/garland.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 1440);
    EXPECT_EQ(image->height(), 1104) << "8 frames of 138 pixels";
    keep("film/decor2/garland.png", "decor-film-garland.png");
    EXPECT_TRUE(logged("decor film garland: 8 frames every 0.5 s → garland.png"));
    // The dark backdrop below the bar, the bar's gradient above it.
    EXPECT_NEAR(image->color(2, 137).b, 0.17, 0.02);
    EXPECT_GT(image->color(2, 2).r, 0.3);
}

TEST_F(DevCapturesTest, AFilmsNotchLastsForTheFilmAndItsFlagsStay) {
    apply({{"decorFilm", "neon"},
           {"decorFilmNotch", base::Array{600, 780}},
           {"decorFilmClear", true},
           {"decorFilmShape", "pill"},
           {"decorFilmN", 2},
           {"decorFilmEvery", 1},
           {"decorFilmFile", "n.png"}});
    // The notch given for the film is gone as soon as the control has been applied, unlike the two
    // flags below, which TearDown has to clear.
    EXPECT_FALSE(Decor::devNotch().has_value());
    EXPECT_TRUE(DecorFilm::clear());
    EXPECT_TRUE(DecorFilm::pill());
    const auto image = picture("n.png");
    ASSERT_TRUE(image);
    // 2 frames x 138 pixels = 276, and the given file name is taken from the developer directory
    // itself, not from film/decor2.
    EXPECT_EQ(image->height(), 276);
    keep("n.png", "decor-film-neon-clear-pill.png");
    EXPECT_EQ(image->color(0, 0).a, 0) << "clear: no backdrop and no bar";
    EXPECT_TRUE(logged("decor film neon: 2 frames every 1.0 s → n.png"));
}

TEST_F(DevCapturesTest, FilmsThatCannotBeMadeWriteNothing) {
    struct Case {
        const char* sentence;
        base::Dict control;
        std::string line;  // the one line expected, or none
    };
    // The first two cases are passed over in silence, the other three log a refusal. With frames
    // 138 pixels high, 118 rows make 16284 pixels and still fit, while 200 make 27600.
    const Case cases[] = {
        {"no frames", {{"decorFilm", "garland"}, {"decorFilmN", 0}}, ""},
        {"a kind that names no decoration", {{"decorFilm", "tinsel"}}, ""},
        {"a width over the largest side",
         {{"decorFilm", "garland"}, {"decorFilmWidth", 1e9}},
         "control: decorFilm refused: 1e+09 x 2 is over 16384 pixels"},
        {"frames whose height is over the largest side",
         {{"decorFilm", "garland"}, {"decorFilmN", 200}},
         "control: decorFilm refused: 200 rows of 138 pixels are over 16384 pixels"},
        {"a negative frame count", {{"decorFilm", "garland"}, {"decorFilmN", -3}},
         "control: decorFilmN refused: a negative count"},
    };
    for (const auto& c : cases) {
        fresh();
        // Only the lines after this count belong to the case, so those of earlier cases can't
        // satisfy it.
        const auto before = logLines().size();
        apply(c.control);
        // Not even the folder for the film may be created.
        EXPECT_FALSE(fs::exists(devDir() / "film")) << c.sentence;
        const auto lines = linesSince(before);
        EXPECT_EQ(lines, c.line.empty() ? std::vector<std::string>{}
                                        : std::vector<std::string>{c.line})
            << c.sentence;
    }
}

TEST_F(DevCapturesTest, PetShotsAndFilmsAreHandedToTheStage) {
    apply({{"petShot", "pet.png"}, {"petFilm", "walk"}});
    // The command only stores the request on the stage. Nothing is drawn here, so the test looks
    // at the request and not at a file.
    EXPECT_EQ(PetStage::devShot, "pet.png");
    ASSERT_TRUE(PetStage::devFilm.has_value());
    // The defaults for a film: 40 frames, 0.25 s apart, 10 s in all.
    EXPECT_EQ(PetStage::devFilm->n, 40);
    EXPECT_EQ(PetStage::devFilm->every, 0.25);
    // Without this the requests from the first control would still stand, and the checks below
    // couldn't show that a refused one leaves nothing behind.
    PetStage::resetRequestsForTesting();
    apply({{"petFilm", "long"}, {"petFilmN", 1e6}});
    EXPECT_FALSE(PetStage::devFilm.has_value());
    EXPECT_TRUE(logged("control: petFilmN refused: 1e+06 is over 1000"));
    apply({{"petShot", "../pet.png"}});
    EXPECT_FALSE(PetStage::devShot.has_value());
}

TEST_F(DevCapturesTest, TheDecorationSheetHasOneRowPerDecoration) {
    apply({{"decorSheet", true}});
    const auto image = picture("decor_sheet.png");
    ASSERT_TRUE(image);
    // One of the cases gets no row, hence the minus one. The count is computed, so this test
    // follows when a decoration is added.
    const int kinds = static_cast<int>(BarDecor::allCases().size()) - 1;
    EXPECT_EQ(image->width(), 1040);
    keep("decor_sheet.png", "decor-sheet.png");
    EXPECT_EQ(image->height(), kinds * 140);
    EXPECT_TRUE(logged("decor sheet -> decor_sheet.png (" + std::to_string(kinds) + ")"));
}

TEST_F(DevCapturesTest, ADecorationSheetTooTallIsRefused) {
    // The height is per row and in points: 1000 pt are 2000 pixels, and 14 rows of them 28000. The
    // 14 in the expected line is written out, so it must change with the number of decorations.
    apply({{"decorSheet", true}, {"decorSheetH", 1000}});
    EXPECT_FALSE(fs::exists(devDir() / "decor_sheet.png"));
    EXPECT_TRUE(logged("control: decorSheetH refused: 14 rows of 2000 pixels are over 16384 pixels"));
}

TEST_F(DevCapturesTest, ASheetOfThreeScenesIsLabelledRowsUnderEachOther) {
    apply({{"renderScenes", base::Array{"aiglow", "moon", "pxcity"}}});
    // Unlike the decoration films, a scene render isn't finished when apply returns, so the test
    // waits for its closing line.
    renderUntil("render scenes: ");
    const auto image = picture("scenes.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 2880);
    // 3 x (60 + 44) + 20 = 332.
    EXPECT_EQ(image->height(), 332) << "three rows of 60 + 44 pixels and 20";
    keep("scenes.png", "scenes-sheet.png");
    EXPECT_TRUE(logged("render scenes: 3 themes -> scenes.png"));
}

TEST_F(DevCapturesTest, ASequenceWritesOneStripPerScene) {
    apply({{"renderScenes", base::Array{"style:eqMirror", "aiglow", "no-such-theme"}},
           {"renderSeq", 4},
           {"renderFile", "seq/run.png"}});
    renderUntil("render seq: ");
    // The unknown third name is dropped, so two strips are written, numbered from 0 by a suffix
    // before the extension.
    for (const char* name : {"seq/run_0.png", "seq/run_1.png"}) {
        const auto image = picture(name);
        ASSERT_TRUE(image) << name;
        EXPECT_EQ(image->width(), 2880);
        // 4 x 60 = 240: a strip has no label rows, unlike the sheet.
        EXPECT_EQ(image->height(), 240) << "four frames of 60 pixels";
    }
    keep("seq/run_0.png", "scenes-strip-0.png");
    EXPECT_FALSE(fs::exists(devDir() / "seq/run_2.png")) << "a name that names nothing";
    EXPECT_TRUE(logged("render seq: 2 themes x 4 frames -> seq/run_N.png"));
}

TEST_F(DevCapturesTest, AStripThatCannotBeWrittenIsNotCounted) {
    fs::create_directories(devDir() / "seq" / "run_1.png");  // a folder in the way
    apply({{"renderScenes", base::Array{"aiglow", "moon"}},
           {"renderSeq", 2},
           {"renderFile", "seq/run.png"}});
    // Waits for "1 " and not just "render seq: ", because the line about the failed strip starts
    // the same way and could end the wait before the summary is logged.
    renderUntil("render seq: 1 ");
    EXPECT_TRUE(fs::exists(devDir() / "seq/run_0.png"));
    // The count covers strips that were written, not scenes that were asked for: one of two here.
    EXPECT_TRUE(logged("render seq: 1 themes x 2 frames -> seq/run_N.png"));
    const auto failed = startingWith("render seq: seq/run_1.png not written: ");
    EXPECT_EQ(failed.size(), 1u);
}

TEST_F(DevCapturesTest, EveryRenderReplacesTheSixEngineOverrides) {
    // An empty scene list still runs the command and sets the overrides, with no pipelines to wait
    // for.
    apply({{"renderScenes", base::Array{}},
           {"renderWave", 1.5},
           {"renderFest", base::Array{0.1, 0.2, 0.3}},
           {"renderIslands", base::Array{10, 200}},
           {"renderNotch", base::Array{600, 780}},
           {"renderBeat", base::Array{0.5, 1, 0}},
           {"renderOpacity", 0.7}});
    // A reference, so the checks after the second control see the engine's current overrides, not
    // a copy of the first ones.
    const BarEngine::DebugOverrides& debug = BarEngine::debug();
    EXPECT_EQ(debug.waveStart, 1.5);
    EXPECT_EQ(debug.fest, (std::array<float, 3>{0.1f, 0.2f, 0.3f}));
    EXPECT_EQ(debug.islands, (std::vector<double>{10, 200}));
    EXPECT_EQ(debug.notch, (std::pair<double, double>{600, 780}));
    // The control gives three numbers and the override holds four: -1 is put in front of them.
    EXPECT_EQ(debug.beat, (std::array<float, 4>{-1, 0.5f, 1, 0}));
    EXPECT_EQ(debug.opacity, 0.7f);
    // Each value given here has a fault of form: two numbers where the beat needs three, a notch
    // whose left edge is right of its right edge, and four numbers for the three of renderFest.
    // The other overrides are simply absent.
    apply({{"renderScenes", base::Array{}},
           {"renderBeat", base::Array{0.5, 1}},
           {"renderNotch", base::Array{780, 600}},
           {"renderFest", base::Array{1, 2, 3, 4}}});
    EXPECT_FALSE(debug.waveStart || debug.fest || debug.islands || debug.notch || debug.beat ||
                 debug.opacity)
        << "absent or ill-fitting values clear every override";
    EXPECT_TRUE(logged("render scenes: 0 themes -> scenes.png")) << "an empty sheet";
}

TEST_F(DevCapturesTest, RenderSizesOverTheLargestSideAreRefused) {
    // 20000 pt would be 40000 pixels. The refusal comes as the control is applied, so no time has
    // to pass.
    apply({{"renderScenes", base::Array{"aiglow"}}, {"renderWidth", 20000}});
    EXPECT_FALSE(fs::exists(devDir() / "scenes.png"));
    EXPECT_TRUE(logged("control: renderScenes refused: 20000 x 2 is over 16384 pixels"));
    EXPECT_TRUE(startingWith("render scenes: ").empty());
}

}  // namespace
}  // namespace tessaline::testing
