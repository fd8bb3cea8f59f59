// New Year: the days to the fireworks in an injected time zone at clock times the test sets,
// the New Year card's forms, its fireworks button (blocked while the application is off or the
// bar is a line, back to its start state by itself after the show) and its switch, the New Year
// page's festive pets and looks, and the control panel's New Year row.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

#include "main/model/BarModel.h"
#include "main/model/BarShape.h"
#include "main/themes/LookPresets.h"
#include "main/themes/SavedLooks.h"
#include "main/window/AppFestive.h"
#include "platform/base/Clock.h"
#include "platform/base/LocalCalendar.h"
#include "platform/views/Host.h"
#include "platform/views/Primitives.h"
#include "tests/main/kit/KitSoundFixture.h"

namespace {

using namespace tessaline;

// A time zone for one test; the previous one comes back afterwards.
class FestiveZone {
  public:
    // saved_ is initialised before this body runs, so the former TZ is read before setenv
    // overwrites it. tzset makes the C library take up the new value for local time.
    explicit FestiveZone(const char* id) {
        ::setenv("TZ", id, 1);
        ::tzset();
    }
    // An unset TZ is removed again rather than set to an empty text, because an empty TZ is not
    // the same as none. The second tzset is needed, or the process could go on with the test's
    // zone.
    ~FestiveZone() {
        if (saved_)
            ::setenv("TZ", saved_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    // A copy would put the former zone back twice, the first time while the other object is still
    // in use.
    FestiveZone(const FestiveZone&) = delete;
    FestiveZone& operator=(const FestiveZone&) = delete;

  private:
    // The text is copied into a string at once, since the pointer from getenv may no longer hold
    // after the setenv in the constructor.
    std::optional<std::string> saved_ = [] {
        const char* tz = std::getenv("TZ");
        return tz ? std::optional<std::string>(tz) : std::nullopt;
    }();
};

// One model and at most one host for each test. The views get a bare pointer to the model, so the
// fixture owns both and decides which goes first. The saved looks are shared by the whole process
// and are therefore reset before and after each test.
class FestiveTest : public KitSoundTest {
  protected:
    void SetUp() override {
        KitSoundTest::SetUp();
        SavedLooks::resetForTesting();
        model_ = std::make_unique<BarModel>();
    }
    // The host goes first because its views still point at the model; the base fixture is torn
    // down last.
    void TearDown() override {
        host_.reset();
        model_.reset();
        SavedLooks::resetForTesting();
        KitSoundTest::TearDown();
    }
    // The clock at a local time of the zone in force.
    void at(int year, int month, int day, int hour, int minute) {
        // Hours are added to midnight as plain seconds, so the result is the wanted wall time only
        // on a day without a clock change. The dates used below lie next to such days but not on
        // them: 24 October 2026 is the day before Berlin's change.
        const auto midnight = base::LocalCalendar::startOfDay(year, month, day);
        ASSERT_TRUE(midnight.has_value());
        clock().setWallTime(*midnight + hour * 3600 + minute * 60);
    }
    // Each call replaces the former host and lays the new one out once, so frames can be read
    // straight away. The default width of 760 is the number the card's form test expects back.
    views::Host& show(views::View root, views::Size size = {760, 400}) {
        host_ = std::make_unique<views::Host>(std::move(root));
        host_->setSize(size);
        host_->setVisible(true);
        host_->update();
        return *host_;
    }
    // The first update matters when a test has just changed the model: the element is looked up in
    // the fresh layout, not the old one. An id that is not laid out fails here, but the ASSERT
    // leaves only this helper and the test goes on.
    void click(const std::string& id) {
        host_->update();
        const auto frame = host_->frameOf(id);
        ASSERT_TRUE(frame.has_value()) << id;
        host_->mouseDown({frame->midX(), frame->midY()});
        host_->mouseUp({frame->midX(), frame->midY()});
        advance(0.05);  // clicks closer together than the kit's sounds allow stay silent
        host_->update();
    }
    // Updates first, so the answer is for the model and clock as they are now.
    bool shows(const std::string& id) {
        host_->update();
        return host_->frameOf(id).has_value();
    }
    // An empty function means a card without a link; a filled one counts its calls in opened_.
    views::View card(bool big, bool withOpen) {
        return views::View(AppFestiveCard{.model = model_.get(),
                                          .big = big,
                                          .open = withOpen
                                                      ? std::function<void()>([this] { ++opened_; })
                                                      : std::function<void()>()});
    }

    std::unique_ptr<BarModel> model_;
    std::unique_ptr<views::Host> host_;
    int opened_ = 0;
};

// The number counts calendar days, not blocks of 24 hours: one minute before midnight on 31
// December still gives 1, the same as at 0:00 that day. During January it is 0 instead of a count
// to the next New Year.
TEST_F(FestiveTest, DaysToMidnightCountWholeLocalDaysAndNoneInJanuary) {
    for (const char* zone : {"Europe/Berlin", "America/Los_Angeles", "Pacific/Auckland"}) {
        // Has to stand before at() and live through the inner loop, as the clock is set from a
        // local midnight of this zone.
        FestiveZone tz(zone);
        struct Case {
            int year, month, day, hour, minute;
            int days;
        };
        // The expected values can be worked out by hand: 1 February 2027 has 31 days behind it,
        // 365 - 31 = 334. 1 March 2028 falls in a leap year, 366 - 31 - 29 = 306. 24 October
        // leaves 8 days of that month, itself included, then 30 and 31, which makes 69.
        for (const Case& c : {Case{2026, 12, 31, 0, 0, 1}, Case{2026, 12, 31, 23, 59, 1},
                              Case{2026, 12, 1, 12, 0, 31}, Case{2026, 11, 30, 8, 0, 32},
                              Case{2027, 2, 1, 0, 30, 334}, Case{2028, 3, 1, 18, 0, 306},
                              // across the spring and autumn clock changes of either hemisphere
                              Case{2027, 3, 27, 12, 0, 280}, Case{2026, 10, 24, 12, 0, 69},
                              Case{2027, 1, 1, 0, 0, 0}, Case{2027, 1, 15, 12, 0, 0},
                              Case{2027, 1, 31, 23, 59, 0}}) {
            at(c.year, c.month, c.day, c.hour, c.minute);
            EXPECT_EQ(AppFestiveDays::toMidnight(), c.days)
                << zone << " " << c.year << "-" << c.month << "-" << c.day << " " << c.hour << ":"
                << c.minute;
        }
    }
}

TEST_F(FestiveTest, TheCardsFormFollowsBigAndTheLink) {
    EXPECT_EQ(
        AppFestiveCard::form(false, false),
        (AppFestiveCard::Form{.compact = false, .link = false, .titleSize = 20, .inset = 18}));
    EXPECT_EQ(AppFestiveCard::form(true, true),
              (AppFestiveCard::Form{.compact = false, .link = true, .titleSize = 28, .inset = 22}));
    // Compact needs both conditions, a link and not big; either one alone gives a full card.
    EXPECT_TRUE(AppFestiveCard::form(false, true).compact);
    EXPECT_FALSE(AppFestiveCard::form(true, false).compact);

    struct Case {
        const char* what;
        bool big, withOpen;
        bool button, link;
        std::optional<double> inset;  // none: the compact row
    };
    // The expected insets repeat form(): 18 for the plain card, 22 for the big one. The compact
    // row has no title to measure from, so its fixed height is checked instead.
    for (const Case& c :
         {Case{"no link, not big", false, false, true, false, 18.0},
          Case{"a link and big", true, true, false, true, 22.0},
          Case{"a link, not big: the compact row", false, true, false, true, std::nullopt}}) {
        show(card(c.big, c.withOpen));
        const auto frame = host_->frameOf("festiveCard");
        ASSERT_TRUE(frame.has_value()) << c.what;
        EXPECT_EQ(shows("fireworks.start"), c.button) << c.what;
        EXPECT_EQ(shows("festiveLink"), c.link) << c.what;
        EXPECT_EQ(frame->width(), 760) << c.what << ": the width its host offers";
        if (c.inset) {
            const auto title = host_->frameOf("festiveTitle");
            ASSERT_TRUE(title.has_value()) << c.what;
            EXPECT_NEAR(title->minX() - frame->minX(), *c.inset, 0.01) << c.what;
        } else {
            EXPECT_EQ(frame->height(), AppFestiveCard::kCompactHeight) << c.what;
            EXPECT_FALSE(shows("festiveTitle")) << c.what;
        }
    }
    // The host still holds the last case of the loop, the compact row, so this click lands on that
    // row's link.
    click("festiveLink");
    EXPECT_EQ(opened_, 1);
    EXPECT_TRUE(sounds().empty()) << "the link plays nothing";
}

// The times include the 0.05 s that click() lets pass: 0.05 + 12.1 = 12.15 s is still within the
// show, and another 0.06 s makes 12.21 s, just past its end at 12.2 s.
TEST_F(FestiveTest, TheFireworksButtonStartsAShowThatEndsByItselfAfter12Point2Seconds) {
    show(card(true, false));
    click("fireworks.start");
    EXPECT_EQ(sounds(), std::vector<std::string>{"ui_on"});
    EXPECT_TRUE(model_->fireworksStart().has_value());
    EXPECT_TRUE(shows("fireworks.stop")) << "at once";
    advance(12.1);
    EXPECT_TRUE(shows("fireworks.stop"));
    advance(0.06);
    EXPECT_TRUE(shows("fireworks.start")) << "12.2 s later without a click";
    // Still the one sound of the click: the end of a show by itself plays nothing, unlike the stop
    // by hand below.
    EXPECT_EQ(sounds().size(), 1u);

    click("fireworks.start");
    click("fireworks.stop");
    EXPECT_EQ(sounds(), (std::vector<std::string>{"ui_on", "ui_on", "ui_off"}));
    EXPECT_FALSE(model_->fireworksStart().has_value());
}

TEST_F(FestiveTest, TheFireworksButtonIsBlockedWhileOffOrALineInBothStates) {
    struct Case {
        const char* what;
        bool enabled;
        BarShape shape;
    };
    for (const Case& c : {Case{"the application off", false, BarShape::full},
                          Case{"the bar a line", true, BarShape::line}}) {
        // The former case leaves a show running on purpose, and the start button would not be
        // there while it runs.
        model_->stopFireworks();
        model_->setEnabled(c.enabled);
        model_->setShape(c.shape);
        EXPECT_FALSE(AppFestiveCard::fireworksAllowed(*model_)) << c.what;
        show(card(false, false));
        click("fireworks.start");
        EXPECT_FALSE(model_->fireworksStart().has_value()) << c.what << ": no show starts";
        // Started through the model, past the blocked button, so that the button stands in its
        // stop state and can be tried there too.
        model_->launchFireworks();
        click("fireworks.stop");
        EXPECT_TRUE(model_->fireworksStart().has_value()) << c.what << ": a running one goes on";
    }
    EXPECT_TRUE(sounds().empty());
    model_->setEnabled(true);
    model_->setShape(BarShape::pill);
    EXPECT_TRUE(AppFestiveCard::fireworksAllowed(*model_));
}

TEST_F(FestiveTest, TheSwitchWritesOnlyTheNewYearFlag) {
    model_->launchFireworks();
    const PetKind pet = model_->pet();
    const BarDecor decor = model_->decor();
    const std::string preset = model_->presetID();
    // Compared again at the end. The three clicks take 0.15 s in all, so the show cannot have run
    // out by then.
    const auto show_ = model_->fireworksStart();
    // Three flips in all, two here and one in the panel's row: off to on, back to off, then on
    // again. That is why the flag ends up true and the sounds read on, off, on.
    for (const bool compact : {false, true}) {
        show(card(false, compact));
        const bool before = model_->festive();
        click("festiveSwitch");
        EXPECT_EQ(model_->festive(), !before) << compact;
    }
    show(views::View(QuickFestiveRow{.model = model_.get()}), {336, 80});
    click("festiveSwitch");
    EXPECT_TRUE(model_->festive());
    EXPECT_EQ(model_->pet(), pet);
    EXPECT_EQ(model_->decor(), decor);
    EXPECT_EQ(model_->presetID(), preset);
    EXPECT_EQ(model_->fireworksStart(), show_) << "the show goes on";
    // Only the kit's switch clicks, once a flip: the card and the row add nothing.
    EXPECT_EQ(sounds(), (std::vector<std::string>{"ui_on", "ui_off", "ui_on"}));
}

TEST_F(FestiveTest, APetTileWritesOnlyThePetAndPlaysTheSelectClick) {
    // Starts from off, so a festive pet that switched New Year on would be noticed.
    model_->setFestive(false);
    const BarDecor decor = model_->decor();
    const std::string preset = model_->presetID();
    show(views::View(AppNewYearPage{.model = model_.get(), .open = [](AppEditTab) {}}),
         {880, 1400});
    // krampus comes twice to check that choosing the pet already worn is still a click with its
    // sound.
    for (const char* kind : {"santa", "krampus", "krampus"}) {
        click(std::string("festivePet.") + kind);
        EXPECT_EQ(model_->pet().rawValue(), kind);
    }
    EXPECT_EQ(sounds(), std::vector<std::string>(3, "ui_select"))
        << "the same pet again clicks too";
    EXPECT_FALSE(model_->festive());
    EXPECT_EQ(model_->decor(), decor);
    EXPECT_EQ(model_->presetID(), preset);
}

TEST_F(FestiveTest, TheNewYearPageShowsTheFestiveLooksOnlyAndAPartChipAppliesThenOpens) {
    std::vector<AppEditTab> opened;
    show(views::View(AppNewYearPage{.model = model_.get(),
                                    .open = [&](AppEditTab t) { opened.push_back(t); }}),
         {880, 1400});
    // Goes through the whole catalogue, so a plain look that slips onto the page fails just as a
    // missing festive one does.
    for (const LookPreset& look : LookPreset::all())
        EXPECT_EQ(shows("lookCard." + look.id), look.variant.festive) << look.id;
    EXPECT_TRUE(shows("fireworks.start"));
    EXPECT_FALSE(shows("festiveLink"));
    // The worn Krampus card shows its chips; the decoration chip applies the look silently.
    (void)LookPresets::apply(*LookPreset::byID("krampus"), *model_);
    click("lookCard.krampus.chip.decor");
    EXPECT_EQ(opened, std::vector<AppEditTab>{AppEditTab::decor});
    // One tap and no select sound: putting the look on through a chip is silent, and the sound
    // belongs to the chip.
    EXPECT_EQ(sounds(), std::vector<std::string>{"ui_tap"});
    click("lookCard.newyear");
    // Another look was worn just before, so both the match and the mark must come from this click.
    EXPECT_TRUE(LookPreset::byID("newyear")->matches(*model_));
    EXPECT_TRUE(shows("lookCard.newyear.worn"));
}

}  // namespace
