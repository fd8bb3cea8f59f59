/*
 * Gives a test its own runtime folder under a manual clock, lets it count log lines and plants
 * artwork files for it. SetUp points XDG_RUNTIME_DIR at a fresh temporary folder before the test
 * body runs, and TearDown puts the old value back before that folder is deleted. The counters read
 * the log anew on each call, so they include lines written since the last one.
 */
#include "tests/main/notch/NotchFixture.h"

#include <cstdlib>

#include "main/infra/Log.h"
#include "main/notch/NowPlayingScripts.h"
#include "platform/base/Files.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/ImageIO.h"

namespace tessaline::testing {

void NotchTest::SetUp() {
    ManualTimeTest::SetUp();
    Log::reloadForTesting();
    runtime_ = std::make_unique<testing_support::TempDir>();
    // Stays without a value when the variable was not set, so TearDown can tell "unset" from "set
    // but empty".
    if (const char* saved = std::getenv("XDG_RUNTIME_DIR")) savedRuntime_ = saved;
    setenv("XDG_RUNTIME_DIR", runtime_->path().c_str(), 1);
    NowPlayingScripts::setRunnerPathForTesting(std::filesystem::path(TESSALINE_RUNNER));
}

void NotchTest::TearDown() {
    NowPlayingScripts::setRunnerPathForTesting(std::nullopt);
    if (savedRuntime_) {
        setenv("XDG_RUNTIME_DIR", savedRuntime_->c_str(), 1);
    } else {
        unsetenv("XDG_RUNTIME_DIR");
    }
    runtime_.reset();
    ManualTimeTest::TearDown();
    Log::reloadForTesting();
}

std::vector<std::string> NotchTest::logLines() const {
    auto url = Log::url();
    return url ? testing_support::logMessages(*url) : std::vector<std::string>{};
}

int NotchTest::logCount(const std::string& line) const {
    int n = 0;
    for (const auto& l : logLines()) n += l == line;
    return n;
}

int NotchTest::logCountStarting(const std::string& prefix) const {
    int n = 0;
    for (const auto& l : logLines()) n += l.starts_with(prefix);
    return n;
}

std::filesystem::path NotchTest::privateFolder() const {
    auto folder = NowPlayingScripts::folder();
    // A failure is recorded without ending the test, and the caller goes on with an empty path.
    EXPECT_TRUE(folder.ok()) << folder.error();
    return folder ? *folder : std::filesystem::path();
}

std::string NotchTest::writeArtwork(const std::string& name) const {
    auto image = gfx::Image::filled(8, 8, gfx::Color{0.9, 0.2, 0.1, 1});
    auto bytes = gfx::encodePNG(*image);
    EXPECT_TRUE(bytes.ok());
    const auto path = privateFolder() / name;
    EXPECT_TRUE(base::files::writeAtomically(
        path, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size())));
    return path.string();
}

}  // namespace tessaline::testing
