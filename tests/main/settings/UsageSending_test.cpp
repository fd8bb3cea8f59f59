// When finished days are sent, what a request looks like, and what each answer does, against
// a recording sender and against a local HTTP server.
#include <gtest/gtest.h>

#include "main/settings/UsageStatistics.h"
#include "platform/base/Bundle.h"
#include "platform/base/Files.h"
#include "platform/base/RunLoop.h"
#include "tests/main/settings/UsageFixture.h"
#include "tests/support/TestServer.h"

namespace tessaline {
namespace {

using testing_support::ReceivedRequest;
using testing_support::TestServer;

// Checks sending with a fixed app version, so that the User-Agent header can be compared exactly.
class UsageSending : public testing::UsageTest {
  protected:
    void SetUp() override {
        UsageTest::SetUp();
        // The bundle's info is shared by the whole process, so it is saved here and put back in
        // TearDown().
        savedInfo_ = base::Bundle::main().info;
        base::Bundle::main().info.set("CFBundleShortVersionString", "2.3.1");
    }
    void TearDown() override {
        base::Bundle::main().info = savedInfo_;
        UsageTest::TearDown();
    }
    // Yesterday and the two days before it, plus today; the notice shown once.
    void storeThreeFinishedDays() {
        storeDays({{"2025-06-12", dayWith(600)},
                   {"2025-06-13", dayWith(1200)},
                   {"2025-06-14", dayWith(1800)},
                   {"2025-06-15", dayWith(60)}});
        defaults().set(Usage::noticeSeenKey, 1);
        // Tests that store the days again for each case need this, or the previous case's attempt
        // would hold the next one for six hours.
        defaults().remove(Usage::lastTryKey);
    }
    std::vector<std::string> storedKeys() {
        std::vector<std::string> keys;
        for (const auto& [key, day] : storedDays()) keys.push_back(key);
        return keys;
    }
    // Log lines written since `from` lines.
    std::vector<std::string> linesSince(std::size_t from) const {
        auto lines = logLines();
        // Clamped to the size, so a start beyond the end gives an empty list instead of an invalid
        // range.
        return {lines.begin() + static_cast<std::ptrdiff_t>(std::min(from, lines.size())),
                lines.end()};
    }

  private:
    base::Dict savedInfo_;
};

TEST_F(UsageSending, HoldReasonsAreExact) {
    const double now = base::wallTime();  // 2025-06-15 12:00 local, 10:00 UTC
    // Each row starts ready to send and changes one thing; an empty reason means nothing holds.
    // Force skips the notice and the six-hour wait, but not the switch in Settings or the need for
    // a finished day. A try at 08:00 UTC holds until 14:00, while one exactly 21600 seconds old no
    // longer does.
    struct Case {
        const char* what;
        std::function<void()> setup;
        bool force;
        std::optional<std::string> reason;
    } cases[] = {
        {"switched off", [this] { defaults().set(Usage::enabledKey, false); }, true,
         "off in Settings"},
        {"only today",
         [this] {
             storeDays({{"2025-06-15", dayWith(60)}});
         },
         true, "nothing to send yet (only today)"},
        {"notice never shown", [this] { defaults().remove(Usage::noticeSeenKey); }, false,
         "notice not shown yet — keeping 3 day(s)"},
        {"notice never shown, forced", [this] { defaults().remove(Usage::noticeSeenKey); }, true,
         std::nullopt},
        {"notice never shown but done",
         [this] {
             defaults().remove(Usage::noticeSeenKey);
             defaults().set(Usage::noticeDoneKey, true);
         },
         false, std::nullopt},
        {"tried two hours ago",
         [this, now] { defaults().set(Usage::lastTryKey, base::Date{now - 7200}); }, false,
         "last try 2025-06-15 08:00:00 UTC, next not before 2025-06-15 14:00:00 UTC"},
        {"tried six hours ago",
         [this, now] { defaults().set(Usage::lastTryKey, base::Date{now - 21600}); }, false,
         std::nullopt},
        {"a last try in the future holds nothing",
         [this, now] { defaults().set(Usage::lastTryKey, base::Date{now + 7200}); }, false,
         std::nullopt},
        {"tried two hours ago, forced",
         [this, now] { defaults().set(Usage::lastTryKey, base::Date{now - 7200}); }, true,
         std::nullopt},
        {"nothing holds", [] {}, false, std::nullopt},
    };
    for (const Case& c : cases) {
        // Written straight to the defaults before make(), which then reads them, so nothing
        // carries over from the previous row's instance.
        defaults().set(Usage::enabledKey, true);
        defaults().set(Usage::noticeDoneKey, false);
        storeThreeFinishedDays();
        c.setup();
        make();
        EXPECT_EQ(stats->holdReason(now, c.force), c.reason) << c.what;
    }
}

TEST_F(UsageSending, AHeldChainStoresNoAttemptAndADevBuildLogsEachReasonOnce) {
    storeDays({{"2025-06-15", dayWith(60)}});
    auto env = environment();
    testing_support::TempDir dev;
    env.devDir = dev.path();
    make(env);
    tick();
    // A second tick 15 seconds later meets the same reason and must not log it again. Since no
    // attempt is stored, a hold does not start the six-hour wait.
    advance(15);
    tick();
    EXPECT_FALSE(defaults().contains(Usage::lastTryKey));
    EXPECT_EQ(loggedCount("usage: hold — nothing to send yet (only today)"), 1);
    EXPECT_TRUE(requests.empty());
}

TEST_F(UsageSending, AChainSendsEveryFinishedDayInOrderWithItsHeaders) {
    storeThreeFinishedDays();
    // One answer for each finished day. With fewer, the sender would answer 0 and the chain would
    // stop early.
    answers = {200, 200, 200};
    make();
    // A single tick is enough for the whole chain: each answer arrives through the main queue and
    // leads to the next request while the queue is being drained.
    tick();
    ASSERT_EQ(requests.size(), 3u);
    const char* days[] = {"2025-06-12", "2025-06-13", "2025-06-14"};
    for (std::size_t i = 0; i < 3; ++i) {
        const base::HttpRequest& r = requests[i];
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.url, "https://usage.example.org/v1/t");
        EXPECT_EQ(r.timeout, 20);
        EXPECT_EQ(r.headers,
                  (std::vector<std::pair<std::string, std::string>>{
                      {"Content-Type", "application/json"}, {"User-Agent", "Tessaline/2.3.1"}}));
        EXPECT_NE(r.body.find(std::string(R"("day":")") + days[i] + "\""), std::string::npos)
            << r.body;
    }
    // Today is still being counted, so it stays stored after the three finished days are accepted
    // and removed.
    EXPECT_EQ(storedKeys(), std::vector<std::string>{"2025-06-15"});
    EXPECT_FALSE(stats->sending());
    // A successful chain records its time too, so the six-hour wait does not depend on the
    // outcome.
    EXPECT_EQ(defaults().dateValue(Usage::lastTryKey), base::Date{base::wallTime()});
}

TEST_F(UsageSending, AFailedChainWaitsSixHoursFromItsStart) {
    storeThreeFinishedDays();
    // Only the first request gets an answer, and 503 ends the chain there: one request is made and
    // all four days are kept.
    answers = {503};
    make();
    tick();
    EXPECT_EQ(requests.size(), 1u);
    EXPECT_EQ(storedKeys().size(), 4u);
    answers = {200, 200, 200};
    // 5 * 3600 + 3585 is 21585 seconds, 15 less than 21600. The next advance reaches the limit
    // exactly, and the chain starts again from the oldest day, giving 1 + 3 requests.
    advance(5 * 3600 + 3585);  // 15 s short of six hours
    tick();
    EXPECT_EQ(requests.size(), 1u);
    advance(15);
    tick();
    EXPECT_EQ(requests.size(), 4u);
    EXPECT_EQ(storedKeys(), std::vector<std::string>{"2025-06-15"});
}

TEST_F(UsageSending, YesterdayGoesOnTheFirstTickSixHoursAfterTheLastChain) {
    // A late chain puts the end of the wait past midnight: 20:00 plus six hours is 02:00 on the
    // 16th.
    clock().setWallTime(local(2025, 6, 15, 20, 0));
    storeDays({{"2025-06-14", dayWith(600)}});
    defaults().set(Usage::noticeSeenKey, 1);
    answers = {200, 200};
    make();
    tick();  // 20:00: sends the 14th, and the chain holds the next one until 02:00
    ASSERT_EQ(requests.size(), 1u);
    // Ten seconds short of the limit. The 15th is already a finished day by now, so only the wait
    // holds it back.
    clock().setWallTime(local(2025, 6, 16, 1, 59, 50));
    tick();
    EXPECT_EQ(requests.size(), 1u);
    clock().setWallTime(local(2025, 6, 16, 2, 0, 5));
    tick();
    ASSERT_EQ(requests.size(), 2u);
    // The test does not store the 15th itself; that day comes from what was counted while the
    // clock stood at 20:00.
    EXPECT_NE(requests[1].body.find(R"("day":"2025-06-15")"), std::string::npos);
}

TEST_F(UsageSending, AReportThatCannotBeWrittenIsKeptAndLoggedOnce) {
    storeThreeFinishedDays();
    // A language text that is not UTF-8 reaches only the day being counted now.
    auto env = environment();
    // The byte 0xff cannot occur in valid UTF-8, so the report that carries this language cannot
    // be written as JSON.
    env.language = [] { return std::string("\xff", 1); };
    answers = {200, 200, 200};
    make(env);
    stats->bump("launch");
    advance(86400);  // the 15th is finished now
    // Forced both times, so neither the wait nor the notice keeps the second call from trying the
    // 15th again. It must still be logged once only.
    stats->maybeSend(base::wallTime(), true);
    drain();
    stats->maybeSend(base::wallTime(), true);
    drain();
    EXPECT_EQ(loggedCount("usage: report 2025-06-15 not sent — "), 1);
    ASSERT_TRUE(stats->days().contains("2025-06-15"));
    for (const base::HttpRequest& r : requests) EXPECT_FALSE(r.body.empty());
    // The 12th, 13th and 14th make three requests. The 15th comes after them and produces none,
    // not even one with an empty body.
    EXPECT_EQ(requests.size(), 3u) << "the other days still go";
}

TEST_F(UsageSending, AServiceAddressThatIsNotHttpsSendsNothing) {
    storeThreeFinishedDays();
    auto env = environment();
    env.service = "http://usage.example.org";
    make(env);
    tick();
    // Even a forced send is refused. The tick and this call make two attempts but one log line,
    // and all four days remain.
    stats->maybeSend(base::wallTime(), true);
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(storedKeys().size(), 4u);
    EXPECT_EQ(loggedCount("usage: not sent — the service address must use https"), 1);
}

TEST_F(UsageSending, ADeveloperBuildLogsAndWritesEachReportInstead) {
    storeThreeFinishedDays();
    testing_support::TempDir dev;
    auto env = environment();
    env.devDir = dev.path();
    make(env);
    // No drain follows: a developer build handles the whole chain within the call, since it waits
    // for no answer.
    stats->maybeSend(base::wallTime(), false);
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(storedKeys(), std::vector<std::string>{"2025-06-15"});
    // The prefix ends in "2025-06-1" so that it matches the 12th, 13th and 14th alike.
    EXPECT_EQ(loggedCount("usage: dev build — NOT sent (a release build sends it now) 2025-06-1"),
              3);
    // Three reports were written under one name, so what can be read afterwards is the newest
    // day's.
    const auto file = base::files::readText(dev / "usage_last_payload.json");
    ASSERT_TRUE(file);
    EXPECT_NE(file->find(R"("day":"2025-06-14")"), std::string::npos);
}

// Against a server on 127.0.0.1: each case answers every request with one status.
TEST_F(UsageSending, AnswersFromALocalServer) {
    // requests is what the server should receive and kept is what should stay stored. 503 keeps
    // the day and stops after one request, while 413 drops the day and goes on, so three requests
    // arrive and only today is left. With status 0 nothing is received and all four days remain.
    struct Case {
        const char* what;
        int status;  // 0: nobody listens
        std::size_t requests;
        std::vector<std::string> kept;
    } cases[] = {
        {"accepted", 200, 3, {"2025-06-15"}},
        {"unavailable stops the chain",
         503,
         1,
         {"2025-06-12", "2025-06-13", "2025-06-14", "2025-06-15"}},
        {"too large drops the day", 413, 3, {"2025-06-15"}},
        {"a closed port", 0, 0, {"2025-06-12", "2025-06-13", "2025-06-14", "2025-06-15"}},
    };
    for (const Case& c : cases) {
        storeThreeFinishedDays();
        auto server = std::make_unique<TestServer>(
            [&c](const ReceivedRequest&) { return TestServer::reply(c.status, "X", ""); });
        // The address is taken while the server still runs. Destroying the server afterwards
        // leaves a port at which nobody answers.
        const std::string base = server->url("");
        if (c.status == 0) server.reset();
        auto env = environment();
        env.send = nullptr;  // the real HTTP sender
        env.service = base;
        // The local server speaks plain http, which the https rule would otherwise refuse.
        env.loopbackHttp = true;
        make(env);
        // The log is shared by all the cases, so only lines written after this point belong to
        // this one.
        const std::size_t before = logLines().size();
        stats->maybeSend(base::wallTime(), false);
        // Real requests finish in their own time, so the main loop runs until the chain has ended;
        // 20 limits the wait.
        ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return !stats->sending(); }, 20))
            << c.what;

        EXPECT_EQ(storedKeys(), c.kept) << c.what;
        std::vector<std::string> expected;
        // A closed port still tries the oldest day once.
        for (std::size_t i = 0; i < std::max<std::size_t>(c.requests, c.status == 0 ? 1 : 0); ++i) {
            // Days go oldest first: i = 0, 1, 2 gives the 12th, 13th and 14th. A 503 leaves just
            // the 12th.
            expected.push_back("2025-06-1" + std::to_string(2 + i));
        }
        std::vector<std::string> sendLines;
        for (const std::string& line : linesSince(before))
            if (line.starts_with("usage: send ")) sendLines.push_back(line);
        // Stops the test on a mismatch, because the loops below index sendLines by the expected
        // count.
        ASSERT_EQ(sendLines.size(), expected.size()) << c.what;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_TRUE(sendLines[i].starts_with("usage: send " + expected[i] + " ("))
                << sendLines[i];
            // The status closes the log line, so a closed port shows as "-> 0".
            EXPECT_TRUE(sendLines[i].ends_with(" B) -> " + std::to_string(c.status)))
                << sendLines[i];
        }
        // With the port closed there is no server to ask, and the log lines have already been
        // checked.
        if (!server) continue;
        const auto received = server->requests();
        ASSERT_EQ(received.size(), c.requests) << c.what;
        for (std::size_t i = 0; i < received.size(); ++i) {
            EXPECT_EQ(received[i].method, "POST");
            EXPECT_EQ(received[i].path, "/v1/t");
            EXPECT_NE(received[i].head.find("Content-Type: application/json"), std::string::npos);
            EXPECT_NE(received[i].head.find("User-Agent: Tessaline/2.3.1"), std::string::npos);
            EXPECT_NE(received[i].body.find("\"day\":\"" + expected[i] + "\""), std::string::npos);
            // The size in the log must be that of the body the server received, which also ties
            // the i-th line to the i-th request.
            EXPECT_NE(sendLines[i].find("(" + std::to_string(received[i].body.size()) + " B)"),
                      std::string::npos)
                << sendLines[i];
        }
    }
}

}  // namespace
}  // namespace tessaline
