// The menu-logo catalog: lookups by exact identifier, the claim windows of the two special
// logos at their edges (in a zone with daylight saving and in one far east), the clock
// override, the day texts in the interface language, and the model's view of the catalog.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "main/infra/Localization.h"
#include "main/menubar/MenuLogos.h"
#include "main/model/MenuLogoCatalog.h"
#include "platform/base/Bundle.h"
#include "platform/base/LocalCalendar.h"
#include "platform/base/UserDefaults.h"
#include "tests/support/TestSupport.h"

namespace tessaline {
namespace {

using Window = MenuLogos::Window;

// The tests change settings of the whole process: the time zone, the clock override, the model's
// catalog, the resource path and the language. Each test starts in Berlin time, and TearDown puts
// the shared state back so that the order of tests does not matter.
class MenuLogosTest : public testing_support::ManualTimeTest {
  protected:
    void SetUp() override {
        ManualTimeTest::SetUp();
        // Copied into a string at once, because the setenv inside zone() may invalidate the
        // pointer from getenv. An empty optional means TZ was not set, and TearDown then unsets it
        // instead of leaving an empty value.
        if (const char* tz = std::getenv("TZ")) savedZone_ = tz;
        zone("Europe/Berlin");
    }
    void TearDown() override {
        MenuLogos::simNow().reset();
        MenuLogoCatalog::install({});
        base::Bundle::main().resourcePath = savedResources_;
        if (savedZone_) {
            ::setenv("TZ", savedZone_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
        ManualTimeTest::TearDown();
        // Done last, when the resource path is restored and the base fixture is torn down, so the
        // texts loaded by language() do not stay for the next test.
        L10n::reloadForTesting();
    }
    // tzset makes the C library take up the new TZ at once; localtime_r, for one, need not read it
    // again by itself. Moments already computed by local() keep their value, and only later
    // conversions use the new zone.
    static void zone(const char* id) {
        ::setenv("TZ", id, 1);
        ::tzset();
    }
    // Seconds since 1970 of a local wall-clock time, from the C library directly.
    static double local(int year, int month, int day, int hour = 0, int minute = 0,
                        int second = 0) {
        std::tm parts{};
        // The C library counts years from 1900 and months from 0, so January 2027 becomes 127 and
        // 0.
        parts.tm_year = year - 1900;
        parts.tm_mon = month - 1;
        parts.tm_mday = day;
        parts.tm_hour = hour;
        parts.tm_min = minute;
        parts.tm_sec = second;
        // A negative value lets mktime work out whether summer time applies. With 0, noon in July
        // in Berlin would be taken as winter time and come out an hour late.
        parts.tm_isdst = -1;
        // mktime rolls a day that does not exist over into the next month, so 31 April becomes 1
        // May. Pass only real dates here.
        return static_cast<double>(std::mktime(&parts));
    }
    // Path and preferred language are both set before the reload that picks them up. A failed
    // assertion leaves only this helper, not the test that called it.
    void language(const char* tag) {
        base::Bundle::main().resourcePath = testing_support::sourceDir() / "Resources";
        base::UserDefaults::standard().set("AppleLanguages", base::Array{base::Value(tag)});
        L10n::reloadForTesting();
        ASSERT_EQ(L10n::language(), tag);
    }

  private:
    std::optional<std::string> savedZone_;
    // Read when the fixture object is built, before SetUp runs or language() changes the path.
    // GoogleTest builds a new fixture for each test.
    std::filesystem::path savedResources_ = base::Bundle::main().resourcePath;
};

TEST_F(MenuLogosTest, TheCatalogListsTheStylesThenTheSpecialsInOrder) {
    // Joining the identifiers lets one comparison check the order, the members and the absence of
    // extras; each one is followed by a space, the last included.
    std::string ids;
    for (const auto& item : MenuLogos::all()) ids += item.id + " ";
    EXPECT_EQ(ids, "neon retro glitter disco early newyear ");
    ASSERT_EQ(MenuLogos::styles().size(), 4u);
    ASSERT_EQ(MenuLogos::specials().size(), 2u);
    for (const auto& item : MenuLogos::styles()) EXPECT_EQ(item.group, MenuLogoItem::Group::style);
    for (const auto& item : MenuLogos::specials())
        EXPECT_EQ(item.group, MenuLogoItem::Group::special);
    EXPECT_EQ(MenuLogos::newYear().name, "Новый год");
    EXPECT_EQ(MenuLogos::early().about, "Для тех, кто с Tessaline с самого начала.");
}

TEST_F(MenuLogosTest, IdentifiersAreComparedExactly) {
    // The misses cover another letter case, a trailing space, the empty string and an unknown
    // name, so any trimming or case folding in the lookup would show.
    const struct {
        const char* id;
        bool found;
    } cases[] = {{"neon", true}, {"newyear", true}, {"Neon", false}, {"neon ", false},
                 {"newYear", false}, {"", false}, {"apple", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const auto item = MenuLogos::byID(c.id);
        EXPECT_EQ(item.has_value(), c.found);
        // Reading an empty optional is undefined behaviour, and the expectation above does not
        // stop the test.
        if (item) {
            EXPECT_EQ(item->id, c.id);
        }
    }
}

TEST_F(MenuLogosTest, EarlyIsOpenUntilTheLastMinuteOfJanuary2027ThenClosedForGood) {
    // The date reported is the start of the last minute, 23:59:00, yet the window is still open at
    // 23:59:59. It closes exactly at midnight on 1 February.
    const double lastMinute = local(2027, 1, 31, 23, 59);
    EXPECT_EQ(MenuLogos::window("early", local(2026, 12, 16, 19)), Window::open(lastMinute));
    EXPECT_EQ(MenuLogos::window("early", local(2027, 1, 31, 23, 59, 59)), Window::open(lastMinute));
    EXPECT_EQ(MenuLogos::window("early", local(2027, 2, 1)), Window::closed());
    EXPECT_EQ(MenuLogos::window("early", local(2030, 1, 1)), Window::closed());
}

TEST_F(MenuLogosTest, NewYearOpensOnTheFirstOfDecemberAndClosesAfterTheFifteenthOfJanuary) {
    // The season spans two calendar years: December 2026 and early January 2027 must both report
    // the same closing day in January 2027. From 16 January the next opening is in December of the
    // year already running.
    const struct {
        const char* moment;
        double at;
        Window expected;
    } cases[] = {
        {"1 December 00:00", local(2026, 12, 1), Window::open(local(2027, 1, 15, 23, 59))},
        {"31 December 23:59:59", local(2026, 12, 31, 23, 59, 59),
         Window::open(local(2027, 1, 15, 23, 59))},
        {"1 January", local(2027, 1, 1), Window::open(local(2027, 1, 15, 23, 59))},
        {"15 January 23:59:59", local(2027, 1, 15, 23, 59, 59),
         Window::open(local(2027, 1, 15, 23, 59))},
        {"16 January 00:00", local(2027, 1, 16), Window::notYet(local(2027, 12, 1))},
        {"30 November, summer time in between", local(2027, 11, 30, 12),
         Window::notYet(local(2027, 12, 1))},
        {"1 July", local(2027, 7, 1), Window::notYet(local(2027, 12, 1))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.moment);
        EXPECT_EQ(MenuLogos::window("newyear", c.at), c.expected);
    }
}

TEST_F(MenuLogosTest, TheWindowsFollowTheLocalCalendarOfTheZone) {
    // 31 January 2027 22:30 UTC is already 1 February in Tokyo.
    const double moment = local(2027, 1, 31, 23, 30);  // Berlin, 22:30 UTC
    // The moment is a fixed number of seconds, so changing the zone changes only the date it falls
    // on: 22:30 UTC is 07:30 on 1 February in Tokyo, nine hours ahead.
    EXPECT_EQ(MenuLogos::window("early", moment).kind, Window::Kind::open);
    zone("Asia/Tokyo");
    EXPECT_EQ(MenuLogos::window("early", moment), Window::closed());
    // Both calls to local() now convert in Tokyo time, so the whole window moves with the zone.
    EXPECT_EQ(MenuLogos::window("newyear", local(2026, 12, 1)),
              Window::open(local(2027, 1, 15, 23, 59)));
}

TEST_F(MenuLogosTest, StylesAreAlwaysOpenAndUnknownIdentifiersNever) {
    for (const char* id : {"neon", "retro", "glitter", "disco"})
        EXPECT_EQ(MenuLogos::window(id, local(2031, 5, 5)), Window::anytime()) << id;
    for (const char* id : {"", "Neon", "gold"})
        EXPECT_EQ(MenuLogos::window(id, local(2026, 12, 24)), Window::closed()) << id;
}

TEST_F(MenuLogosTest, WindowsWithTheSameCaseCompareTheirDatesOnlyWhenTheyHaveThem) {
    EXPECT_EQ(Window::open(5), Window::open(5));
    EXPECT_NE(Window::open(5), Window::open(6));
    // The number is the same but the kind differs, and that alone makes them unequal.
    EXPECT_NE(Window::open(5), Window::notYet(5));
    // Built by hand with a stray date of 3, which these two kinds must ignore when compared. A
    // plain comparison of all fields would fail here.
    EXPECT_EQ((Window{Window::Kind::closed, 3}), Window::closed());
    EXPECT_EQ((Window{Window::Kind::anytime, 3}), Window::anytime());
}

TEST_F(MenuLogosTest, TheDefaultMomentFollowsTheClockOverride) {
    // While set, the override decides what now() returns, and window() without a moment uses the
    // same value.
    MenuLogos::simNow() = local(2027, 3, 1);
    EXPECT_EQ(MenuLogos::now(), local(2027, 3, 1));
    EXPECT_EQ(MenuLogos::window("early"), Window::closed());
    EXPECT_EQ(MenuLogos::window("newyear"), Window::notYet(local(2027, 12, 1)));
    MenuLogos::simNow() = local(2026, 12, 20);
    EXPECT_EQ(MenuLogos::window("newyear"), Window::open(local(2027, 1, 15, 23, 59)));
    // Without the override, now() falls back to the test clock, which is set only afterwards; this
    // shows that no earlier moment is kept.
    MenuLogos::simNow().reset();
    clock().setWallTime(local(2027, 1, 10));
    EXPECT_EQ(MenuLogos::now(), local(2027, 1, 10));
    EXPECT_EQ(MenuLogos::window("early"), Window::open(local(2027, 1, 31, 23, 59)));
}

TEST_F(MenuLogosTest, TheDayTextFollowsTheInterfaceLanguage) {
    const double day = local(2027, 1, 31, 23, 59);
    language("ru");
    EXPECT_EQ(MenuLogos::dayText(day), "31 января");
    language("en");
    EXPECT_EQ(MenuLogos::dayText(day), "January 31");
    language("de");
    // Midnight in Berlin on 1 December is 23:00 UTC on 30 November, so a text made from the UTC
    // date would name the wrong day.
    EXPECT_EQ(MenuLogos::dayText(local(2027, 12, 1)), "1. Dezember");
}

TEST_F(MenuLogosTest, TheModelKnowsExactlyTheCatalog) {
    // The model knows nothing until the catalog is installed. TearDown installs an empty one, so
    // this also holds when other tests of this fixture ran first.
    EXPECT_FALSE(MenuLogoCatalog::knows("neon"));
    MenuLogos::installInModel();
    for (const auto& item : MenuLogos::all()) EXPECT_TRUE(MenuLogoCatalog::knows(item.id));
    EXPECT_FALSE(MenuLogoCatalog::knows("Neon"));
    EXPECT_FALSE(MenuLogoCatalog::knows(""));
}

TEST_F(MenuLogosTest, LocalMidnightIsBuiltFromTheDateAndRefusesDaysThatDoNotExist) {
    // The clocks change at 02:00 that night, so midnight itself is still winter time although the
    // day has only 23 hours.
    EXPECT_EQ(base::LocalCalendar::startOfDay(2027, 3, 28), local(2027, 3, 28));  // clocks go on
    EXPECT_EQ(base::LocalCalendar::startOfDay(2028, 2, 29), local(2028, 2, 29));
    // 2027 is not a leap year, unlike 2028 above. The answer must be empty and not 1 March, which
    // is what mktime would make of this date.
    EXPECT_FALSE(base::LocalCalendar::startOfDay(2027, 2, 29));
    EXPECT_FALSE(base::LocalCalendar::startOfDay(2027, 4, 31));
    EXPECT_FALSE(base::LocalCalendar::startOfDay(2027, 13, 1));
    EXPECT_FALSE(base::LocalCalendar::startOfDay(2027, 0, 1));
    const auto date = base::LocalCalendar::date(local(2027, 7, 4, 15));
    ASSERT_TRUE(date);
    // Months count from 1 here, so July is 7, where the C library's tm would hold 6.
    EXPECT_EQ(date->month, 7);
    EXPECT_EQ(date->day, 4);
}

}  // namespace
}  // namespace tessaline
