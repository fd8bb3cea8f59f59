/*
 * Swaps process-wide state for a test and puts it back: the clock, inline queue mode,
 * TESSALINE_HOME and the standard defaults change in SetUp and are undone in TearDown. The
 * previous home sits in one file-level variable, so two such fixtures must not overlap. The free
 * functions locate folders in the source and build trees and scan text files line by line.
 */
#include "tests/support/TestSupport.h"

#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <system_error>

#include "platform/base/DispatchQueue.h"
#include "platform/base/RunLoop.h"
#include "platform/base/SystemLog.h"
#include "platform/base/UserDefaults.h"

#ifndef TESSALINE_SOURCE_DIR
#error "TESSALINE_SOURCE_DIR must name the source tree"
#endif
#ifndef TESSALINE_BUILD_DIR
#error "TESSALINE_BUILD_DIR must name the build tree"
#endif

namespace testing_support {

TempDir::TempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tessaline-test-XXXXXX").string();
    // mkdtemp overwrites the six X's in place, so afterwards the string holds the real folder
    // name.
    if (!mkdtemp(pattern.data()))
        throw std::filesystem::filesystem_error("cannot make a temporary folder", pattern,
                                                std::error_code(errno, std::generic_category()));
    path_ = pattern;
}

TempDir::~TempDir() {
    // With an error code, a failed removal is dropped instead of thrown out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

namespace {

// The value TESSALINE_HOME had before the fixture changed it, restored afterwards.
std::optional<std::string> gSavedHome;

}  // namespace

void ManualTimeTest::SetUp() {
    base::RunLoop::main().reset();
    base::resetNoticesForTesting();
    clock_ = std::make_shared<base::ManualClock>();
    base::setClock(clock_);
    base::DispatchQueue::setInlineForTesting(true);
    home_ = std::make_unique<TempDir>();
    const char* saved = std::getenv("TESSALINE_HOME");
    // Copied, since the setenv below may invalidate getenv's pointer; nullopt keeps unset apart
    // from empty.
    gSavedHome = saved ? std::optional<std::string>(saved) : std::nullopt;
    setenv("TESSALINE_HOME", home_->path().c_str(), 1);
    base::UserDefaults::setStandard(
        std::make_unique<base::UserDefaults>(home_->path() / "Library/Preferences/test.plist"));
}

void ManualTimeTest::TearDown() {
    base::RunLoop::main().reset();
    base::resetNoticesForTesting();
    base::UserDefaults::setStandard(nullptr);
    if (gSavedHome)
        setenv("TESSALINE_HOME", gSavedHome->c_str(), 1);
    else
        unsetenv("TESSALINE_HOME");
    // Deleted only once the environment and the defaults have stopped pointing into it.
    home_.reset();
    base::DispatchQueue::setInlineForTesting(false);
    base::setClock(std::make_shared<base::RealClock>());
}

void ManualTimeTest::advance(double seconds) {
    base::RunLoop::main().advance(seconds);
}

std::filesystem::path sourceDir() {
    return TESSALINE_SOURCE_DIR;
}
std::filesystem::path buildDir() {
    return TESSALINE_BUILD_DIR;
}

bool libraryMapped(const std::string& name) {
    std::ifstream maps("/proc/self/maps");
    // The match covers the whole line, so a folder name in the path counts too.
    for (std::string line; std::getline(maps, line);)
        if (line.find(name) != std::string::npos) return true;
    return false;
}

std::filesystem::path shotsDir(const std::string& suite) {
    auto dir = buildDir() / "shots" / suite;
    std::filesystem::create_directories(dir);
    return dir;
}

std::vector<std::string> logMessages(const std::filesystem::path& logFile) {
    std::vector<std::string> messages;
    std::ifstream in(logFile);
    for (std::string line; std::getline(in, line);)
        messages.push_back(line.size() > 26 && line[4] == '-' ? line.substr(26) : line);
    return messages;
}

}  // namespace testing_support
