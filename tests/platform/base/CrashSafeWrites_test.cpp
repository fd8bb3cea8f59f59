// Settings written through the atomic replace survive a process killed at any moment: a child
// writes the user defaults in a loop and is killed with SIGKILL 200 times at random moments;
// after each kill the file reads back as a whole version, the last one the child reported
// written or a later one, never torn, mixed or empty. The child is a fork of this process (no new executable to start,
// so 200 rounds take a few seconds under the sanitizers).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <variant>

#include "platform/base/Files.h"
#include "platform/base/PropertyList.h"
#include "platform/base/UserDefaults.h"

namespace {

namespace files = base::files;
using base::UserDefaults;
using base::Value;

// The text stored with version n: its length and letters depend on n, so a file that mixed
// two versions, or lost its end, no longer matches its counter.
std::string payloadOf(std::int64_t n) {
    std::string text(static_cast<std::size_t>(2000 + (n * 7919) % 6000), 'a');
    for (std::size_t i = 0; i < text.size(); ++i) {
        text[i] = static_cast<char>('a' + (static_cast<std::size_t>(n) + i) % 26);
    }
    return text;
}

void writeVersion(UserDefaults& defaults, std::int64_t n) {
    defaults.set("payload", payloadOf(n));
    defaults.set("counter", n);
}

// The version the file holds, or why it is no whole version.
std::variant<std::int64_t, std::string> versionIn(const std::filesystem::path& file) {
    auto bytes = files::readBytes(file);
    if (!bytes) return "unreadable: " + bytes.error();
    if (bytes->empty()) return std::string("empty");
    auto value = base::plist::parse(*bytes);
    if (!value || !value->dict()) return std::string("not a property list of settings");
    const base::Dict& d = *value->dict();
    const Value* counter = d.find("counter");
    const Value* payload = d.find("payload");
    if (!counter || !payload || !counter->asInteger()) return std::string("keys lost");
    const std::int64_t n = *counter->asInteger();
    // "payload" is written before "counter": between the two writes of a version the file
    // holds the payload of n + 1 with the counter of n.
    const auto text = payload->asString();
    if (!text || (*text != payloadOf(n) && *text != payloadOf(n + 1))) return std::string("torn");
    return n;
}

// Forks a child that loads the defaults and writes versions from `from` on without end. It
// writes one byte to `ready` once its first version is on disk.
pid_t startWriter(const std::filesystem::path& file, std::int64_t from, int ready) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    UserDefaults defaults(file);
    for (std::int64_t n = from;; ++n) {
        writeVersion(defaults, n);
        if (n == from) {
            const char byte = 1;
            (void)!::write(ready, &byte, 1);
        }
    }
}

// A fresh folder in memory, removed at the end.
class MemoryFolder {
  public:
    MemoryFolder() {
        const char* parent = files::isDirectory("/dev/shm") ? "/dev/shm" : "/tmp";
        std::string pattern = std::string(parent) + "/tessaline-kill-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~MemoryFolder() {
        if (!path_.empty()) (void)files::remove(path_);
    }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

TEST(CrashSafeWrites, SettingsKilledAtTwoHundredRandomMomentsReadBackWhole) {
    MemoryFolder dir;
    ASSERT_FALSE(dir.path().empty());
    const auto file = dir.path() / "settings.plist";
    {
        UserDefaults defaults(file);
        writeVersion(defaults, 0);
    }
    std::mt19937 random(20261216);  // fixed: a failing moment can be found again
    std::uniform_int_distribution<int> delayMicroseconds(0, 4000);
    std::int64_t last = 0;
    for (int round = 0; round < 200; ++round) {
        int pipe[2];
        ASSERT_EQ(::pipe(pipe), 0);
        const pid_t child = startWriter(file, last + 1, pipe[1]);
        ASSERT_GT(child, 0);
        ::close(pipe[1]);
        char byte = 0;
        const bool started = ::read(pipe[0], &byte, 1) == 1;
        ::close(pipe[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(started) << "round " << round << ": the writer stopped before writing";
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "round " << round;

        const auto found = versionIn(file);
        ASSERT_TRUE(std::holds_alternative<std::int64_t>(found))
            << "round " << round << ": " << std::get<std::string>(found);
        // The writer had reported version last + 1 on disk before it was killed.
        const std::int64_t version = std::get<std::int64_t>(found);
        ASSERT_GT(version, last) << "round " << round << ": a version written was lost";
        last = version;
    }
}

}  // namespace
