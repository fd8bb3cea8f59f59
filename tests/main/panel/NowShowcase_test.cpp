// The now-showing card: the look's name and description for every mode, the hero's strip (its
// height with and without a decoration, the render size and identity of its still, what leaves
// that identity alone), the pet figure and the decoration overlay coming and going, the dimmed
// hero with its tooltip while switched off, the chips' titles and the tabs they ask for, and
// their 3D icons following the switch under "ui2.icons3D".
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "main/kit/UI2Icons3D.h"
#include "main/kit/UI2PetAtlas.h"
#include "platform/base/Bundle.h"
#include "main/model/BarModel.h"
#include "main/panel/NowShowcase.h"
#include "main/panel/PanelTab.h"
#include "platform/base/UserDefaults.h"
#include "platform/views/DeskHosting.h"
#include "platform/views/Host.h"
#include "platform/views/Views.h"
#include "tests/main/kit/KitSoundFixture.h"
#include "tests/main/kit/KitStillsFixture.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace tessaline;

// The frames of the nodes whose type name holds `type`, from the host's dump.
std::vector<views::Rect> showcaseFrames(const views::Host& host, const std::string& type) {
    // Each dump line is read as indentation, a type name, then " (x, y, w, h)". Frames come back
    // in dump order, and an empty result means no node matched.
    std::vector<views::Rect> frames;
    std::istringstream lines(host.dump());
    for (std::string line; std::getline(lines, line);) {
        const auto name = line.find_first_not_of(' ');
        // The search runs from the end of the line, so a type name that itself contains " (" stays
        // whole and only the frame is cut off.
        const auto open = line.rfind(" (");
        if (name == std::string::npos || open == std::string::npos) continue;
        // This is a substring match, so a longer type name that contains `type` is counted as
        // well.
        if (line.substr(name, open - name).find(type) == std::string::npos) continue;
        double x = 0, y = 0, w = 0, h = 0;
        // A closing group that isn't four numbers gives fewer than 4 conversions, and the line is
        // passed over.
        if (std::sscanf(line.c_str() + open, " (%lf, %lf, %lf, %lf)", &x, &y, &w, &h) == 4) {
            frames.push_back({{x, y}, {w, h}});
        }
    }
    return frames;
}

// Gives each test a model with the pet off and a still cache fed by a recording source, while the
// host appears only once mount() is called. Settings that must be in place for the first layout
// therefore go on model() before mount(); later changes reach the mounted card through settle().
class NowShowcaseTest : public KitIconsTest {
  protected:
    void SetUp() override {
        KitIconsTest::SetUp();
        // The drawn icons and symbols, and the pets' atlases for the figure on the strip.
        for (const char* folder : {"Icons", "Symbols"}) {
            // The links are made while resourcePath still names the earlier resources. If it were
            // switched to bundle_ first, each link would point at itself.
            std::filesystem::create_directory_symlink(base::Bundle::main().resourcePath / folder,
                                                      bundle_.path() / folder);
        }
        std::filesystem::create_directory_symlink(testing_support::buildDir() / "Resources" / "Pets",
                                                  bundle_.path() / "Pets");
        base::Bundle::main().resourcePath = bundle_.path();
        // Reset only after resourcePath has changed, so that the figure's atlases are looked up in
        // the new folder.
        UI2PetAtlas::resetForTesting();
        model_ = std::make_unique<BarModel>();
        model_->setPet(PetKind::off);  // a new installation walks the cat
        // Requests for stills land in recorded_.calls, where a test can count them and read their
        // sizes.
        stills_ = std::make_unique<UI2StripCache>(recorded_.source());
    }
    // A model of its own settings, as on a fresh installation.
    void freshModel() {
        // Use this only while nothing is mounted: the card holds a raw pointer to the model
        // destroyed here. The new model is built after the standard defaults are replaced, so it
        // starts from an empty settings file. Unlike SetUp(), this leaves the pet at its default.
        model_.reset();
        // The folders collect in fresh_ rather than replacing one another, so the one behind the
        // current defaults exists for the rest of the test.
        fresh_.push_back(std::make_unique<testing_support::TempDir>());
        base::UserDefaults::setStandard(
            std::make_unique<base::UserDefaults>(fresh_.back()->path() / "defaults.plist"));
        model_ = std::make_unique<BarModel>();
    }
    void TearDown() override {
        // The host goes first because its view holds raw pointers to both the cache and the model.
        host_.reset();
        UI2PetAtlas::resetForTesting();
        stills_.reset();
        model_.reset();
        // One test writes this switch into the standard defaults; removing it keeps the icons'
        // setting from reaching a later test.
        base::UserDefaults::standard().remove(UI2Icons3D::key);
        KitIconsTest::TearDown();
    }
    BarModel& model() { return *model_; }
    // The view tree borrows model_ and stills_ and reports the tabs it is asked for into asked_.
    // The opaque dark backdrop gives the rendered pixels a known colour behind the card. At the
    // default width of 340 the strip comes out 320 pt wide.
    views::Host& mount(double width = 340) {
        host_ = std::make_unique<views::Host>(
            views::View(NowShowcase{.model = model_.get(),
                                    .go = [this](PanelTab tab) { asked_.push_back(tab); },
                                    .stills = stills_.get()})
                .background(views::Fill(gfx::Color::rgba(0.1, 0.1, 0.12))),
            views::HostOptions{.environment = views::Environment{}.with(
                                   views::env::colorScheme, views::ColorScheme::Dark),
                               .services = views::deskServices()});
        host_->setSize({width, 160});
        host_->update();
        return *host_;
    }
    // The first update lets the views react to the changed model and make their requests, the
    // drain runs what was queued on the main loop, and the second update shows the outcome.
    void settle() {
        host_->update();
        base::RunLoop::main().drain();
        host_->update();
    }
    std::vector<views::Rect> frames(const std::string& type) const {
        return showcaseFrames(*host_, type);
    }
    // The labels of the three chips, in order.
    std::vector<std::string> chipLabels() {
        std::vector<std::string> labels;
        const views::AxElement tree = host_->accessibility();
        // Walks depth first, parents before children, so the labels come in tree order. Every
        // button counts, so another button on the card would show up here and break the
        // comparisons with three labels.
        std::function<void(const views::AxElement&)> walk = [&](const views::AxElement& e) {
            if (e.role == views::AxRole::Button) labels.push_back(e.label);
            for (const auto& c : e.children) walk(c);
        };
        walk(tree);
        return labels;
    }
    void click(const std::string& label) {
        // The tree is kept in a local because `e` points into it.
        const views::AxElement tree = host_->accessibility();
        const views::AxElement* e = tree.find(label);
        // A failed assertion returns from this helper only; the calling test runs on.
        ASSERT_NE(e, nullptr) << tree.dump();
        host_->mouseDown(e->frame.center());
        host_->mouseUp(e->frame.center());
        settle();
    }
    // Declared before stills_, so it is destroyed after the cache that draws from its source.
    kit_testing::RecordedStills recorded_;
    std::unique_ptr<UI2StripCache> stills_;
    std::unique_ptr<BarModel> model_;
    std::unique_ptr<views::Host> host_;
    // Tabs in the order the chips asked for them, repeats included.
    std::vector<PanelTab> asked_;
    std::vector<std::unique_ptr<testing_support::TempDir>> fresh_;
    testing_support::TempDir bundle_;
};

// One row of the table: how to bring a fresh model into a state, and the two texts the card must
// then show. `wait` advances the test's manual time, for states that depend on time passing.
struct LookCase {
    const char* sentence;
    std::function<void(BarModel&, const std::function<void(double)>& wait)> set;
    std::string title;
    std::string subtitle;
};

TEST_F(NowShowcaseTest, TheLookIsNamedAndDescribedByTheStoredMode) {
    const auto music = [](std::string artist, std::string app) {
        return MusicInfo{.title = "Heroes", .artist = std::move(artist), .app = std::move(app),
                         .playing = true};
    };
    const std::vector<LookCase> cases{
        {"the default theme with its shelf", [](BarModel&, const std::function<void(double)>&) {}, "Свечение ИИ",
         "Абстракция"},
        {"a dark menu text gives the theme's day name",
         [](BarModel& m, const std::function<void(double)>&) {
             m.setPresetID("nightcity");
             m.setLightText(false);
         },
         "Дневной город", "Спокойные"},
        {"shuffle says how often it changes", [](BarModel& m, const std::function<void(double)>&) { m.setShuffle(true); },
         "Свечение ИИ", "Меняется каждые 10 мин"},
        {"switched off wins over everything",
         [](BarModel& m, const std::function<void(double)>&) {
             // Shuffle is on as well, to show that its "changes every 10 minutes" line gives way
             // to the switched-off one. The title stays the theme's name.
             m.setShuffle(true);
             m.setEnabled(false);
         },
         "Свечение ИИ", "Выключено"},
        {"music without a track, just started", [](BarModel& m, const std::function<void(double)>&) { m.setMode(Mode::music); },
         "Ничего не играет", "Включите музыку в любом плеере"},
        {"music without a track after the silence",
         [](BarModel& m, const std::function<void(double)>& wait) {
             m.setMode(Mode::music);
             // No track is reported and 21 s go by, which separates this from the case above: the
             // title is the same, but the subtitle moves from the invitation to play something to
             // the silence text.
             m.setMusic(std::nullopt);
             wait(21);
         },
         "Ничего не играет", "Тишина — бар в своём виде"},
        {"a track names its artist and player",
         [&](BarModel& m, const std::function<void(double)>&) {
             m.setMode(Mode::music);
             m.setMusic(music("David Bowie", "Spotify"));
         },
         "Heroes", "David Bowie · Spotify"},
        {"a track without an artist names the player alone",
         [&](BarModel& m, const std::function<void(double)>&) {
             m.setMode(Mode::music);
             // With the artist empty the " · " separator must go too, leaving the bare player
             // name.
             m.setMusic(music("", "Spotify"));
         },
         "Heroes", "Spotify"},
        {"a track with neither names the music theme",
         [&](BarModel& m, const std::function<void(double)>&) {
             m.setMode(Mode::music);
             m.setMusic(music("", ""));
         },
         "Heroes", "Эквалайзер"},
        {"the time of day names the variant and the part of the day",
         [](BarModel& m, const std::function<void(double)>&) {
             m.setMode(Mode::timeOfDay);
             m.setTodVariant(TodVariant::dial);
         },
         "Часы · день", "Солнце и луна — там, где они сейчас"},
        {"no battery, on the power adapter", [](BarModel& m, const std::function<void(double)>&) { m.setMode(Mode::battery); },
         "Батареи нет", "От сети"},
        {"half charged and charging",
         [](BarModel& m, const std::function<void(double)>&) {
             m.setMode(Mode::battery);
             m.apply(PowerState{.level = 0.5, .charging = true});
         },
         "Батарея 50%", "Заряжается"},
        {"an eighth on battery rounds half away from zero",
         [](BarModel& m, const std::function<void(double)>&) {
             m.setMode(Mode::battery);
             // 0.125 is exact in binary, so the percentage is exactly 12.5. Rounding half away
             // from zero gives 13, where rounding half to even would give 12.
             m.apply(PowerState{.onBattery = true, .level = 0.125});
         },
         "Батарея 13%", "От батареи"},
    };
    // 15:06 in the afternoon, in the zone the calendar reads.
    const char* zone = std::getenv("TZ");
    // Copied into a string because the pointer from getenv may not survive the setenv below. An
    // empty optional records that TZ was not set at all, which differs from being set to nothing.
    const std::optional<std::string> savedZone = zone ? std::optional<std::string>(zone) : std::nullopt;
    ::setenv("TZ", "UTC", 1);
    // The remainder after whole days is 54,400 s, which is 15 h 6 min 40 s in UTC, hence "день" in
    // the time-of-day title.
    clock().setWallTime(1'750'000'000);
    for (const LookCase& c : cases) {
        // Every case starts from untouched settings, so neither the order of the table nor an
        // earlier case can affect the texts.
        freshModel();
        c.set(model(), [this](double s) { advance(s); });
        EXPECT_EQ(NowShowcase::title(model(), base::wallTime()), c.title) << c.sentence;
        EXPECT_EQ(NowShowcase::subtitle(model()), c.subtitle) << c.sentence;
    }
    // The checks in the loop are EXPECTs, which don't return early, so the zone is put back even
    // when a case fails.
    if (savedZone) ::setenv("TZ", savedZone->c_str(), 1); else ::unsetenv("TZ");
}

TEST_F(NowShowcaseTest, TheStripsIdentityFollowsOnlyTheLookAndItsHeight) {
    const std::string first = NowShowcase::stripID(model(), 76);
    // The key carries the mode, the theme, the music theme, the time-of-day variant and the
    // height. All the parts are present whatever the mode, which is why changing the music theme
    // alters the key even in theme mode.
    EXPECT_EQ(first, "theme|aiglow|eqclassic|valley|76");
    // The height is part of the key so that the shortened strip under a decoration doesn't share a
    // still with the full one.
    EXPECT_EQ(NowShowcase::stripID(model(), 52), "theme|aiglow|eqclassic|valley|52");
    struct Change {
        const char* sentence;
        std::function<void(BarModel&)> apply;
        bool changes;
    };
    const std::vector<Change> changes{
        {"the speed leaves it", [](BarModel& m) { m.setSpeed(1.7); }, false},
        {"the pet leaves it", [](BarModel& m) { m.setPet(PetKind::cat); }, false},
        {"the master switch leaves it", [](BarModel& m) { m.setEnabled(false); }, false},
        {"the theme changes it", [](BarModel& m) { m.setPresetID("nightcity"); }, true},
        {"the mode changes it", [](BarModel& m) { m.setMode(Mode::battery); }, true},
        {"the music theme changes it", [](BarModel& m) { m.setMusicPresetID("eqmirror"); }, true},
        {"the time-of-day variant changes it", [](BarModel& m) { m.setTodVariant(TodVariant::dial); },
         true},
    };
    for (const Change& c : changes) {
        // `first` came from a model with the pet off, while a fresh one has the cat. The
        // comparison still holds because the pet is not part of the key.
        freshModel();
        c.apply(model());
        // Compares "differs from the first key" with the expected flag, so one check covers both
        // the changes that must alter the key and those that must not.
        EXPECT_EQ(NowShowcase::stripID(model(), 76) != first, c.changes) << c.sentence;
    }
}

TEST_F(NowShowcaseTest, WithoutADecorationTheStripFillsTheHeroAndAsksForItsStill) {
    mount(340);
    const auto strips = frames("UI2StripView");
    ASSERT_EQ(strips.size(), 1u) << host_->dump();
    EXPECT_EQ(strips[0].size.height, NowShowcase::heroHeight);
    EXPECT_TRUE(frames("DecorStripOverlay").empty());
    EXPECT_TRUE(frames("UI2PetFigure").empty()) << "pet off: no figure";
    settle();
    // Exactly one job, even though the host has been updated several times by now: repeated
    // updates must not ask for the same still again.
    ASSERT_EQ(recorded_.calls.size(), 1u);
    const UI2StillJob& job = recorded_.calls[0].job;
    EXPECT_EQ(job.size, NowShowcase::stripSize(strips[0].size.width, 76));
    EXPECT_EQ(job.size.width, 560) << "a strip 320 pt wide renders 560 pt wide";
    EXPECT_EQ(chipLabels(), (std::vector<std::string>{"Свечение ИИ", "Без питомца", "Без украшения"}));
}

TEST_F(NowShowcaseTest, ADecorationShortensTheStripAndHangsUnderIt) {
    // Set before mounting, so the very first layout already has the short strip, the overlay and
    // the figure.
    model().setPet(PetKind::cat);
    model().setDecor(BarDecor::icicles);
    mount(340);
    const auto strips = frames("UI2StripView");
    ASSERT_EQ(strips.size(), 1u);
    EXPECT_EQ(strips[0].size.height, NowShowcase::heroBar);
    const auto hung = frames("DecorStripOverlay");
    ASSERT_EQ(hung.size(), 1u) << host_->dump();
    EXPECT_EQ(hung[0].size.height, NowShowcase::heroHeight) << "over the whole hero";
    const auto pets = frames("UI2PetFigure");
    ASSERT_EQ(pets.size(), 1u);
    // The figure is sized from the strip, not from the whole hero: a 52 pt bar gives a 28 pt
    // figure.
    EXPECT_EQ(pets[0].size.height, NowShowcase::heroBar - 24);
    EXPECT_EQ(pets[0].origin.x - strips[0].origin.x, 150) << "150 pt in from the strip's edge";
    EXPECT_EQ(pets[0].maxY(), strips[0].maxY() - 1) << "standing on the strip's bottom";
    EXPECT_EQ(chipLabels()[2], "Сосульки");

    // The New Year's garland counts as a decoration too; taking everything away brings the
    // full strip back without another mount.
    model().setDecor(BarDecor::none);
    // The chosen decoration is cleared first, so the garland on the chip can come only from the
    // festive flag.
    model().setFestive(true);
    settle();
    EXPECT_EQ(frames("UI2StripView")[0].size.height, NowShowcase::heroBar);
    EXPECT_EQ(chipLabels()[2], "Гирлянда");
    model().setFestive(false);
    model().setPet(PetKind::off);
    settle();
    EXPECT_EQ(frames("UI2StripView")[0].size.height, NowShowcase::heroHeight);
    EXPECT_TRUE(frames("DecorStripOverlay").empty());
    EXPECT_TRUE(frames("UI2PetFigure").empty());
    EXPECT_EQ(chipLabels(), (std::vector<std::string>{"Свечение ИИ", "Без питомца", "Без украшения"}));
}

TEST_F(NowShowcaseTest, SwitchedOffTheHeroIsDimmedAndSaysSoWhileTheChipsStillWork) {
    views::Host& h = mount(340);
    // Held in a local because `hero` points into it; the centre is copied out below and stays
    // usable after the card changes.
    const views::AxElement tree = h.accessibility();
    const views::AxElement* hero = tree.find("Свечение ИИ, Абстракция");
    ASSERT_NE(hero, nullptr) << tree.dump();
    const views::Point inside = hero->frame.center();

    // Rendering at scale 1 makes one pixel per point, so the accessibility coordinates index the
    // image directly.
    const gfx::Color bright = h.render(1)->color(static_cast<int>(inside.x), static_cast<int>(inside.y));
    model().setEnabled(false);
    settle();
    ASSERT_NE(h.accessibility().find("Свечение ИИ, Выключено"), nullptr) << h.accessibility().dump();
    const gfx::Color dim = h.render(1)->color(static_cast<int>(inside.x), static_cast<int>(inside.y));
    // At a third of its strength, a pixel summing to 1.5 over a card summing to 0.3 comes to about
    // 0.5 + 0.2 = 0.7, under the limit of 0.9. The backdrop has to be dark for this to hold: over
    // a light one the faded hero would not get darker.
    EXPECT_LT(dim.r + dim.g + dim.b, 0.6 * (bright.r + bright.g + bright.b))
        << "drawn at a third of its strength over the dark card";
    // The tooltip needs the pointer resting on the hero while time passes, so the move is
    // delivered first and the clock is advanced after it.
    h.mouseMoved(inside);
    h.update();
    advance(1.5);
    h.update();
    EXPECT_EQ(h.tooltip(), std::optional<std::string>("Выключено"));
    h.mouseExited();
    // The clicks go in a different order from the chips on the card, so the expected list ties
    // each tab to its chip's label and not to its position.
    click("Без питомца");
    click("Свечение ИИ");
    click("Без украшения");
    EXPECT_EQ(asked_, (std::vector<PanelTab>{PanelTab::pet, PanelTab::bar, PanelTab::extras}));
}

TEST_F(NowShowcaseTest, TheChipsShow3DIconsUnlessTheyAreSwitchedOff) {
    mount(340);
    EXPECT_EQ(frames("UI2Icon3D").size(), 3u) << host_->dump();
    // Switched while the card is mounted, so the icons have to follow the setting without a new
    // mount.
    base::UserDefaults::standard().set(UI2Icons3D::key, base::Value(false));
    settle();
    EXPECT_TRUE(frames("UI2Icon3D").empty()) << "system symbols instead";
    EXPECT_EQ(chipLabels().size(), 3u);
}

TEST_F(NowShowcaseTest, AChipTellsItsRowTheWidthsOfItsLongestWordAndWholeTitle) {
    const UI2WordWidths widths = NowShowcase::wordWidths("Без украшения");
    EXPECT_GT(widths.word, 0);
    // The title has two words, so its longest word must be narrower than the whole.
    EXPECT_LT(widths.word, widths.full);
    // Measuring the longer word alone must give the same width, within a point.
    EXPECT_NEAR(widths.word, NowShowcase::wordWidths("украшения").full, 1) << "the longer word";
    EXPECT_EQ(NowShowcase::wordWidths("").full, 0);
}

}  // namespace
