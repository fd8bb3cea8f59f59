// A fixture for the usage statistics: manual time in a fixed time zone (Europe/Berlin), fresh
// user defaults and run log in a temporary home, an existing installation (the welcome is
// done), a settings model, and a sender that records each request and answers with the next
// scripted status through the main queue.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "main/model/BarModel.h"
#include "main/settings/UsageStatistics.h"
#include "platform/base/Http.h"
#include "tests/support/TestSupport.h"

namespace tessaline::testing {

class UsageTest : public testing_support::ManualTimeTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    base::UserDefaults& defaults() { return base::UserDefaults::standard(); }
    // Wall seconds of a local time in the fixture's zone.
    static double local(int year, int month, int day, int hour, int minute = 0, double second = 0);
    // The environment the statistics get: the manual clock, the recording sender, the bar
    // visible unless `visible` says otherwise, no developer directory.
    Usage::Environment environment();
    // Makes the statistics (reading the defaults now).
    Usage::Statistics& make(Usage::Environment env);
    Usage::Statistics& make() { return make(environment()); }
    BarModel& model();
    // Drops the model, so the next model() restores a new one from the defaults.
    void dropModel() { model_.reset(); }
    // Seconds counted today in `section` for `id` (0 when absent).
    std::int64_t secondsToday(const std::string& section, const std::string& id) const;
    // The days the defaults hold now.
    Usage::Days storedDays();

    // Stores days as the statistics would, for a fresh instance to read.
    void storeDays(const Usage::Days& days);
    // A day with one theme shown for `secs` seconds.
    static Usage::Day dayWith(std::int64_t secs);
    // Ticks, and runs the main queue so that scripted answers arrive.
    void tick();
    void drain();

    std::vector<std::string> logLines() const;
    bool logged(const std::string& line) const;
    int loggedCount(const std::string& prefix) const;

    std::unique_ptr<Usage::Statistics> stats;
    bool visible = true;
    std::deque<int> answers;                  // statuses the recording sender answers with
    std::vector<base::HttpRequest> requests;  // what it was asked to send

  private:
    std::unique_ptr<BarModel> model_;
    std::unique_ptr<testing_support::TempDir> config_;
    std::optional<std::string> savedTZ_;
    std::optional<std::string> savedConfig_;
};

}  // namespace tessaline::testing
