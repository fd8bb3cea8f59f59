// Settings written through the atomic replace survive a process killed at any moment: a child
// writes the user defaults in a loop and is killed with SIGKILL 200 times at random moments;
// after each kill the file reads back as a whole version, the last one the child reported
// written or a later one, never torn, mixed or empty. A second loop of 100 kills, the child
// acknowledging every value it saved, shows that the next launch finds no temporary file left
// by a cut-short save and every acknowledged value. The child is a fork of this process (no new
// executable to start, so the rounds take a few seconds under the sanitizers).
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
#include <vector>

#include "platform/base/Clock.h"
#include "platform/base/Files.h"
#include "platform/base/PropertyList.h"
#include "platform/base/UserDefaults.h"
#include "tests/support/TestSupport.h"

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

namespace {

// Forks a child that loads the defaults and saves "run-<round>" = 1, 2, 3 ... without end,
// sending each value through `acks` once its save has returned.
pid_t startAcknowledgingWriter(const std::filesystem::path& file, int round, int acks) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    UserDefaults defaults(file);
    const std::string key = "run-" + std::to_string(round);
    for (std::int64_t value = 1;; ++value) {
        defaults.set(key, value);
        if (::write(acks, &value, sizeof value) != sizeof value) ::_exit(1);
    }
}

// Reads acknowledged values until `count` have come; the last one, or 0 at the end of the pipe.
std::int64_t awaitAcknowledgements(int acks, int count) {
    std::int64_t value = 0;
    for (int i = 0; i < count; ++i) {
        if (::read(acks, &value, sizeof value) != sizeof value) return 0;
    }
    return value;
}

// The last value the pipe still holds (the writer is gone): `last` when it holds none.
std::int64_t drainAcknowledgements(int acks, std::int64_t last) {
    for (std::int64_t value = 0; ::read(acks, &value, sizeof value) == sizeof value;) last = value;
    return last;
}

std::vector<std::string> temporariesBeside(const std::filesystem::path& file) {
    std::vector<std::string> found;
    const std::string prefix = "." + file.filename().string() + ".tmp-";
    for (const std::string& name : files::list(file.parent_path())) {
        if (name.starts_with(prefix)) found.push_back(name);
    }
    return found;
}

TEST(CrashSafeWrites, AHundredKillsDuringSavesLeaveNoTemporaryFileAfterTheNextLaunch) {
    // On the disk, as the Library is: a save there spends most of its time flushing, so that
    // many kills land inside one.
    testing_support::TempDir dir;
    const auto file = dir.path() / "settings.plist";
    std::vector<std::int64_t> acknowledged;  // per round, the last value the writer confirmed
    int roundsThatLeftOne = 0;
    for (int round = 0; round < 100; ++round) {
        int pipe[2];
        ASSERT_EQ(::pipe(pipe), 0);
        const pid_t child = startAcknowledgingWriter(file, round, pipe[1]);
        ASSERT_GT(child, 0);
        ::close(pipe[1]);
        // Varied moments: after one or two saves, and up to 0.8 ms into the ones after.
        const std::int64_t seen = awaitAcknowledgements(pipe[0], 1 + round % 2);
        std::this_thread::sleep_for(std::chrono::microseconds((round * 389) % 800));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_GT(seen, 0) << "round " << round << ": the writer stopped before saving";
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "round " << round;
        acknowledged.push_back(drainAcknowledgements(pipe[0], seen));
        ::close(pipe[0]);
        roundsThatLeftOne += temporariesBeside(file).empty() ? 0 : 1;

        // The next launch: a process that started after the kill.
        const UserDefaults next(file, base::RealClock().wallTime());
        ASSERT_EQ(temporariesBeside(file), std::vector<std::string>{}) << "round " << round;
        for (int earlier = 0; earlier <= round; ++earlier) {
            const auto value = next.integerValue("run-" + std::to_string(earlier));
            ASSERT_TRUE(value) << "round " << round << ": run-" << earlier << " lost";
            // Acknowledged, or the one save more that was done but not yet acknowledged.
            ASSERT_GE(*value, acknowledged[static_cast<std::size_t>(earlier)]) << "round " << round;
            ASSERT_LE(*value, acknowledged[static_cast<std::size_t>(earlier)] + 1);
        }
    }
    // Otherwise no kill landed inside a save and the loop proved nothing.
    EXPECT_GT(roundsThatLeftOne, 0);
    RecordProperty("roundsThatLeftATemporaryFile", roundsThatLeftOne);
}

}  // namespace
