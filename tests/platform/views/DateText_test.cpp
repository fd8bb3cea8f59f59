// Day-and-month texts and clock times as people of each language write them, days and times
// that do not exist, and the same texts from the writers kept for reuse, on several threads.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/views/DateText.h"

namespace views {
namespace {

TEST(DateText, TheDayAndMonthInTheLanguagesOwnOrderAndGrammar) {
    const struct {
        const char* language;
        int month, day;
        const char* expected;
    } cases[] = {
        {"ru", 1, 31, "31 января"},   {"ru", 12, 1, "1 декабря"}, {"en", 1, 15, "January 15"},
        {"de", 12, 1, "1. Dezember"}, {"fr", 1, 15, "15 janvier"}, {"uk", 1, 15, "15 січня"},
        {"en", 2, 29, "February 29"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        EXPECT_EQ(dayAndMonth(c.month, c.day, c.language), c.expected);
    }
}

TEST(DateText, ADayThatDoesNotExistIsNoText) {
    EXPECT_EQ(dayAndMonth(4, 31, "en"), "");
    EXPECT_EQ(dayAndMonth(2, 30, "ru"), "");
    EXPECT_EQ(dayAndMonth(13, 1, "en"), "");
    EXPECT_EQ(dayAndMonth(0, 1, "en"), "");
}

TEST(DateText, TheClockInTheLanguagesOwnHourCycle) {
    const struct {
        const char* language;
        int hour, minute;
        const char* expected;
    } cases[] = {
        {"ru", 15, 6, "15:06"}, {"de", 9, 5, "09:05"}, {"ru", 0, 0, "00:00"},
        {"en", 15, 6, "3:06\u202fPM"}, {"en", 0, 30, "12:30\u202fAM"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        EXPECT_EQ(hourAndMinute(c.hour, c.minute, c.language), c.expected);
    }
    EXPECT_EQ(hourAndMinute(24, 0, "ru"), "");
    EXPECT_EQ(hourAndMinute(12, 60, "ru"), "");
}

TEST(DateText, WritersKeptForReuseGiveTheSameTextsAfterARefusalAndOnSeveralThreads) {
    // A day that does not exist leaves the kept calendar fit for the next one.
    EXPECT_EQ(dayAndMonth(4, 31, "de"), "");
    EXPECT_EQ(dayAndMonth(4, 30, "de"), "30. April");
    const struct {
        const char* language;
        int hour, minute;
        const char* expected;
    } times[] = {{"ru", 15, 6, "15:06"}, {"en", 15, 6, "3:06\u202fPM"}, {"de", 9, 5, "09:05"}};
    std::atomic<int> wrong = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) {
                const auto& c = times[(i + t) % 3];
                if (hourAndMinute(c.hour, c.minute, c.language) != c.expected) ++wrong;
                if (dayAndMonth(1, 31, "ru") != "31 января") ++wrong;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace views
