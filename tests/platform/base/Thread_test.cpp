/*
 * Checks that threads carry the names given to them, cut to what the system can hold, and that
 * Semaphore counts signals, times out and wakes a waiter on another thread. Names are read back
 * from inside the named thread and reach the test after a join.
 */
#include "platform/base/Thread.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <ostream>
#include <string>

namespace {

std::string nameOfThisThread() {
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    return name;
}

struct NameCase {
    std::string given;
    std::string shown;
    std::string label;
};

void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.label;
}

class ThreadNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(ThreadNameTest, StartedThreadCarriesItsName) {
    std::string seen;
    base::startNamedThread(GetParam().given, [&] { seen = nameOfThisThread(); }).join();
    EXPECT_EQ(seen, GetParam().shown);
}

// Linux holds 15 bytes of name and a closing zero: "tessaline.watchdog" has 18 bytes and is cut to
// 15. In the last case a cut at 15 would keep half of "é", so 14 remain.
INSTANTIATE_TEST_SUITE_P(
    Names, ThreadNameTest,
    testing::Values(NameCase{"tessaline.watchdog", "tessaline.watch", "Long"},
                    NameCase{"tessaline.zones", "tessaline.zones", "Exact"},
                    NameCase{"short", "short", "Short"},
                    // Never cut inside a character: "é" is two bytes, at bytes 14 and 15.
                    NameCase{"tessaline.abcdé", "tessaline.abcd", "Utf8"}),
    [](const testing::TestParamInfo<NameCase>& p) { return p.param.label; });

TEST(Thread, NamesTheCallingThread) {
    std::string seen;
    std::thread([&] {
        base::setCurrentThreadName("tl.named");
        seen = nameOfThisThread();
    }).join();
    EXPECT_EQ(seen, "tl.named");
}

TEST(Semaphore, TimesOutWithoutASignal) {
    base::Semaphore s;
    EXPECT_FALSE(s.waitFor(0.01));
    EXPECT_FALSE(s.waitFor(0));
    // A negative timeout counts as no wait.
    EXPECT_FALSE(s.waitFor(-1));
}

TEST(Semaphore, CountsSignals) {
    // One initial count and one signal allow two waits.
    base::Semaphore s(1);
    s.signal();
    EXPECT_TRUE(s.waitFor(0));
    EXPECT_TRUE(s.waitFor(0));
    EXPECT_FALSE(s.waitFor(0));
}

TEST(Semaphore, ASignalFromAnotherThreadWakesTheWaiter) {
    base::Semaphore ready, go;
    std::atomic<bool> released{false};
    std::thread worker([&] {
        ready.signal();
        go.wait();
        released = true;
    });
    ASSERT_TRUE(ready.waitFor(30));
    // The worker has signalled ready but cannot pass go yet, so the flag must still be false.
    EXPECT_FALSE(released.load());
    go.signal();
    worker.join();
    EXPECT_TRUE(released.load());
}

}  // namespace
