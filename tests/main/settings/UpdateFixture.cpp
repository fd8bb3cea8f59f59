/*
 * Builds and clears the surroundings of the update tests. DeskTest puts a recording desktop over
 * manual time, and UpdatesTest adds a local TLS server and makes checkers whose version, folder,
 * relaunch and termination belong to the fixture. A test fills feedBody and archive, calls make(),
 * starts a check and lets settle() finish before it looks at alerts, requests or files.
 */
#include "tests/main/settings/UpdateFixture.h"

#include "main/infra/Localization.h"
#include "main/infra/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/desk/Application.h"
#include "platform/desk/Backend.h"

namespace tessaline::testing {

void DeskTest::SetUp() {
    // Comes first, because the log is then looked up again in the temporary home.
    ManualTimeTest::SetUp();
    Log::reloadForTesting();
    L10n::reloadForTesting();
    desk::installBackend(desk);
}

void DeskTest::TearDown() {
    desk::installBackend(nullptr);
    desk::Application::shared().resetForTesting();
    ManualTimeTest::TearDown();
    Log::reloadForTesting();
}

std::vector<std::string> DeskTest::logLines() const {
    const auto file = Log::url();
    return file ? testing_support::logMessages(*file) : std::vector<std::string>{};
}

// Compares whole lines: "updates: check 0 finished" does not count a line that goes on with " | "
// and a reason.
int DeskTest::loggedCount(const std::string& line) const {
    int count = 0;
    for (const auto& logged : logLines()) count += logged == line ? 1 : 0;
    return count;
}

void UpdatesTest::SetUp() {
    DeskTest::SetUp();
    ASSERT_TRUE(authority.ok());
    // The handler reads feedBody and archive when a request arrives, so a test can change them
    // between two checks.
    server = std::make_unique<testing_support::TlsTestServer>(
        authority, [this](const testing_support::ReceivedRequest& r) {
            // The path still carries its query, as in "/v1/appcast?first=1", so a prefix is
            // compared.
            if (r.path.starts_with("/appcast") || r.path.starts_with("/v1/appcast"))
                return testing_support::TestServer::reply(200, "OK", feedBody);
            if (r.path == "/tessaline.tar")
                return testing_support::TestServer::reply(200, "OK", archive);
            return testing_support::TestServer::reply(404, "Not Found", "");
        });
}

void UpdatesTest::TearDown() {
    // The checker goes before the server and the desktop it works with.
    updates.reset();
    Updates::setShared(nullptr);
    server.reset();
    DeskTest::TearDown();
}

base::Dict UpdatesTest::info() const {
    return base::Dict{{UpdaterKeys::publicKey, key.publicKeyBase64()},
                      {UpdaterKeys::feedURL, server->url("/appcast")},
                      {Updates::serviceKey, server->base()}};
}

Updates& UpdatesTest::make(std::optional<base::Dict> infoDict, bool dev) {
    // The checker made before is destroyed here, and references to it die with it. Defaults,
    // server and versions folder stay, so a second make() acts like the next start of the program.
    updates = std::make_unique<Updates>(Updates::Environment{
        .info = infoDict ? *infoDict : info(),
        .devDir = dev ? std::optional<std::filesystem::path>(dir / "dev") : std::nullopt,
        .devDirSet = true,
        .updater = {.now = [] { return base::wallTime(); },
                    .currentVersion = version,
                    .caFile = authority.caFile().string(),
                    .versionsFolder = versions,
                    .launch =
                        [this](const base::ProcessOptions& command) {
                            launched.push_back(command);
                            // Reports success although nothing was started, which lets the updater
                            // go on to its termination.
                            return base::Status{};
                        },
                    .terminate = [this] { ++terminations; }},
    });
    return *updates;
}

std::string UpdatesTest::signedFeed(const std::string& json,
                                    const testing_support::TestSigningKey* signer) const {
    return (signer ? signer : &key)->sign(json) + "\n" + json;
}

std::string UpdatesTest::releaseJson(const std::string& releaseVersion, const std::string& bytes,
                                     const testing_support::TestSigningKey* signer) const {
    // Length and signature come from the bytes passed in, while the server sends archive; tests
    // let the two differ on purpose.
    return R"({"version": ")" + releaseVersion + R"(", "url": ")" + server->url("/tessaline.tar") +
           R"(", "length": )" + std::to_string(bytes.size()) + R"(, "signature": ")" +
           (signer ? signer : &key)->sign(bytes) + R"(", "notes": "Faster and brighter"})";
}

void UpdatesTest::settle() {
    // A checker whose updater was not started has no controller and counts as idle.
    Updater* updater = updates && updates->controller() ? &updates->controller()->updater() : nullptr;
    base::RunLoop::main().runUntil([&] { return updater == nullptr || !updater->busy(); }, 20);
    base::RunLoop::main().drain();
}

std::vector<std::string> UpdatesTest::paths() {
    std::vector<std::string> out;
    for (const auto& request : server->requests()) out.push_back(request.path);
    return out;
}

}  // namespace tessaline::testing
