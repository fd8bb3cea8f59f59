/*
 * Follows the language setting from the stored choice to the restarted program. The tests write
 * the application's own AppleLanguages list or the global one, then check which choice, effective
 * language and need for a restart come out. Choosing and relaunching leave traces in the defaults,
 * the run log and the usage events, which the fixture collects. Delayed steps run on the manual
 * clock, so a test must call advance() before looking for their effect. The language in use stays
 * as loaded until L10n::reloadForTesting().
 */
#include "main/infra/AppLanguage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "main/infra/Localization.h"
#include "main/infra/Log.h"
#include "main/infra/Usage.h"
#include "platform/base/RunLoop.h"
#include "platform/base/UserDefaults.h"
#include "tests/main/infra/InfraFixture.h"

namespace {

using infra_test::InfraTest;
using infra_test::logMessages;
using infra_test::readFile;
using infra_test::writeFile;
using tessaline::AppLanguage;
namespace L10n = tessaline::L10n;

// Gives a braced list the type base::Array, so it can be compared with arrayValue() as well as
// stored.
base::Array list(std::initializer_list<base::Value> values) {
    return base::Array(values);
}

// Adds a recorder of usage events and a clean relaunch setup to the infra fixture. The recorder
// captures this, so it must not outlive the test; InfraTest::TearDown() replaces it with an empty
// counter.
class AppLanguageTest : public InfraTest {
  protected:
    void SetUp() override {
        InfraTest::SetUp();
        tessaline::Log::reset();
        // Has to follow InfraTest::SetUp(), which installs an empty counter and would wipe this
        // one.
        tessaline::Usage::setCounter(
            [this](std::string_view event) { events.emplace_back(event); });
        // The setup is shared by all tests through a reference, so a program or callback left in
        // it would reach the next test.
        AppLanguage::relaunchSetup() = {};
    }
    void TearDown() override {
        // Tests store a terminate callback that refers to their local variables, which are gone by
        // now; it must not stay behind.
        AppLanguage::relaunchSetup() = {};
        InfraTest::TearDown();
    }
    base::UserDefaults& defaults() { return base::UserDefaults::standard(); }
    // Takes any value, not just an array, so a test can also store a list of the wrong type.
    void setGlobal(base::Value languages) {
        defaults().setGlobalDomain(base::Dict{{"AppleLanguages", std::move(languages)}});
    }
    std::vector<std::string> events;
};

TEST_F(AppLanguageTest, OffersEightLanguagesByTheirOwnNames) {
    // The comparison covers the order of the codes too.
    EXPECT_EQ(AppLanguage::codes(),
              (std::vector<std::string>{"en", "uk", "ru", "de", "fr", "es", "ja", "zh-Hans"}));
    EXPECT_EQ(AppLanguage::nativeName("uk"), "Українська");
    EXPECT_EQ(AppLanguage::nativeName("zh-Hans"), "简体中文");
    EXPECT_EQ(AppLanguage::nativeName("ja"), "日本語");
    // A code that is not offered comes back unchanged, and so does the word system.
    EXPECT_EQ(AppLanguage::nativeName("pt-BR"), "pt-BR");
    EXPECT_EQ(AppLanguage::nativeName("system"), "system");
}

TEST_F(AppLanguageTest, ChoiceComesFromTheApplicationsOwnList) {
    struct Case {
        std::optional<base::Value> stored;
        std::string choice;
    };
    setGlobal(list({"de"}));  // never the choice: only the application's own list counts
    // The first entry decides and its region is dropped: en-GB gives en, and ja before en gives
    // ja. A list naming an unserved language, such as pt-BR, still counts as a choice and gives
    // en. An empty list, an entry that is not text, or a bare string instead of an array counts as
    // no choice and gives system.
    for (const auto& c : std::vector<Case>{{{}, "system"},
                                           {list({"en-GB"}), "en"},
                                           {list({"zh-Hans-CN"}), "zh-Hans"},
                                           {list({"ja", "en"}), "ja"},
                                           {list({"pt-BR"}), "en"},
                                           {list({"fr-CA"}), "fr"},
                                           {list({}), "system"},
                                           {list({42}), "system"},
                                           {base::Value("en"), "system"}}) {
        if (c.stored) {
            defaults().set("AppleLanguages", *c.stored);
        } else {
            // All cases share one store, so a case without a list removes the key and does not
            // depend on its place in the table.
            defaults().remove("AppleLanguages");
        }
        EXPECT_EQ(AppLanguage::choice(), c.choice);
    }
}

TEST_F(AppLanguageTest, SystemResolvesThroughTheDesktopsLanguages) {
    EXPECT_EQ(AppLanguage::effective("system"), "en");  // no desktop list: ["en"]
    setGlobal(list({"ja-JP", "en"}));
    EXPECT_EQ(AppLanguage::effective("system"), "ja");
    EXPECT_EQ(AppLanguage::systemName(), "日本語");
    // The unserved first language is passed over and the next one is used; it does not lead
    // straight to English.
    setGlobal(list({"pt-BR", "fr-FR"}));
    EXPECT_EQ(AppLanguage::effective("system"), "fr");
    // A bare string is not taken as a list: uk is an offered language, yet the result is the
    // default, en.
    setGlobal(base::Value("uk"));
    EXPECT_EQ(AppLanguage::effective("system"), "en");
    EXPECT_EQ(AppLanguage::effective("de"), "de");
    // An unknown code resolves to English here, while nativeName() hands such a code back.
    EXPECT_EQ(AppLanguage::effective("xx"), "en");
}

TEST_F(AppLanguageTest, RestartIsNeededOnlyForAnotherLanguage) {
    defaults().set("AppleLanguages", list({"ru"}));
    // Makes ru the language in use; the stored list alone would not change what is already loaded.
    L10n::reloadForTesting();
    ASSERT_EQ(L10n::language(), "ru");
    EXPECT_FALSE(AppLanguage::needsRestart("ru"));
    EXPECT_TRUE(AppLanguage::needsRestart("en"));
    // What counts is the language that results, not the choice itself: system now resolves to ru,
    // which is already in use.
    setGlobal(list({"ru-RU"}));
    EXPECT_FALSE(AppLanguage::needsRestart("system"));
}

TEST_F(AppLanguageTest, ChoosingStoresTheListAndCountsOnlyChanges) {
    int writes = 0;
    // Counts writes to the key apart from the usage events, so the repeated choice below can be
    // seen to write without being counted.
    auto token = defaults().observe("AppleLanguages", [&](const std::string&) { ++writes; });

    AppLanguage::choose("de");
    // Moving the clock by zero lets work that is already due run before the checks.
    advance(0);
    EXPECT_EQ(defaults().dictionaryRepresentation().find("AppleLanguages") ? 1 : 0, 1);
    EXPECT_EQ(*defaults().arrayValue("AppleLanguages"), list({"de"}));
    EXPECT_EQ(events, std::vector<std::string>{"lang_change"});

    AppLanguage::choose("de");  // the same again: written and logged, not counted
    advance(0);
    EXPECT_EQ(events.size(), 1u);
    EXPECT_EQ(writes, 2);

    // The system choice is stored as the absence of the list, so the key is removed. Going from de
    // to system is a change and adds the second event.
    AppLanguage::choose("system");
    advance(0);
    EXPECT_EQ(defaults().dictionaryRepresentation().find("AppleLanguages"), nullptr);
    EXPECT_EQ(events.size(), 2u);
    EXPECT_EQ(AppLanguage::choice(), "system");

    // The language in use remains en in each line, since choosing does not switch the running
    // program. With no desktop list, system also resolves to en after a restart.
    EXPECT_EQ(logMessages(logFile()),
              (std::vector<std::string>{"language: choice de (now en, after restart de)",
                                        "language: choice de (now en, after restart de)",
                                        "language: choice system (now en, after restart en)"}));
}

TEST_F(AppLanguageTest, AfterLaunchLogsAndReopensTheSettingsOnce) {
    int opened = 0;
    defaults().set("AppleLanguages", list({"uk-UA"}));
    // A flag for one launch only: relaunch(true) sets it, and afterLaunch() consumes it.
    defaults().set("l10nReopenSettings", true);
    L10n::reloadForTesting();
    AppLanguage::afterLaunch([&] { ++opened; });
    // The flag is gone before the settings open, so it cannot cause a second opening.
    EXPECT_FALSE(defaults().contains("l10nReopenSettings"));
    // The opening is due after one second: not yet at 0.99, done at 1.01.
    advance(0.99);
    EXPECT_EQ(opened, 0);
    advance(0.02);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(logMessages(logFile()), std::vector<std::string>{"language: uk (choice uk)"});

    // With the flag consumed, a later launch opens nothing, however long the clock runs.
    AppLanguage::afterLaunch([&] { ++opened; });
    advance(2);
    EXPECT_EQ(opened, 1);
}

TEST_F(AppLanguageTest, RelaunchStartsTheProgramWithTheDelayFlagAndQuits) {
    // A path that a shell would misread if it ever were part of a command text.
    const auto folder = home() / "odd $(touch injected) 'dir'";
    const auto marker = home() / "relaunched";
    writeFile(folder / "app.sh", "#!/bin/sh\necho \"$@\" > \"" + marker.string() + "\"\n");
    // A newly written file has no execute permission, and without it the start would fail.
    std::filesystem::permissions(folder / "app.sh", std::filesystem::perms::owner_all);
    int terminated = 0;
    AppLanguage::relaunchSetup().program = (folder / "app.sh").string();
    // Counts the request to quit, so the test process itself goes on.
    AppLanguage::relaunchSetup().terminate = [&] { ++terminated; };

    AppLanguage::relaunch(true);
    EXPECT_EQ(defaults().boolValue("l10nReopenSettings"), true);
    // Quitting is due 0.3 s after the start: nothing at 0.29, once at 0.31.
    advance(0.29);
    EXPECT_EQ(terminated, 0);
    advance(0.02);
    EXPECT_EQ(terminated, 1);

    // The started program runs in real time, which the manual clock does not move, so the marker
    // is polled against the steady clock for up to 15 s.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!std::filesystem::exists(marker) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(readFile(marker), "--relaunch-delay 1.5\n") << "the program itself, with its arguments";
    // Had a shell expanded the folder name, touch would have left a file named injected; the home,
    // the program's folder and the working directory are searched for it.
    EXPECT_FALSE(std::filesystem::exists(home() / "injected"));
    EXPECT_FALSE(std::filesystem::exists(folder / "injected"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "injected"));
    EXPECT_EQ(logMessages(logFile()),
              std::vector<std::string>{"language: relaunch (reopen settings: true)"});
}

TEST_F(AppLanguageTest, FailedRelaunchIsLoggedAndTheApplicationKeepsRunning) {
    int terminated = 0;
    // Nothing is created at this path, so the start itself fails.
    AppLanguage::relaunchSetup().program = (home() / "no-program").string();
    AppLanguage::relaunchSetup().terminate = [&] { ++terminated; };

    AppLanguage::relaunch(false);
    // Well past the 0.3 s after which a successful relaunch quits.
    advance(1);
    EXPECT_EQ(terminated, 0);
    EXPECT_FALSE(defaults().contains("l10nReopenSettings"));
    EXPECT_EQ(logMessages(logFile()),
              (std::vector<std::string>{"language: relaunch (reopen settings: false)",
                                        "language: relaunch failed: cannot start " +
                                            (home() / "no-program").string() +
                                            ": No such file or directory"}));
}

}  // namespace
