/*
 * Builds a repeatable setting for the usage statistics tests: a fixed clock and time zone, a
 * temporary configuration home and a sender that records requests. A test gets its statistics from
 * make(), and the callbacks from environment() read the fixture's members at the time of the call,
 * so changing visible or answers later takes effect without a new instance. Scripted statuses come
 * back through the main queue, so a test has to drain it before checking what an answer did. The
 * environment variables, the shared statistics and the counter hook are process-wide, so
 * TearDown() has to undo them.
 */
#include "tests/main/settings/UsageFixture.h"

#include <cmath>
#include <cstdlib>
#include <ctime>

#include "main/infra/Localization.h"
#include "main/infra/Log.h"
#include "main/infra/Usage.h"
#include "main/model/Presets.h"
#include "main/model/Welcome.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/RunLoop.h"

namespace tessaline::testing {

namespace {

// Copies the text, because a later setenv may invalidate the pointer from getenv. An unset
// variable gives nullopt, which differs from an empty one.
std::optional<std::string> env(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

// A variable that was unset before the test is removed again, not left as an empty string.
void restoreEnv(const char* name, const std::optional<std::string>& value) {
    if (value)
        ::setenv(name, value->c_str(), 1);
    else
        ::unsetenv(name);
}

}  // namespace

void UsageTest::SetUp() {
    ManualTimeTest::SetUp();
    // Saved before it is overwritten. Berlin is two hours ahead of UTC on 15 June, so the noon set
    // below is 10:00 UTC.
    savedTZ_ = env("TZ");
    ::setenv("TZ", "Europe/Berlin", 1);
    ::tzset();
    savedConfig_ = env("XDG_CONFIG_HOME");
    config_ = std::make_unique<testing_support::TempDir>();
    ::setenv("XDG_CONFIG_HOME", config_->path().c_str(), 1);
    // Has to follow the change of XDG_CONFIG_HOME, so that the log moves into the temporary
    // directory.
    Log::reloadForTesting();
    L10n::reloadForTesting();
    Welcome::resetForTesting();
    Presets::setCustom({});
    defaults().set(Welcome::doneKey, true);
    // local() depends on the time zone, so this has to come after tzset().
    clock().setWallTime(local(2025, 6, 15, 12, 0));
}

void UsageTest::TearDown() {
    // The hook and the shared instance are global and the environment's callbacks capture this
    // fixture, so they go before the members they use.
    Usage::setCounter({});
    Usage::setShared(nullptr);
    stats.reset();
    model_.reset();
    Presets::setCustom({});
    ManualTimeTest::TearDown();
    restoreEnv("XDG_CONFIG_HOME", savedConfig_);
    restoreEnv("TZ", savedTZ_);
    ::tzset();
    config_.reset();
    // Comes after the variable is restored and the directory is gone, so later logging does not
    // stay tied to the deleted path.
    Log::reloadForTesting();
}

double UsageTest::local(int year, int month, int day, int hour, int minute, double second) {
    std::tm parts{};
    // std::tm counts years from 1900 and months from 0, so 2025 and 6 become 125 and 5.
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    // Lets mktime work out daylight saving. With 0, noon in June would be read as winter time and
    // come out an hour late.
    parts.tm_isdst = -1;
    return static_cast<double>(std::mktime(&parts)) + second;
}

Usage::Environment UsageTest::environment() {
    return {
        .now = [] { return base::wallTime(); },
        .send =
            [this](base::HttpRequest request, std::function<void(int)> done) {
                requests.push_back(request);
                // Once the scripted answers run out the status is 0, the value a closed port also
                // gives.
                int status = 0;
                if (!answers.empty()) {
                    status = answers.front();
                    answers.pop_front();
                }
                // Answers later from the queue, so the sending code has returned before done runs,
                // as with a real request.
                base::onMain([done = std::move(done), status] { done(status); });
            },
        .barVisible = [this] { return visible; },
        .appModel = [this] { return model_.get(); },
        .language = [] { return std::string("en"); },
        .devDirSet = true,
        .service = std::string("https://usage.example.org"),
    };
}

Usage::Statistics& UsageTest::make(Usage::Environment environment) {
    // The new instance is built, and reads the defaults, before the old one is destroyed.
    stats = std::make_unique<Usage::Statistics>(std::move(environment));
    return *stats;
}

BarModel& UsageTest::model() {
    if (!model_) model_ = std::make_unique<BarModel>();
    return *model_;
}

std::int64_t UsageTest::secondsToday(const std::string& section, const std::string& id) const {
    const auto day = stats->days().find(Usage::dayKey(base::wallTime()));
    if (day == stats->days().end()) return 0;
    const auto items = day->second.secs.find(section);
    if (items == day->second.secs.end()) return 0;
    const auto item = items->second.find(id);
    return item == items->second.end() ? 0 : item->second;
}

Usage::Days UsageTest::storedDays() {
    const auto data = defaults().dataValue(Usage::daysKey);
    // No stored value means no days. Data that cannot be decoded fails the test and also yields an
    // empty set.
    if (!data) return {};
    auto days = Usage::decodeDays(std::string(data->begin(), data->end()));
    EXPECT_TRUE(days) << days.error();
    return days ? *days : Usage::Days{};
}

void UsageTest::storeDays(const Usage::Days& days) {
    const auto json = Usage::encodeDays(days);
    // A failed assertion leaves only this helper, so the calling test goes on.
    ASSERT_TRUE(json) << json.error();
    defaults().set(Usage::daysKey, base::Bytes(json->begin(), json->end()));
}

Usage::Day UsageTest::dayWith(std::int64_t secs) {
    return {.secs = {{"themes", {{"aiglow", secs}}}}, .app = "1.0", .os = "14.5", .lang = "en"};
}

void UsageTest::tick() {
    stats->tick(model());
    drain();
}

void UsageTest::drain() {
    base::RunLoop::main().drain();
}

std::vector<std::string> UsageTest::logLines() const {
    auto url = Log::url();
    return url ? testing_support::logMessages(*url) : std::vector<std::string>{};
}

bool UsageTest::logged(const std::string& line) const {
    for (const std::string& l : logLines())
        if (l == line) return true;
    return false;
}

int UsageTest::loggedCount(const std::string& prefix) const {
    int n = 0;
    for (const std::string& l : logLines()) n += l.starts_with(prefix) ? 1 : 0;
    return n;
}

}  // namespace tessaline::testing
