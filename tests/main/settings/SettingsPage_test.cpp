// The settings page: which shortcut lines say that another application holds their keys, the
// page as it shows them, the welcome row that asks for the flow once, the Accessibility row
// that follows the model, the page in both looks (shots/settings/settings-page-*.png), and the
// page's and the welcome's texts in every language's table.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "main/infra/AppLanguage.h"
#include "main/model/Welcome.h"
#include "main/settings/SettingsView.h"
#include "main/settings/UsageStatistics.h"
#include "platform/base/Json.h"
#include "tests/main/settings/SettingsViewFixture.h"

namespace tessaline::testing {
namespace {

// One row of the table below. The flags in marked go by position, in the order of
// SettingsView::shortcuts(), so reordering the lines there means reordering them here.
struct TakenCase {
    const char* sentence;
    std::set<std::uint32_t> taken;
    std::vector<bool> marked;  // panel, on/off, themes, hidden icons
};

// A line may own several hot keys: ids 2 and 3 both belong to the theme line, so either one marks
// it. With {1, 4} taken, the second and fourth lines are marked and the other two stay plain.
TEST(SettingsShortcuts, ALineIsMarkedWhenAnyOfItsHotKeysIsTaken) {
    const std::vector<TakenCase> cases{
        {"nothing taken marks nothing", {}, {false, false, false, false}},
        {"the hidden icons' key marks only its own line", {4}, {false, false, false, true}},
        {"the previous theme's key marks the theme line", {3}, {false, false, true, false}},
        {"the next theme's key marks the theme line", {2}, {false, false, true, false}},
        {"the panel's key marks the first line", {5}, {true, false, false, false}},
        {"two keys mark two lines", {1, 4}, {false, true, false, true}},
        {"an id no line uses marks nothing", {9}, {false, false, false, false}},
    };
    const auto& lines = SettingsView::shortcuts();
    // Stops the test before the loop, because marked holds four flags and a fifth line would index
    // past its end.
    ASSERT_EQ(lines.size(), 4u);
    for (const auto& c : cases) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(SettingsView::isTaken(lines[i], c.taken), c.marked[i])
                << c.sentence << ": " << lines[i].title;
            // The text must agree with isTaken for the same set: the plain keys, or the keys
            // followed by the note.
            const std::string text = SettingsView::keysText(lines[i], c.taken);
            EXPECT_EQ(text, c.marked[i] ? std::string(lines[i].keys) + " — занято другой программой"
                                        : std::string(lines[i].keys))
                << c.sentence;
        }
    }
}

// Adds to the settings fixture the cleanup of two things that outlive a test: the source of taken
// hot keys and the shared usage service. A test may replace either without restoring it.
class SettingsPageTest : public SettingsViewTest {
  protected:
    void TearDown() override {
        SettingsView::takenHotKeys() = {};
        Usage::setShared(nullptr);
        SettingsViewTest::TearDown();
    }
    // The fixture makes its model on first use, which may be here, so defaults that the model
    // should start from have to be set before this call. Mounting again replaces the host, and the
    // page's own state starts anew.
    views::Host& mountPage(bool dark = true) {
        return mount(views::View(SettingsView{.model = &model()}), SettingsView::kWidth, 1800, dark);
    }
};

TEST_F(SettingsPageTest, ThePageMarksOnlyTheLineWhoseKeyAnotherApplicationHolds) {
    SettingsView::takenHotKeys() = [] { return std::set<std::uint32_t>{4}; };
    mountPage();
    const std::string shown = shownTexts();
    EXPECT_NE(shown.find("⌃⌥⌘H — занято другой программой"), std::string::npos) << shown;
    // The unmarked lines still show their keys, so the search is for the keys together with the
    // start of the note.
    EXPECT_EQ(shown.find("⌃⌥⌘P — занято"), std::string::npos);
    EXPECT_EQ(shown.find("⌃⌥⌘→ / ← — занято"), std::string::npos);
    EXPECT_NE(find("⌃⌥⌘→ / ←"), nullptr);
}

TEST_F(SettingsPageTest, ShowAsksForTheWelcomeOnceAndThenReadsDone) {
    base::UserDefaults::standard().set(Welcome::doneKey, true);
    mountPage();
    EXPECT_NE(find("Три шага: вид, питомец, запуск."), nullptr) << shownTexts();
    ASSERT_TRUE(click("Показать"));
    // Asking for the flow means clearing its done mark. The page itself opens nothing here, it
    // only says when the flow will appear.
    EXPECT_EQ(base::UserDefaults::standard().boolValue(Welcome::doneKey), false);
    EXPECT_NE(find("Откроется в панели при следующем щелчке по значку."), nullptr);
    ASSERT_NE(find("Готово"), nullptr);
    // A second press changes nothing: the button is disabled.
    base::UserDefaults::standard().set(Welcome::doneKey, true);
    // click reports only that the label was found, so it is true for a disabled button as well.
    // The proof is the next line: a live press would have cleared the key again.
    ASSERT_TRUE(click("Готово"));
    EXPECT_EQ(base::UserDefaults::standard().boolValue(Welcome::doneKey), true);
    // A page made anew offers the row again.
    mountPage();
    EXPECT_NE(find("Показать"), nullptr);
}

TEST_F(SettingsPageTest, TheRestartRowFollowsTheChosenLanguage) {
    // The row depends on the chosen language differing from the running one, so the running one
    // has to be known. Choosing en while ru runs shows the row; going back to ru removes it.
    ASSERT_EQ(L10n::language(), "ru");
    mountPage();
    const std::string restart = "Язык сменится после перезапуска Tessaline.";
    EXPECT_EQ(find(restart), nullptr);
    ASSERT_TRUE(click("Русский")) << shownTexts();  // the dropdown shows the choice
    ASSERT_TRUE(click("English")) << shownTexts();
    EXPECT_EQ(AppLanguage::choice(), "en");
    EXPECT_NE(find(restart), nullptr) << shownTexts();
    EXPECT_NE(find("Перезапустить"), nullptr);
    ASSERT_TRUE(click("English"));  // the dropdown, now showing English
    ASSERT_TRUE(click("Русский"));
    EXPECT_EQ(AppLanguage::choice(), "ru");
    EXPECT_EQ(find(restart), nullptr) << "the running language needs no restart";
}

TEST_F(SettingsPageTest, TheAccessibilityRowFollowsTheModel) {
    mountPage();
    EXPECT_NE(find("Разрешить…"), nullptr);
    EXPECT_EQ(find("Разрешено"), nullptr);
    // Only the model changes, with no click on the page; settle then lets the host redraw from it.
    model().setAxTrusted(true);
    settle();
    EXPECT_EQ(find("Разрешить…"), nullptr);
    EXPECT_NE(find("Разрешено"), nullptr) << shownTexts();
}

TEST_F(SettingsPageTest, TheMenuTextWarningGivesWayToTheHintWhenTheColourIsChosen) {
    model().setMenuTextUnreadable(true);
    mountPage();
    const std::string warning = "Обои лежат там, куда Tessaline не заглядывает без разрешения";
    EXPECT_NE(shownTexts().find(warning), std::string::npos);
    // The test never takes back the unreadable flag, so it is the chosen colour that makes the
    // warning go.
    model().setMenuText(MenuTextMode::light);
    settle();
    EXPECT_EQ(shownTexts().find(warning), std::string::npos);
    EXPECT_NE(shownTexts().find("Подсказка для Tessaline"), std::string::npos);
}

TEST_F(SettingsPageTest, TheStatisticsSwitchWritesTheServiceAndShowsItsValue) {
    Usage::shared().setEnabled(true);
    mountPage();
    const std::string label = "Отправлять анонимную статистику";
    // Looked up by role as well as label, because the row's text carries the same label and would
    // be found first. Each lookup rebuilds the tree and leaves earlier pointers stale, so the
    // switch is fetched anew for every check.
    ASSERT_NE(findSwitch(label), nullptr) << shownTexts();
    EXPECT_EQ(findSwitch(label)->value, "on");
    ASSERT_TRUE(clickSwitch(label));
    EXPECT_FALSE(Usage::shared().enabled());
    EXPECT_TRUE(Usage::shared().noticeDone());
    EXPECT_EQ(findSwitch(label)->value, "off");
    Usage::shared().setEnabled(true);  // from elsewhere
    settle();
    EXPECT_EQ(findSwitch(label)->value, "on");
}

// (Turning them off, the kit's switch plays its own "off" click before it writes the switch.)
TEST_F(SettingsPageTest, TurningTheSoundsOnPlaysExactlyOneSampleClick) {
    base::UserDefaults::standard().set("panelSounds", false);
    mountPage();
    const std::string label = "Звуки интерфейса";
    EXPECT_EQ(findSwitch(label)->value, "off");
    ASSERT_TRUE(clickSwitch(label));
    EXPECT_EQ(base::UserDefaults::standard().boolValue("panelSounds"), true);
    // Comparing the whole list catches silence as well as a second click, such as one from the
    // switch and another from the page.
    EXPECT_EQ(sounds(), std::vector<std::string>{"ui_on"});
}

TEST_F(SettingsPageTest, ThePageInBothLooks) {
    model().setMenuTextUnreadable(true);
    SettingsView::takenHotKeys() = [] { return std::set<std::uint32_t>{4}; };
    for (const bool dark : {true, false}) {
        views::Host& host = mountPage(dark);
        // With the width fixed and the height left open, the page answers with its natural height.
        // The host then takes that height, so the picture holds the page down to its end.
        const double tall = host.sizeThatFits(views::Proposal{SettingsView::kWidth, std::nullopt}).height;
        EXPECT_GT(tall, 1000);
        host.setSize({SettingsView::kWidth, tall});
        const auto image = shoot(dark ? "settings-page-dark.png" : "settings-page-light.png");
        ASSERT_NE(image, nullptr);
        // shoot renders at scale 2, so 960 pixels stand for a page 480 points wide.
        EXPECT_EQ(image->width(), 960);
        // The backdrop at a corner: dark in the dark look, bright in the light one.
        const gfx::Color corner = image->color(4, 4);
        // The three channels add up to between 0 and 3, so the limits are an average below 0.3 for
        // dark and above about 0.73 for bright.
        if (dark) {
            EXPECT_LT(corner.r + corner.g + corner.b, 0.9);
        } else {
            EXPECT_GT(corner.r + corner.g + corner.b, 2.2);
        }
    }
}

// Every text of the page and the flow, in every language's table of its own.
base::Json pageTable(const std::string& language) {
    std::ifstream file(testing_support::sourceDir() / "Resources/Localization" / language /
                       "settingspage.json");
    std::stringstream text;
    text << file.rdbuf();
    // A missing file reads as empty text, which does not parse, and the caller gets a default
    // Json. Callers therefore check is_object() before using the table.
    auto json = base::parseJson(text.str());
    return json ? *json : base::Json();
}

TEST(SettingsPageLocalization, EveryLanguageHasEveryKeyOfTheRussianTableWithItsPlaceholders) {
    const base::Json russian = pageTable("ru");
    ASSERT_TRUE(russian.is_object());
    // Without a lower bound, an empty Russian table would let the loop below pass without checking
    // a single key.
    ASSERT_GT(russian.size(), 50u);
    for (const char* language : {"en", "uk", "de", "fr", "es", "ja", "zh-Hans"}) {
        SCOPED_TRACE(language);
        const base::Json texts = pageTable(language);
        ASSERT_TRUE(texts.is_object());
        // Equal sizes, together with the check that each Russian key is present, rule out leftover
        // keys that the Russian table no longer has.
        EXPECT_EQ(texts.size(), russian.size());
        for (const auto& [key, value] : russian.items()) {
            EXPECT_EQ(value.get<std::string>(), key) << "the Russian table repeats its keys";
            ASSERT_TRUE(texts.contains(key) && texts[key].is_string()) << key;
            const std::string text = texts[key].get<std::string>();
            EXPECT_FALSE(text.empty()) << key;
            // The placeholder must be in both or in neither: a text without it would drop the
            // inserted value, and one with a stray %@ would have nothing to put there.
            EXPECT_EQ(key.find("%@") != std::string::npos, text.find("%@") != std::string::npos)
                << key;
        }
    }
}

// Cyrillic letters in UTF-8 begin with the byte 0xD0 or 0xD1.
bool holdsCyrillic(const std::string& text) {
    for (const char ch : text) {
        // Where char is signed, the byte 0xD0 reads as -48 and would never equal 0xD0, hence the
        // cast. Continuation bytes in UTF-8 run from 0x80 to 0xBF, so neither value can turn up in
        // the middle of another character.
        const auto byte = static_cast<unsigned char>(ch);
        if (byte == 0xD0 || byte == 0xD1) return true;
    }
    return false;
}

// The page, shown in English, show no Russian letter: every text
// they look up is in the tables.
TEST_F(SettingsPageTest, InEnglishThePageShowsNoUntranslatedText) {
    // SetUp has already loaded the Russian texts, so the new choice needs a reload, and both come
    // before the page is mounted.
    base::UserDefaults::standard().set("AppleLanguages", base::Array{base::Value("en")});
    L10n::reloadForTesting();
    // A taken key and the unreadable menu text bring out the note and the warning, which would
    // otherwise stay hidden and go unchecked.
    SettingsView::takenHotKeys() = [] { return std::set<std::uint32_t>{4}; };
    model().setMenuTextUnreadable(true);
    mountPage();
    const std::string shown = shownTexts();
    EXPECT_FALSE(holdsCyrillic(shown)) << shown;
}

}  // namespace
}  // namespace tessaline::testing
