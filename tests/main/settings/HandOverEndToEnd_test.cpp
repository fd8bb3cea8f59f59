// The hand-over with two built versions of a stand-in executable: the updater installs 1.1
// from a local signed feed into a user Library; then an ordinary launch of 1.0 in that Library
// runs 1.1, a corrupted 1.1 leaves 1.0 running with the reason in its run log, and a 1.1 that
// fails to start twice is passed over.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "main/settings/UpdateHandOver.h"
#include "main/settings/Updates.h"
#include "platform/base/Files.h"
#include "platform/base/Process.h"
#include "tests/main/settings/UpdateFixture.h"
#include "tests/support/TarBuilder.h"

namespace tessaline::testing {

namespace {

namespace fs = std::filesystem;

struct ProbeRun {
    std::string output;
    int status = -1;
    std::vector<std::string> log;  // the run log of the version that ran
};

class HandOverEndToEndTest : public UpdatesTest {
  protected:
    void SetUp() override {
        UpdatesTest::SetUp();
        if (!fs::exists(HANDOVER_PROBE_OLD) || !fs::exists(HANDOVER_PROBE_NEW))
            GTEST_SKIP() << "the hand-over probes are not built";
        versions = library() / "Application Support" / "Tessaline" / "Versions";
    }
    fs::path library() const { return dir / "user" / "Library"; }

    // The updater installs the built 1.1 from the local feed, with the user's consent.
    void installNewVersion() {
        const auto probe = base::files::readText(HANDOVER_PROBE_NEW);
        ASSERT_TRUE(probe.ok()) << probe.error();
        archive = testing_support::makeTar({{.name = "tessaline", .data = *probe, .mode = 0755}});
        feedBody = signedFeed(R"({"releases": [)" + releaseJson("1.1", archive) + "]}");
        base::UserDefaults::standard().set(UpdaterKeys::automaticChecks, false);
        base::UserDefaults::standard().set(Updates::firstLaunchKey, true);
        version = "1.0";
        desk->replies = {0};
        make().checkNow();
        settle();
        ASSERT_EQ(launched.size(), 1u) << "installed and relaunched";
    }

    // An ordinary launch of 1.0 in the user Library.
    ProbeRun launchOld(bool failing = false) {
        base::ProcessOptions options{.executable = HANDOVER_PROBE_OLD,
                                     .arguments = {"--desktop", "two screens.json"},
                                     .environment = {{"TESSALINE_HOME", (dir / "user").string()},
                                                     {"HANDOVER_PROBE_KEY", key.publicKeyBase64()}},
                                     .captureStderr = true};
        if (failing) options.environment["HANDOVER_PROBE_FAIL"] = "1";
        ProbeRun run;
        base::ProcessExit exit;
        auto output = base::runAndCaptureWithin(options, 60, &exit);
        run.output = output.ok() ? *output : output.error();
        run.status = exit.exited ? exit.status : -1;
        run.log = testing_support::logMessages(library() / "Logs" / "Tessaline" / "runtime.log");
        return run;
    }
    static bool logs(const ProbeRun& run, const std::string& line) {
        return std::find(run.log.begin(), run.log.end(), line) != run.log.end();
    }
};

TEST_F(HandOverEndToEndTest, AnOrdinaryLaunchOf10RunsTheVerified11AndACorrupted11Leaves10Running) {
    installNewVersion();
    ASSERT_TRUE(fs::exists(versions / "1.1" / "tessaline"));

    const ProbeRun handedOver = launchOld();
    EXPECT_EQ(handedOver.status, 0) << handedOver.output;
    EXPECT_NE(handedOver.output.find("version 1.1 args: --desktop|two screens.json"),
              std::string::npos)
        << handedOver.output;
    EXPECT_TRUE(logs(handedOver, std::string("updates: running 1.1, handed over by ") +
                                     fs::path(HANDOVER_PROBE_OLD).string()))
        << ::testing::PrintToString(handedOver.log);

    // One byte more still makes a runnable executable, but not the one that was signed.
    ASSERT_TRUE(base::files::append(versions / "1.1" / "tessaline", "x"));
    const ProbeRun corrupted = launchOld();
    EXPECT_EQ(corrupted.status, 0) << corrupted.output;
    EXPECT_NE(corrupted.output.find("version 1.0 args: --desktop|two screens.json"),
              std::string::npos)
        << corrupted.output;
    EXPECT_TRUE(logs(corrupted,
                     "updates: installed 1.1 not started: the installed files are not the signed "
                     "ones: entry \"tessaline\": the file's bytes differ"))
        << ::testing::PrintToString(corrupted.log);
}

TEST_F(HandOverEndToEndTest, A11ThatFailsToStartTwiceIsPassedOverAnd10Runs) {
    installNewVersion();
    for (int attempt = 1; attempt <= 2; ++attempt) {
        const ProbeRun failed = launchOld(true);
        EXPECT_EQ(failed.status, 3) << "attempt " << attempt << ": " << failed.output;
        EXPECT_NE(failed.output.find("version 1.1"), std::string::npos) << failed.output;
    }
    const ProbeRun fallBack = launchOld(true);
    EXPECT_NE(fallBack.output.find("version 1.0"), std::string::npos) << fallBack.output;
    EXPECT_TRUE(logs(fallBack, "updates: installed 1.1 not started: it failed to start 2 times"))
        << ::testing::PrintToString(fallBack.log);
}

}  // namespace

}  // namespace tessaline::testing
