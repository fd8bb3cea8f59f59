// A fixture for the update checker and the feedback mail: manual time, fresh defaults and run
// log in a temporary home, a recording desktop (alerts answered from a script, the pasteboard,
// the application for "mailto" URLs, activations), and for the updater a local HTTPS server
// with an authority made at run time, an Ed25519 key pair and a recorded relaunch.
#pragma once

#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "main/settings/Updates.h"
#include "platform/base/Value.h"
#include "platform/desk/NullBackend.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TlsTestServer.h"

namespace tessaline::testing {

class RecordingDesk : public desk::NullBackend {
  public:
    std::vector<desk::Screen> screens() const override { return screenList; }
    void activateApplication() override { ++activations; }
    desk::OperatingSystemVersion osVersion() const override { return os; }
    std::string hardwareModel() const override { return "Mac14,2"; }
    std::optional<std::string> applicationToOpenURL(const std::string& url) const override {
        return url.starts_with("mailto:") ? mailApp : std::nullopt;
    }
    bool openURL(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
    int alert(const desk::AlertOptions& options) override {
        alerts.push_back(options);
        if (replies.empty()) return 1;
        const int reply = replies.front();
        replies.pop_front();
        return reply;
    }

    std::vector<desk::Screen> screenList = {desk::Screen{.number = 1}};
    desk::OperatingSystemVersion os{.major = 14, .minor = 5, .patch = 0};
    std::optional<std::string> mailApp = "com.apple.mail";
    std::vector<std::string> opened;
    std::vector<desk::AlertOptions> alerts;
    std::deque<int> replies;  // button indexes, in order; then "the second button"
    int activations = 0;
};

class DeskTest : public testing_support::ManualTimeTest {
  protected:
    void SetUp() override;
    void TearDown() override;
    std::vector<std::string> logLines() const;
    int loggedCount(const std::string& line) const;

    std::shared_ptr<RecordingDesk> desk = std::make_shared<RecordingDesk>();
};

class UpdatesTest : public DeskTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The information dictionary: the key pair's public key, the feed and service on the
    // server.
    base::Dict info() const;
    // Makes the checker with `info` (none: info()), a developer folder when `dev` is set.
    Updates& make(std::optional<base::Dict> infoDict = std::nullopt, bool dev = false);
    // A feed body signed with `signer` (the fixture's key when null).
    std::string signedFeed(const std::string& json,
                           const testing_support::TestSigningKey* signer = nullptr) const;
    // One release of version `version` whose archive is `archive`, signed with `signer`.
    std::string releaseJson(const std::string& version, const std::string& archive,
                            const testing_support::TestSigningKey* signer = nullptr) const;
    // Runs the main queue (real time) until no check is running.
    void settle();
    std::vector<std::string> paths();

    testing_support::TempDir dir;
    testing_support::TestAuthority authority{dir.path()};
    testing_support::TestSigningKey key;
    std::string feedBody;  // what /appcast and /v1/appcast answer
    std::string archive;   // what /tessaline.tar answers
    std::unique_ptr<testing_support::TlsTestServer> server;
    std::vector<base::ProcessOptions> launched;
    int terminations = 0;
    std::string version = "1.2.0";
    std::filesystem::path versions = dir / "Versions";  // where the updater installs
    std::unique_ptr<Updates> updates;
};

}  // namespace tessaline::testing
