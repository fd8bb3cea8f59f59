/*
 * Runs the checker as a whole against the local server, from the stored settings to the installed
 * files. A test stores the answers it needs in the defaults, fills feedBody and archive, makes a
 * checker, calls start() or checkNow() and waits with settle(). What happened is then read from
 * the alerts, the requested paths, the run log and the versions folder. In the log, "check 0" is
 * one the user asked for and "check 1" one in the background.
 */
#include "main/settings/Updates.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "main/infra/Log.h"
#include "platform/base/Files.h"
#include "platform/base/RunLoop.h"
#include "platform/base/UserDefaults.h"
#include "tests/main/settings/UpdateFixture.h"
#include "tests/support/TarBuilder.h"

namespace tessaline::testing {

namespace {

namespace fs = std::filesystem;

// The checker reads the same store, so a value set before make() acts like one left by an earlier
// run.
base::UserDefaults& defaults() {
    return base::UserDefaults::standard();
}

// The user answered the automatic-check question before, so no prompt takes an alert reply.
void answeredBefore(bool automatic) {
    defaults().set(UpdaterKeys::automaticChecks, automatic);
}

// A complete archive that unpacks to an executable and a resource. The refused variants below are
// made from it by changing one byte or adding one.
const std::string kNewArchive = testing_support::makeTar(
    {{.name = "tessaline", .data = "#!/bin/sh\necho 1.3.0\n", .mode = 0755},
     {.name = "Resources/", .type = '5', .mode = 0755},
     {.name = "Resources/notes.txt", .data = "new"}});

TEST_F(UpdatesTest, AKeyThatIsNotExactly32BytesOfBase64LeavesTheUpdaterStopped) {
    const std::string good = key.publicKeyBase64();
    const struct {
        const char* what;
        std::optional<std::string> key;
        const char* ending;
    } cases[] = {
        {"43 characters", good.substr(0, 43), "TLPublicEDKey is 43 characters, not 44"},
        {"45 characters", good + "A", "TLPublicEDKey is 45 characters, not 44"},
        {"a placeholder", "__" + good.substr(2), "TLPublicEDKey is a placeholder"},
        {"44 characters of 33 bytes", std::string(44, 'A'), "TLPublicEDKey does not decode to 32 bytes"},
        {"44 characters outside Base64", std::string(43, '*') + "=",
         "TLPublicEDKey does not decode to 32 bytes"},
        {"no key at all", std::nullopt, "no TLPublicEDKey text in the information dictionary"},
    };
    for (const auto& c : cases) {
        auto dict = info();
        if (c.key) {
            dict.set(UpdaterKeys::publicKey, *c.key);
        } else {
            dict.erase(UpdaterKeys::publicKey);
        }
        Updates& checker = make(dict);
        checker.start();
        EXPECT_FALSE(checker.started()) << c.what;
        EXPECT_EQ(loggedCount(std::string("updates: ") + c.ending + ", updater not started"), 1)
            << c.what;
        // The desktop stays the same for all cases, so the count is compared with its value before
        // this call.
        const int activations = desk->activations;
        // Tries to start the updater again, which gives the second log line. The application is
        // brought forward even though no check can run.
        checker.checkNow();
        settle();
        EXPECT_FALSE(checker.started()) << c.what;
        EXPECT_EQ(desk->activations, activations + 1) << c.what;
        EXPECT_EQ(loggedCount(std::string("updates: ") + c.ending + ", updater not started"), 2)
            << c.what << ": checkNow tries again";
        EXPECT_TRUE(desk->alerts.empty()) << c.what;
        // Empties the log for the next case. Two cases end with the same text about 32 bytes, so
        // the second would otherwise count the lines of the first as well.
        Log::reloadForTesting();
        (void)base::files::remove(*Log::url());
    }
    // Holds for all cases together: without a usable key the feed is not even asked for.
    EXPECT_TRUE(server->requests().empty());
}

TEST_F(UpdatesTest, AFreshInstallReportsItsFirstLaunchThroughTheFirstFeedRequestOnce) {
    answeredBefore(false);
    feedBody = signedFeed(R"({"releases": []})");
    Updates& checker = make();
    checker.start();
    ASSERT_TRUE(checker.started());
    EXPECT_FALSE(defaults().object(Updates::firstLaunchKey)) << "absent until the feed loads";
    checker.checkNow();
    settle();
    checker.checkNow();
    settle();
    // The first check goes to the service with first=1. Its feed loads, the flag is stored, and
    // the second check goes to the plain feed.
    EXPECT_EQ(paths(), (std::vector<std::string>{"/v1/appcast?first=1", "/appcast"}));
    EXPECT_EQ(defaults().boolValue(Updates::firstLaunchKey), true);
    EXPECT_EQ(loggedCount("updates: first launch reported"), 1);
    EXPECT_EQ(loggedCount("updates: check 0 finished"), 2);
    // Written at start, before the flag was stored, so the line names the first-launch address
    // although a later check used the other one.
    EXPECT_EQ(loggedCount("updates: started 1.0 | dev=false | feed=" + server->url("/v1/appcast?first=1") +
                          " | autoCheck=false | autoInstall=false | every=86400s | key=set"),
              1);
}

TEST_F(UpdatesTest, AFeedThatFailsToLoadLeavesTheFirstLaunchUnreported) {
    answeredBefore(false);
    // The server does answer with 200, but the body has no valid signature. That is not a loaded
    // feed, so the flag must stay absent.
    feedBody = "not signed";
    Updates& checker = make();
    checker.checkNow();
    settle();
    EXPECT_FALSE(defaults().object(Updates::firstLaunchKey));
    defaults().set(Updates::firstLaunchKey, false);  // stored false stays until a feed loads
    checker.start();
    feedBody = signedFeed(R"({"releases": []})");
    checker.checkNow();
    settle();
    // The repeated first=1 shows that an attempt alone does not count as reported, and that a
    // stored false is treated like an absent flag.
    EXPECT_EQ(paths(), (std::vector<std::string>{"/v1/appcast?first=1", "/v1/appcast?first=1"}));
    EXPECT_EQ(defaults().boolValue(Updates::firstLaunchKey), true);
}

TEST_F(UpdatesTest, AnInstallWithARecordOfALastCheckIsNoFirstLaunch) {
    answeredBefore(false);
    // A recorded check, however old, means the program was in use before. start() then sets the
    // flag itself and no report is sent.
    defaults().set(UpdaterKeys::lastCheck, base::Date{1000});
    feedBody = signedFeed(R"({"releases": []})");
    Updates& checker = make();
    checker.start();
    EXPECT_EQ(defaults().boolValue(Updates::firstLaunchKey), true);
    checker.checkNow();
    settle();
    EXPECT_EQ(paths(), (std::vector<std::string>{"/appcast"}));
    EXPECT_EQ(loggedCount("updates: first launch reported"), 0);
}

// Each feed must be refused before anything in it is believed: nothing offered, nothing
// downloaded, and the cycle ends with the reason.
TEST_F(UpdatesTest, AnUnsignedOrAlteredFeedIsRejected) {
    answeredBefore(false);
    // With the first launch marked as reported, the requests go to /appcast, which the last line
    // of the test relies on.
    defaults().set(Updates::firstLaunchKey, true);
    testing_support::TestSigningKey stranger;
    const std::string json = R"({"releases": [)" + releaseJson("1.3.0", kNewArchive) + "]}";
    std::string flipped = signedFeed(json);
    // The 20th byte from the end is the "t" of "Faster" in the notes, and the flipped bit makes it
    // "u". The feed stays valid JSON of the same length, so nothing but the signature can give the
    // change away.
    flipped[flipped.size() - 20] ^= 0x01;
    const struct {
        const char* what;
        std::string body;
    } cases[] = {
        {"a changed byte", flipped},
        {"another key", signedFeed(json, &stranger)},
        {"no signature line", json},
        {"a signature of something else", key.sign("{}") + "\n" + json},
    };
    for (const auto& c : cases) {
        feedBody = c.body;
        Updates& checker = make();
        checker.checkNow();
        settle();
        EXPECT_TRUE(desk->alerts.empty()) << c.what;
        EXPECT_FALSE(fs::exists(dir / "Versions")) << c.what;
        // The bare JSON has no line break to end a signature line, so it gets a reason of its own;
        // the other cases have such a line, but it does not fit the text.
        EXPECT_EQ(loggedCount("updates: feed rejected: " +
                              std::string(c.body == json ? "the feed has no signature line"
                                                         : "the feed's signature does not match")),
                  1)
            << c.what;
        Log::reloadForTesting();
        (void)base::files::remove(*Log::url());
    }
    EXPECT_TRUE(launched.empty());
    // No archive was requested either, so a refused feed leads to no download.
    for (const auto& path : paths()) EXPECT_EQ(path, "/appcast");
}

TEST_F(UpdatesTest, AnArchiveThatIsNotTheSignedOneIsNeitherUnpackedNorRun) {
    answeredBefore(false);
    defaults().set(Updates::firstLaunchKey, true);
    testing_support::TestSigningKey stranger;
    std::string altered = kNewArchive;
    // Flips one bit and keeps the length, so the size check passes and the signature has to catch
    // it.
    altered[600] ^= 0x01;
    const struct {
        const char* what;
        std::string served;
        // Carries its own signature over the archive. The feed around it is signed with the
        // fixture's key in all cases, so the release is offered and the refusal must come from the
        // archive.
        std::string release;
        // A fragment of the logged reason. The archive that is one byte too long is refused as
        // "larger than" its limit and not with the message of checkArchive().
        const char* reason;
    } cases[] = {
        {"an altered byte", altered, releaseJson("1.3.0", kNewArchive),
         "the archive's signature does not match"},
        {"signed with another key", kNewArchive, releaseJson("1.3.0", kNewArchive, &stranger),
         "the archive's signature does not match"},
        {"longer than announced", kNewArchive + "x", releaseJson("1.3.0", kNewArchive),
         "larger than"},
    };
    for (const auto& c : cases) {
        archive = c.served;
        feedBody = signedFeed(R"({"releases": [)" + c.release + "]}");
        // Consents once with the first button. An alert without a scripted reply gets the second
        // button.
        desk->replies = {0};  // Install
        Updates& checker = make();
        checker.checkNow();
        settle();
        // The offer is the one alert: the failure after it goes to the log and raises no second
        // one.
        ASSERT_EQ(desk->alerts.size(), 1u) << c.what;
        desk->alerts.clear();
        EXPECT_FALSE(fs::exists(dir / "Versions" / "1.3.0")) << c.what;
        // The reason follows " | " on the closing line and is known only in part, so
        // loggedCount(), which compares whole lines, cannot be used.
        bool named = false;
        for (const auto& line : logLines())
            named = named || (line.starts_with("updates: check 0 finished | ") &&
                              line.find(c.reason) != std::string::npos);
        EXPECT_TRUE(named) << c.what;
    }
    EXPECT_TRUE(launched.empty());
    EXPECT_EQ(terminations, 0);
}

TEST_F(UpdatesTest, ANewerSignedVersionIsOfferedAndWithConsentInstalledAndRelaunched) {
    answeredBefore(false);
    defaults().set(Updates::firstLaunchKey, true);
    archive = kNewArchive;
    // 1.1.0 is below the running 1.2.0 and stands first, so the offer must come from comparing
    // versions.
    feedBody = signedFeed(R"({"releases": [)" + releaseJson("1.1.0", kNewArchive) + "," +
                          releaseJson("1.3.0", kNewArchive) + "]}");
    desk->replies = {0};
    Updates& checker = make();
    checker.checkNow();
    settle();
    ASSERT_EQ(desk->alerts.size(), 1u);
    EXPECT_EQ(desk->alerts[0].messageText, "Доступна версия Tessaline 1.3.0");
    // The notes of the release, taken from the signed feed as they stand.
    EXPECT_EQ(desk->alerts[0].informativeText, "Faster and brighter");
    EXPECT_EQ(desk->alerts[0].buttons, (std::vector<std::string>{"Установить", "Позже"}));
    const fs::path installed = dir / "Versions" / "1.3.0";
    EXPECT_EQ(*base::files::readText(installed / "tessaline"), "#!/bin/sh\necho 1.3.0\n");
    EXPECT_EQ(*base::files::readText(installed / "Resources" / "notes.txt"), "new");
    ASSERT_EQ(launched.size(), 1u);
    // The new version itself, told to wait for this one to go; no shell.
    EXPECT_EQ(launched[0].executable, (installed / "tessaline").string());
    EXPECT_EQ(launched[0].arguments, (std::vector<std::string>{"--relaunch-delay", "1.5"}));
    EXPECT_EQ(paths(), (std::vector<std::string>{"/appcast", "/tessaline.tar"}));
    // The termination waits on manual time and needs this step. One second is less than the 1.5
    // the new version was told to wait, so the old one is gone first.
    advance(1);
    EXPECT_EQ(terminations, 1);

    // The signed archive and its signature stay beside the version for the start-up checks.
    EXPECT_EQ(*base::files::readText(dir / "Versions" / "1.3.0.tar"), kNewArchive);
    EXPECT_EQ(*base::files::readText(dir / "Versions" / "1.3.0.sig"), key.sign(kNewArchive) + "\n");

    // The new version's first start removes the one before it with its archive and signature,
    // and nothing else.
    ASSERT_TRUE(base::files::makeDirectories(dir / "Versions" / "1.2.0"));
    ASSERT_TRUE(base::files::writeAtomically(dir / "Versions" / "1.2.0.tar", "old"));
    ASSERT_TRUE(base::files::writeAtomically(dir / "Versions" / "1.2.0.sig", "old"));
    // Newer than the running version and not the one before it, so the clean-up must leave it in
    // place.
    ASSERT_TRUE(base::files::makeDirectories(dir / "Versions" / "2.0.0"));
    // make() reads this member, so changing it first plays the start of the new version on the
    // same defaults and folder.
    version = "1.3.0";
    Updates& next = make();
    next.start();
    EXPECT_EQ(base::files::list(dir / "Versions"),
              (std::vector<std::string>{"1.3.0", "1.3.0.sig", "1.3.0.tar", "2.0.0"}));
    // The record of the pending version is used up by this start.
    EXPECT_FALSE(defaults().object(UpdaterKeys::pending));
    EXPECT_EQ(loggedCount("updates: now running 1.3.0"), 1);
}

TEST_F(UpdatesTest, LaterInstallsNothingAndOlderOrEqualVersionsAreNotOffered) {
    answeredBefore(false);
    defaults().set(Updates::firstLaunchKey, true);
    archive = kNewArchive;
    feedBody = signedFeed(R"({"releases": [)" + releaseJson("1.3.0", kNewArchive) + "]}");
    desk->replies = {1};  // Later
    make().checkNow();
    settle();
    EXPECT_EQ(desk->alerts.size(), 1u);
    // The archive is fetched after consent, so "Later" leaves the feed as the only request.
    EXPECT_EQ(paths(), (std::vector<std::string>{"/appcast"}));

    desk->alerts.clear();
    // One release equals the running 1.2.0 and the other is below it, so neither is an update.
    feedBody = signedFeed(R"({"releases": [)" + releaseJson("1.2.0", kNewArchive) + "," +
                          releaseJson("1.1.9", kNewArchive) + "]}");
    make().checkNow();
    settle();
    // A check the user asked for answers even when there is nothing new; a background check stays
    // silent.
    ASSERT_EQ(desk->alerts.size(), 1u);
    EXPECT_EQ(desk->alerts[0].messageText, "Обновлений нет");
    EXPECT_TRUE(launched.empty());
}

TEST_F(UpdatesTest, ADeveloperBuildRefusesBackgroundChecksButNotTheUsersOwn) {
    // Automatic checks are switched on, so only the developer folder can be what stops the
    // background check.
    defaults().set(UpdaterKeys::automaticChecks, true);
    feedBody = signedFeed(R"({"releases": []})");
    Updates& checker = make(std::nullopt, true);
    checker.start();
    // A developer build sets the flag at start without a request, so it does not count as a first
    // launch; the user's check below therefore goes to /appcast.
    EXPECT_EQ(defaults().boolValue(Updates::firstLaunchKey), true);
    base::RunLoop::main().drain();  // the first background check is due at once
    settle();
    EXPECT_TRUE(server->requests().empty());
    EXPECT_EQ(loggedCount("updates: dev build, background check skipped"), 1);
    // The skipped check still ends with a closing line and the reason, like one that ran.
    EXPECT_EQ(loggedCount("updates: check 1 finished | "
                          "Background update checks are off in the developer build"),
              1);
    checker.checkNow();
    settle();
    EXPECT_EQ(paths(), (std::vector<std::string>{"/appcast"})) << "the property-list feed";
    EXPECT_EQ(loggedCount("updates: check 0 finished"), 1);
    EXPECT_TRUE(desk->alerts.size() == 1u && desk->alerts[0].messageText == "Обновлений нет");
}

TEST_F(UpdatesTest, ANormalBuildAsksOnceAboutAutomaticChecksThenChecksOnSchedule) {
    defaults().set(Updates::firstLaunchKey, true);
    // The last check lies 86400 - 100 seconds back, so the next one is due in 100 seconds.
    defaults().set(UpdaterKeys::lastCheck, base::Date{base::wallTime() - 86400 + 100});
    feedBody = signedFeed(R"({"releases": []})");
    desk->replies = {0};  // check automatically
    Updates& checker = make();
    checker.start();
    // The question about automatic checks comes through the main queue and not within start(), so
    // the queue must run before the alert is there.
    base::RunLoop::main().drain();
    ASSERT_EQ(desk->alerts.size(), 1u);
    EXPECT_EQ(desk->alerts[0].messageText, "Проверять обновления автоматически?");
    EXPECT_EQ(defaults().boolValue(UpdaterKeys::automaticChecks), true);
    advance(99);
    EXPECT_TRUE(server->requests().empty()) << "one interval after the last check, not before";
    // The 100th second completes the interval. Time moves by hand, but the request itself needs
    // settle().
    advance(1);
    settle();
    EXPECT_EQ(paths(), (std::vector<std::string>{"/appcast"}));
    EXPECT_EQ(loggedCount("updates: check 1 finished"), 1);
    EXPECT_EQ(desk->alerts.size(), 1u) << "a background check that finds nothing stays quiet";

    // Taken after the check has ended, so a further line could only come from the second start().
    const std::size_t lines = logLines().size();
    checker.start();  // started already: nothing read, marked or logged
    EXPECT_EQ(logLines().size(), lines);
}

}  // namespace

}  // namespace tessaline::testing
