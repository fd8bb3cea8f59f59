// The accessibility menu reader and the menu-width estimate: which menus an application is
// expected to show in which language, how wide they are, and the exact end read from the
// menu bar's items.
#include <gtest/gtest.h>

#include "main/sensing/AXMenus.h"
#include "platform/base/UserDefaults.h"
#include "platform/text/Unicode.h"
#include "platform/desk/Workspace.h"
#include "tests/main/sensing/SensingFixture.h"

namespace tessaline::testing {
namespace {

using Titles = std::vector<std::string>;

// A case runs in three steps: running() describes and installs a desktop, looks the application up
// as the reader's caller would, and hands the result to AXMenus. Tests that need raw menu items or
// several screens skip running() and fill in the scripted desktop directly.
class AXMenusTest : public SensingTest {
  protected:
    // A desktop whose only other application is `app`, with the given language list.
    std::optional<desk::RunningApplication> running(desktop::AppSpec app,
                                                    std::vector<std::string> languages) {
        // The cases reuse bundle identifiers with different localisations, such as
        // com.example.Writer first with German and English and then with Japanese only. A bundle
        // left on disk would offer languages that the current case does not have.
        std::filesystem::remove_all(home() / "user" / "Applications");  // bundles of earlier cases
        desktop::Scenario s;
        s.applications.push_back(app);
        base::Array list;
        for (auto& l : languages) list.emplace_back(l);
        // The order of the list is the order of preference, so the first entry is the language the
        // desktop asks for. It has to be in the scenario before install(), because the application
        // is looked up right after it.
        s.globalDefaults.set("AppleLanguages", list);
        install(s);
        auto found = desk::runningApplications(app.bundleIdentifier);
        if (found.empty()) return std::nullopt;
        return found.front();
    }
};

// One row of the name and menu table. The bundle names pair a language with the name the
// application carries in it; the expected name may still be the plain one, as in the German Safari
// row, where "Safari-DE" is not used.
struct InfoCase {
    const char* what;
    const char* bundle;  // "" : no application owns the menu bar
    const char* name;
    Titles localizations;
    Titles languages;
    std::vector<std::pair<std::string, std::string>> bundleNames;
    std::string expectedName;
    Titles expectedMenus;
};

TEST_F(AXMenusTest, AppInfoFollowsTheLanguageTheApplicationShowsItsMenusIn) {
    // A title without a translation is expected as the English one followed by one m for every two
    // letters, rounded down: Go gains one, File two, Window three, and the nine letters of
    // Integrate gain four. The longer title leaves room for a translation whose real width is not
    // known.
    const std::vector<InfoCase> cases = {
        {"no owner gives Finder's menus whatever the language", "", "", {}, {"de"}, {},
         "Finder", {"File", "Edit", "View", "Go", "Window", "Help"}},
        {"an unknown application in German gets the generic German menus and its German name",
         "com.example.Writer", "Writer", {"de", "en"}, {"de-DE", "en"}, {{"de", "Schreiber"}},
         "Schreiber", {"Ablage", "Bearbeiten", "Darstellung", "Gehe zu", "Fenster", "Hilfe"}},
        {"an unknown application in Japanese lengthens the English titles",
         "com.example.Writer", "Writer", {"ja"}, {"ja"}, {}, "Writer",
         {"Filemm", "Editmm", "Viewmm", "Gom", "Windowmmm", "Helpmm"}},
        {"Safari in German translates its English list", "com.apple.Safari", "Safari",
         {"de", "en", "ru"}, {"de"}, {{"de", "Safari-DE"}}, "Safari",
         {"Ablage", "Bearbeiten", "Darstellung", "Verlauf", "Lesezeichen", "Fenster", "Hilfe"}},
        {"Safari in Russian has its own list", "com.apple.Safari", "Safari", {"en", "ru"},
         {"ru"}, {}, "Safari",
         {"Файл", "Правка", "Вид", "История", "Закладки", "Окно", "Справка"}},
        {"Xcode in Russian lengthens the title Russian lacks", "com.apple.dt.Xcode", "Xcode",
         {"en", "ru"}, {"ru"}, {}, "Xcode",
         {"Файл", "Правка", "Вид", "Найти", "Навигация", "Редактор", "Продукт", "Отладка",
          "Integratemmmm", "Окно", "Справка"}},
        {"Telegram shows the same menus in every language", "ru.keepcoder.Telegram", "Telegram",
         {"ru"}, {"ru"}, {}, "Telegram", {"Edit", "View", "Window"}},
        {"an Apple application that ships a Russian localisation keeps its English menus",
         "com.apple.TextEdit", "TextEdit", {"English", "Russian"}, {"ru"}, {}, "TextEdit",
         {"File", "Edit", "Format", "View", "Window", "Help"}},
        {"an Apple application without a Russian localisation follows the system into Russian",
         "com.apple.TextEdit", "TextEdit", {"en"}, {"ru"}, {}, "TextEdit",
         {"Файл", "Правка", "Формат", "Вид", "Окно", "Справка"}},
        {"an application without localisations stays English", "com.example.Plain", "Plain", {},
         {"fr"}, {}, "Plain", {"File", "Edit", "View", "Go", "Window", "Help"}},
        {"an application that follows the system language uses the desktop's first language",
         "com.anthropic.claudefordesktop", "Claude", {"en"}, {"fr"}, {}, "Claude",
         {"Fichier", "Édition", "Présentation", "Aller", "Fenêtre", "Aide"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Answers are cached per bundle identifier, so without this the Japanese Writer row would
        // get the German answer of the row before it, and the second TextEdit row that of the
        // first.
        AXMenus::resetForTesting();
        std::optional<desk::RunningApplication> app;
        // Looks at the first character only: an empty identifier starts with the terminating zero,
        // so the application stays empty and appInfo is asked about a menu bar without an owner.
        if (*c.bundle) {
            app = running({.bundleIdentifier = c.bundle,
                           .name = c.name,
                           .localizations = c.localizations,
                           .bundleNames = c.bundleNames},
                          c.languages);
            // Stops the whole test, not just this row. An application that was not found would
            // otherwise be passed on as "no owner" and be compared with Finder's menus.
            ASSERT_TRUE(app);
        }
        AppMenuInfo info = AXMenus::appInfo(app);
        EXPECT_EQ(info.name, c.expectedName);
        EXPECT_EQ(info.menus, c.expectedMenus);
    }
}

TEST_F(AXMenusTest, AppInfoIsLoggedOnceAndCachedPerBundleIdentifier) {
    auto app = running({.bundleIdentifier = "com.example.Writer",
                        .name = "Writer",
                        .localizations = {"de", "en"}},
                       {"de"});
    AppMenuInfo first = AXMenus::appInfo(app);
    EXPECT_TRUE(logged("menu estimate Writer [com.example.Writer]: lang de, 6 menus: Ablage "
                       "Bearbeiten Darstellung Gehe zu Fenster Hilfe"));
    // A language change is not seen again during the run.
    base::UserDefaults::standard().set("AppleLanguages", base::Array{base::Value("en")});
    // The comparison covers the whole result, so a second call that read the new language list
    // would show up as English titles.
    EXPECT_EQ(AXMenus::appInfo(app), first);
    // Counts every line logged in this test, which shows that the second call neither worked the
    // estimate out again nor reported it again.
    EXPECT_EQ(logLines().size(), 1u);
}

// Per-character widths that keep every position off whole numbers, so the log's rounding
// toward zero is unambiguous.
MenuFontMeasure macWidths() {
    // Stands in for the system font so that the expected positions can be worked out by hand and
    // do not depend on the fonts installed. Bold is the width used for the application's name,
    // regular the one for the menu titles.
    return {.fontName = ".AppleSystemUIFont",
            .pointSize = 13,
            .width = [](std::string_view text, bool bold) {
                // Counts characters as a reader sees them, not bytes: the É of "Édition" takes two
                // bytes in UTF-8 but adds one width.
                double n = static_cast<double>(text::graphemeClusters(text::toUTF16(text)).size());
                return n * (bold ? 7.03 : 6.03);
            }};
}

TEST_F(AXMenusTest, EstimateAddsNameTitlesAndMarginsAndTwelvePointsForAnUnknownApplication) {
    AXMenus::setMeasureForTesting(macWidths());
    auto app = running({.bundleIdentifier = "com.example.Writer",
                        .name = "Writer",
                        .localizations = {"de"}},
                       {"de"});
    // Writer: 53 + 6 × 7.03 − 1.8 = 93.38; each title starts 22.4 later and adds
    // 6.03 − 0.3 per character; an unknown application gets 12 more.
    EXPECT_NEAR(AXMenus::estimatedMenusEnd(app, 1512), 503.36, 1e-9);
    // Positions are cut, not rounded: Bearbeiten runs from 172.56 to 229.86 and is logged as
    // 172…229. The extra 12 points stand apart at the end of the line, so Hilfe still ends at
    // 491.36 and only the returned value is 503.36.
    EXPECT_TRUE(logged(
        "menu layout Writer: font .AppleSystemUIFont 13.0 | Writer 53…93, Ablage 115…150, "
        "Bearbeiten 172…229, Darstellung 252…315, Gehe zu 337…377, Fenster 400…440, "
        "Hilfe 462…491, +12 unknown app"));
    // The layout is logged once per name; a narrow screen caps the estimate at 0.6 of it.
    EXPECT_NEAR(AXMenus::estimatedMenusEnd(app, 500), 300, 1e-9);
    EXPECT_EQ(logLines().size(), 2u);  // the info line and one layout line
}

// Both applications are called Safari, so the name takes the same width and only the bundle
// identifier tells them apart. It decides both the list of titles and whether the margin is added.
TEST_F(AXMenusTest, OnlyUnknownApplicationsGetTheExtraMargin) {
    AXMenus::setMeasureForTesting(macWidths());
    auto expected = [](std::initializer_list<std::string_view> titles, double margin) {
        double x = 53 + 6 * (7.03 - 0.3);  // "Safari" in bold
        // Counting bytes is enough here because these titles are plain ASCII; with accented or
        // Cyrillic titles this sum would no longer agree with macWidths(), which counts
        // characters.
        for (auto t : titles) x += 22.4 + static_cast<double>(t.size()) * (6.03 - 0.3);
        return x + margin;
    };
    auto safari = running({.bundleIdentifier = "com.apple.Safari", .name = "Safari"}, {"en"});
    // The screen is 3000 wide so that the cap of 0.6, here 1800, stays out of reach. The sum is
    // 93.38 for the name, 7 × 22.4 for the gaps and 38 × 5.73 for the letters, which gives 467.92.
    EXPECT_NEAR(AXMenus::estimatedMenusEnd(safari, 3000),
                expected({"File", "Edit", "View", "History", "Bookmarks", "Window", "Help"}, 0),
                1e-9);
    auto other = running({.bundleIdentifier = "com.example.Safari", .name = "Safari"}, {"en"});
    EXPECT_NEAR(AXMenus::estimatedMenusEnd(other, 3000),
                expected({"File", "Edit", "View", "Go", "Window", "Help"}, 12), 1e-9);
}

TEST_F(AXMenusTest, ExactEndIsTheRightmostItemFromTheLeftEdgeOfItsScreen) {
    auto& d = script();
    d.screenList = {ScriptedDesktop::screen({0, 0, 1512, 982}, 37),
                    ScriptedDesktop::screen({1512, 0, 1920, 1080}, 24)};
    // The last counted item ends at 126 + 300 = 426. The item at 2000 lies further right, so it
    // would win if items without a width were not left out.
    d.menuItems[42] = {{10, 0, 36, 37}, {46, 0, 80, 37}, {126, 0, 300, 37},
                       {2000, 0, 0, 37}};  // zero width: not counted
    EXPECT_EQ(AXMenus::appMenusEnd(42), 426);
    // These items sit on the second screen, whose left edge is at 1512. They end at 1562 + 200 =
    // 1762 in desktop coordinates, which is 250 from the edge of their own screen once the screens
    // are known.
    d.menuItems[43] = {{1522, 0, 40, 24}, {1562, 0, 200, 24}};
    // Before the screens are noted, positions count from x = 0.
    EXPECT_EQ(AXMenus::appMenusEnd(43), 1762);
    AXMenus::noteScreens();
    EXPECT_EQ(AXMenus::appMenusEnd(43), 250);
}

TEST_F(AXMenusTest, NoExactEndWithoutTrustAnswerOrItems) {
    auto& d = script();
    // Process 42 has proper items and answers, so when it is asked last, the missing trust is the
    // only thing left that can make the result empty.
    d.menuItems[42] = {{10, 0, 36, 24}, {46, 0, 200, 24}};
    d.menuItems[44] = {};
    d.silent = {45};
    d.menuItems[45] = {{10, 0, 36, 24}};
    EXPECT_FALSE(AXMenus::appMenusEnd(44));  // an empty menu bar
    EXPECT_FALSE(AXMenus::appMenusEnd(45));  // no answer within the time-out
    EXPECT_FALSE(AXMenus::appMenusEnd(99));  // no such process
    d.trusted = false;
    // The calls above have already sent requests; the counter starts again here so that it covers
    // only the call made without trust.
    d.accessibilityRequests = 0;
    EXPECT_FALSE(AXMenus::appMenusEnd(42));
    EXPECT_EQ(d.accessibilityRequests, 0);  // nothing is asked without trust
}

TEST_F(AXMenusTest, ExactEndMatchesTheSimulatedMenuBar) {
    auto& d = load("macbook-notch.json");
    AXMenus::noteScreens();
    // The process identifier is taken from the loaded scenario, so the test does not depend on a
    // fixed number. The pointer is checked first because the next call reads through it.
    const desktop::AppSpec* safari = d.application("com.apple.Safari");
    ASSERT_TRUE(safari);
    auto end = AXMenus::appMenusEnd(safari->pid);
    ASSERT_TRUE(end);
    // The expected value is the right edge of the last menu in the layout of the simulated menu
    // bar itself, so the reader and the simulation have to agree without a number written down
    // here.
    EXPECT_DOUBLE_EQ(*end, d.menuBarLayout(0).menus.back().frame.maxX());
}

TEST_F(AXMenusTest, RequestingAccessShowsTheSystemsRequestOnlyWhenNotTrusted) {
    auto& d = load("macbook-notch.json");
    // The loaded desktop trusts the application from the start, so this first call must pass
    // without a prompt. The order matters, since a prompt once shown would hide whether this call
    // had caused it.
    AXMenus::requestAccess();
    EXPECT_FALSE(d.accessibilityPrompted());
    d.setAccessibilityTrusted(false);
    AXMenus::requestAccess();
    EXPECT_TRUE(d.accessibilityPrompted());
}

}  // namespace
}  // namespace tessaline::testing
