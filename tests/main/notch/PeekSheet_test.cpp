// The card's developer pictures: the contact sheet's cells, stills, waiting and file, and the
// composed card of the "peekArt" keys. The sheet is written to shots/notch/peek-sheet.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "main/notch/PeekSheet.h"
#include "platform/base/Files.h"
#include "platform/gfx/ImageIO.h"
#include "tests/main/notch/PeekFixture.h"

namespace tessaline {
namespace {

class PeekSheetTest : public testing::PeekTest {
  protected:
    void SetUp() override {
        // The base fixture is set up before the renderer is replaced, and TearDown undoes the two
        // in reverse order.
        PeekTest::SetUp();
        // No bar still is ever ready.
        PeekSheet::setStillRendererForTesting([this](const SceneSpec&, gfx::Size, double, double,
                                                     double, int,
                                                     std::function<void(gfx::ImageRef)>) {
            ++stillAsks;
            // False tells the sheet that no still is coming; the callback is dropped without being
            // called, so the cell stays unready and the next pass asks again.
            return false;
        });
    }
    void TearDown() override {
        // The lambda holds this fixture's address, so it has to go before the fixture is
        // destroyed; a later ask would otherwise write to a dead counter.
        PeekSheet::setStillRendererForTesting(nullptr);
        PeekTest::TearDown();
    }
    int countStarting(const std::string& prefix) const {
        const auto lines = logLines();
        return static_cast<int>(std::ranges::count_if(
            lines, [&](const std::string& l) { return l.starts_with(prefix); }));
    }
    // Gives the first matching line. With no match the result is empty, so a following starts_with
    // or find check fails instead of reading a missing element.
    std::string lineStarting(const std::string& prefix) const {
        for (const auto& l : logLines()) {
            if (l.starts_with(prefix)) return l;
        }
        return {};
    }
    int stillAsks = 0;
};

// The 15 grid cells and 5 slide cells make 20 keys, and the set folds equal ones together until
// six remain. A theme added to either list, or shown with another look or notch, changes this
// expected set.
TEST_F(PeekSheetTest, TheBuiltInSheetNeedsSixStillsKeyedByThemeLookAndNotch) {
    std::set<std::string> keys;
    auto cells = PeekSheet::gridCells();
    const auto slide = PeekSheet::slideCells();
    EXPECT_EQ(cells.size(), 15u);
    EXPECT_EQ(slide.size(), 5u);
    cells.insert(cells.end(), slide.begin(), slide.end());
    for (const auto& c : cells) keys.insert(PeekSheet::stillKey(c));
    EXPECT_EQ(keys, (std::set<std::string>{"aiglow|false|true", "nightcity|true|true",
                                           "pxsunset|false|true", "absmesh|false|false",
                                           "calmsea|false|true", "paper|true|true"}));
    // The same theme with another bar height or text mode gets its own still.
    PeekSheet::Cell cell{.theme = "aiglow", .notch = true};
    // Only the notch differs between the two keys, so a key that left it out would hand one bar
    // height's still to the other.
    const auto notched = PeekSheet::stillKey(cell);
    cell.notch = false;
    EXPECT_NE(PeekSheet::stillKey(cell), notched);
}

// French has no menu titles or clock format of its own here and gets the English ones, while
// Russian and German show that a language with its own is not overridden. The two spaces before
// the time are part of the expected text.
TEST_F(PeekSheetTest, OtherLanguagesGetTheEnglishMenusAndClock) {
    EXPECT_EQ(PeekSheet::menuTitles("fr"),
              (std::vector<std::string>{"Finder", "File", "Edit", "View", "Go", "Window", "Help"}));
    EXPECT_EQ(PeekSheet::clockText("fr"), "Fri 21 Nov  9:41");
    EXPECT_EQ(PeekSheet::clockText("ru"), "Пт 21 нояб.  9:41");
    EXPECT_EQ(PeekSheet::menuTitles("de")[1], "Ablage");
}

TEST_F(PeekSheetTest, ACapybaraCellPlaysAndOtherPetsAreStroked) {
    // Cells are picked by position, so reordering the grid breaks this test; the ASSERT on the pet
    // catches that before the texts are compared.
    PeekSheet::Cell cell = PeekSheet::gridCells()[4];  // ru, capybara in the bath
    ASSERT_EQ(cell.pet, PetKind::capybara);
    auto content = PeekSheet::sheetContent(cell);
    ASSERT_TRUE(content.pet);
    EXPECT_TRUE(content.pet->play);
    EXPECT_EQ(content.pet->action, "Поиграть");
    EXPECT_EQ(content.pet->mood, "парится в бане");
    EXPECT_TRUE(content.music && content.music->art);
    cell = PeekSheet::gridCells()[6];  // en, ducks, no music
    content = PeekSheet::sheetContent(cell);
    EXPECT_FALSE(content.music);
    // The expected texts are looked up in the English table, so a reworded translation does not
    // fail the test, but a cell that ignores its language does.
    EXPECT_EQ(content.pet->action, PeekText::t("Погладить", std::string("en")));
    EXPECT_EQ(content.pet->mood, PeekText::t("гуляют по бару", std::string("en")));
    // The music tab stays selected even though this cell has no music to show.
    EXPECT_EQ(content.tab, PeekContent::Tab::music);
}

TEST_F(PeekSheetTest, WritingAPictureCreatesItsMissingFolder) {
    testing_support::TempDir dir;
    // Neither a nor b exists in the fresh temporary folder, so two levels have to be created.
    const auto file = dir / "a/b/card.png";
    ASSERT_TRUE(PeekSheet::writePNG(*gfx::Image::filled(2, 2, gfx::Color::rgba(1, 0, 0, 1)), file));
    EXPECT_TRUE(base::files::exists(file));
}

// render() makes the first pass itself and each 0.4 s step makes one more. The loop's 19 steps
// bring the total to 20 passes with nothing logged; the next step is the 21st, after which the
// sheet is drawn with whatever it has.
TEST_F(PeekSheetTest, WithoutStillsTheSheetIsDrawnAfterItsLastPass) {
    const auto dev = useDevDir();
    PeekSheet::render("f.png");
    EXPECT_EQ(countStarting("peek sheet -> "), 0);
    for (int pass = 2; pass <= 20; ++pass) advance(0.4);
    EXPECT_EQ(countStarting("peek sheet -> "), 0);  // 20 passes so far
    advance(0.4);
    ASSERT_EQ(countStarting("peek sheet -> "), 1);
    const std::string line = lineStarting("peek sheet -> ");
    EXPECT_TRUE(line.starts_with("peek sheet -> f.png (20 cells, ")) << line;
    EXPECT_TRUE(line.ends_with(" pictures not ready)")) << line;
    // stoi reads the digits right after the prefix and stops at the following space, so "(20
    // cells, 23 pictures not ready)" would give 23. The check is a lower bound, one for each cell,
    // because other pictures may be unready too.
    const int pending =
        std::stoi(line.substr(std::string("peek sheet -> f.png (20 cells, ").size()));
    EXPECT_GE(pending, 20);
    // A still not yet asked for is asked for by every cell that shows it, on every pass.
    EXPECT_EQ(stillAsks, 21 * 20);
    const auto png = gfx::readPNG(dev / "f.png");
    ASSERT_TRUE(png.ok());
    EXPECT_EQ((*png)->width(), 3516);
    EXPECT_EQ((*png)->height(), 2585);
    // A copy goes to the shots folder for people to look at; the checks above use the file in the
    // developer directory.
    EXPECT_TRUE(gfx::writePNG(**png, testing_support::shotsDir("notch") / "peek-sheet.png").ok());
}

TEST_F(PeekSheetTest, StillsThatArriveAreAskedOnceAndTheSheetFinishesEarly) {
    useDevDir();
    // Replaces the fixture's renderer, which is always unready, with one that delivers at once.
    PeekSheet::setStillRendererForTesting([this](const SceneSpec& spec, gfx::Size size,
                                                 double scale, double, double, int,
                                                 std::function<void(gfx::ImageRef)> done) {
        ++stillAsks;
        EXPECT_TRUE(size.height == 37 || size.height == 30);
        EXPECT_EQ(scale, 2);
        EXPECT_FALSE(spec.effects.contains(Effect::react));
        // The still arrives before the renderer has even returned, so the sheet must accept a
        // callback made during its own request.
        done(gfx::Image::filled(8, 2, gfx::Color::rgba(0.2, 0.6, 0.9, 1)));
        return true;
    });
    PeekSheet::render("stills.png");
    // Ten seconds is longer than the full wait of 20 steps of 0.4 s, which is 8 s, so the single
    // log line also shows that the sheet was not drawn twice.
    advance(10);
    // Twenty cells share six keys, and a still that has arrived is not asked for again.
    EXPECT_EQ(stillAsks, 6);
    EXPECT_EQ(countStarting("peek sheet -> stills.png (20 cells"), 1);
}

// Covers a parent path, a subfolder, a bare ".." and an empty name, each through both entry
// points. The wait outlasts the sheet's last pass, so a late write would show up too.
TEST_F(PeekSheetTest, DeveloperFilesAreOnePlainNameInsideTheDeveloperDirectory) {
    const auto dev = useDevDir();
    for (const std::string name : {"../out.png", "sub/out.png", "..", ""}) {
        PeekSheet::render(name);
        PeekSheet::art(base::Dict{{"peekArt", name}});
    }
    advance(15);
    // The prefixes leave out the arrow, so any line that begins this way counts.
    EXPECT_EQ(countStarting("peek sheet"), 0);
    EXPECT_EQ(countStarting("peek art"), 0);
    // This is where "../out.png" would land if it were joined to the directory.
    EXPECT_FALSE(base::files::exists(dev.parent_path() / "out.png"));
}

// useDevDir() is not called here. Zero asks show that render() stops before its first pass rather
// than failing when it comes to write.
TEST_F(PeekSheetTest, NothingHappensWithoutADeveloperDirectory) {
    PeekSheet::render("f.png");
    PeekSheet::art(base::Dict{{"peekArt", "a.png"}, {"peekArtTab", 2}});
    advance(15);
    EXPECT_EQ(stillAsks, 0);
}

// The picture is 350 points wide, so its pixel width is 350 times the scale: 3 gives 1050, and 40
// is cut to 8 and gives 2800. Text is not parsed: "9" gives the default 1050, not the 2800 of a
// clamped 9.
TEST_F(PeekSheetTest, TheComposedCardIsDrawnAtItsClampedScale) {
    const auto dev = useDevDir();
    struct Case {
        const char* sentence;
        base::Value scale;
        int width;
    };
    const Case cases[] = {
        {"the default scale of 3", base::Value(), 1050},
        {"a scale of 2", base::Value(2.0), 700},
        {"a scale of 40 is held at 8", base::Value(40.0), 2800},
        {"a scale of 0.1 is held at 1", base::Value(0.1), 350},
        {"a scale that is text counts as absent", base::Value("9"), 1050},
    };
    int i = 0;
    for (const auto& c : cases) {
        const std::string file = "card" + std::to_string(i++) + ".png";
        base::Dict command{{"peekArt", file}, {"peekArtTab", 2}};
        // A null scale leaves the key out altogether, which is how the default is reached.
        if (!c.scale.isNull()) command.set("peekArtScale", c.scale);
        PeekSheet::art(command);  // the decor tab renders at once
        const auto png = gfx::readPNG(dev / file);
        ASSERT_TRUE(png.ok()) << c.sentence;
        EXPECT_EQ((*png)->width(), c.width) << c.sentence;
    }
    // The counter starts at 0, so card0.png belongs to the default-scale case, hence 1050 pixels.
    const std::string line = lineStarting("peek art -> card0.png ");
    EXPECT_TRUE(line.starts_with("peek art -> card0.png 1050x")) << line;
    EXPECT_TRUE(line.ends_with(" pt, width 336.0 pt")) << line;
    EXPECT_NE(line.find(", card 350.0x216.0 pt"), std::string::npos) << line;
}

// An unknown pet name does not stop the card from being drawn. Its height shows what it holds: 154
// points here, against 216 in the test above, where no pet or music key is given.
TEST_F(PeekSheetTest, KeysOfTheWrongKindOrUnknownNamesFallBack) {
    const auto dev = useDevDir();
    PeekSheet::art(base::Dict{{"peekArt", "x.png"},
                              {"peekArtTab", 2},
                              {"peekArtPet", "unicorn"},
                              {"peekArtMusic", false},
                              {"peekArtScale", 1.0}});
    const std::string line = lineStarting("peek art -> x.png");
    EXPECT_NE(line.find("card 350.0x154.0 pt"), std::string::npos) << line;  // pet, no music
}

// A missing or unreadable number counts as 0, and empty pieces between colons are skipped, so
// "::chip::3" reads as chip 3. An unknown part name gives no hit at all.
TEST(PeekSheetHoverTest, HoverTextsNameAPartOfTheCard) {
    struct Case {
        std::string text;
        std::optional<PeekHit> hit;
    };
    const Case cases[] = {
        {"button:1", PeekHit::button(1)}, {"chip", PeekHit::chip(0)},
        {"tab:2", PeekHit::tab(2)},       {"pet", PeekHit::pet()},
        {"chip:x", PeekHit::chip(0)},     {"::chip::3", PeekHit::chip(3)},
        {"wheel:1", std::nullopt},        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(PeekSheet::hoverFrom(c.text), c.hit) << c.text;
}

}  // namespace
}  // namespace tessaline
