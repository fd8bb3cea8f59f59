/*
 * A thread posts a ping to the main queue, sleeps one interval, then lets the judge decide from
 * the time of the latest answer whether the main thread is stalled. The judge keeps the stall
 * rules without a lock or clock of its own; the thread acts on its verdict by storing marks,
 * saving a stack or writing the stuck line. State is shared by the Watchdog, its thread and the
 * queued pings, so a late ping still finds it alive. Probe calls from outside change State under
 * its lock, and the thread reads the mode once per round.
 */
#include "main/infra/Watchdog.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "main/infra/Diag.h"
#include "main/infra/Log.h"
#include "platform/base/Clock.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Files.h"
#include "platform/base/Thread.h"

namespace tessaline {

namespace {

using Steady = std::chrono::steady_clock;

double secondsBetween(Steady::time_point from, Steady::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// Appends one stall block to the developer directory's "stall-stacks.txt". Developer builds
// only; without a developer directory nothing is sampled or written.
void recordStall(const std::string& step, double lag) {
    const auto devDir = Log::devDir();
    if (!devDir) return;
    const std::vector<std::string> frames = Diag::sampleMainStack();
    if (frames.empty()) return;
    std::string block = "=== " + Log::dateText(base::wallTime()) + " stall " +
                        std::to_string(static_cast<long long>(lag * 1000)) +
                        "+ ms at step: " + step + "\n";
    for (const auto& frame : frames) block += frame + "\n";
    block += "\n";
    (void)base::files::append(*devDir / "stall-stacks.txt", block);
    Log::write("stall: main thread stack saved (" + std::to_string(frames.size()) +
               " frames) -> stall-stacks.txt");
}

}  // namespace

// `lock` guards pong, fineOn, fineMarks and stacksTaken. It is never held while the run log
// is written or a stack is sampled, so it and the log's lock are never held together.
struct Watchdog::State {
    explicit State(WatchdogTiming t) : timing(t) {}
    const WatchdogTiming timing;
    mutable std::mutex lock;
    Steady::time_point pong = Steady::now();
    bool fineOn = false;
    std::map<std::string, double> fineMarks;
    int stacksTaken = 0;

    std::condition_variable wake;  // stops the sleep early when the watchdog is stopped
    bool stopping = false;

    // Sleeps `seconds` unless stopped; returns false when stopped.
    bool sleep(double seconds) {
        std::unique_lock guard(lock);
        // The condition is tested before waiting, so a stop set beforehand ends the sleep at once,
        // and a spurious wake goes on waiting.
        wake.wait_for(guard, std::chrono::duration<double>(seconds), [this] { return stopping; });
        return !stopping;
    }
};

namespace {

// Runs on the main queue. Only the time is kept, so an older ping that runs late also proves that
// the main thread answers.
void answerPing(const std::shared_ptr<Watchdog::State>& state) {
    std::lock_guard guard(state->lock);
    state->pong = Steady::now();
}

}  // namespace

// With the default timings and a last answer at 10.0, an unanswered ping at 13.2 gives lag 3.2 and
// reports; one at 14.2 gives 4.2 but stays silent, because stuckReported_ is still set.
WatchdogJudge::Verdict WatchdogJudge::judge(bool answered, double now, bool fine) {
    Verdict verdict;
    if (answered) {
        lastAnswer_ = now;
        stuckReported_ = false;
        stackTaken_ = false;
        return verdict;
    }
    // Measured from the last answer seen, not from this ping.
    const double lag = now - lastAnswer_;
    verdict.lag = lag;
    if (fine && lag > timing_.fineLag) {
        verdict.markFine = true;
        verdict.stackWanted = lag > timing_.stackLag && !stackTaken_;
    }
    if (lag > timing_.stuckAfter && !stuckReported_) {
        verdict.reportStuck = true;
        stuckReported_ = true;
    } else if (lag < timing_.rearmBelow) {
        stuckReported_ = false;
    }
    return verdict;
}

std::string WatchdogJudge::stuckLine(double lag, const std::string& step) {
    return "!!! WATCHDOG: main thread stuck " + std::to_string(static_cast<long long>(lag)) +
           "s at step: " + step;
}

void Watchdog::run(const std::shared_ptr<State>& state) {
    const WatchdogTiming& timing = state->timing;
    const auto origin = Steady::now();
    WatchdogJudge judge(timing, 0);
    for (;;) {
        bool fine;
        {
            // One copy serves the whole round, so the sleep length and the judgement use the same
            // mode even if a probe starts or ends meanwhile.
            std::lock_guard guard(state->lock);
            fine = state->fineOn;
        }
        // Taken before posting, so an answer that runs at once still has pong >= ping.
        const auto ping = Steady::now();
        // Each ping holds the state: pings queued behind a long block run when the main
        // thread wakes, possibly after this watchdog is gone.
        base::DispatchQueue::main().async([state] { answerPing(state); });
        if (!state->sleep(fine ? timing.fineInterval : timing.interval)) return;

        Steady::time_point pong;
        {
            std::lock_guard guard(state->lock);
            pong = state->pong;
        }
        const auto verdict = judge.judge(pong >= ping, secondsBetween(origin, Steady::now()), fine);
        if (verdict.markFine) {
            const std::string step = Diag::crumb();
            std::unique_lock guard(state->lock);
            double& worst = state->fineMarks[step];
            worst = std::max(worst, verdict.lag);
            if (verdict.stackWanted && state->stacksTaken < timing.maxStacks) {
                ++state->stacksTaken;
                // The main thread needs this lock in answerPing, so it must not be held through
                // the sampling and file writes.
                guard.unlock();
                recordStall(step, verdict.lag);
                // Set even when nothing could be saved, so each stall gets one attempt at most.
                judge.stackTaken();
            }
        }
        if (verdict.reportStuck) Log::write(WatchdogJudge::stuckLine(verdict.lag, Diag::crumb()));
    }
}

Watchdog::Watchdog(WatchdogTiming timing) : state_(std::make_shared<State>(timing)) {}

Watchdog::~Watchdog() {
    {
        std::lock_guard guard(state_->lock);
        // Set under the lock so that the thread cannot miss it between testing the condition and
        // starting to wait.
        state_->stopping = true;
    }
    state_->wake.notify_all();
    if (thread_.joinable()) thread_.join();
}

void Watchdog::start() {
    if (thread_.joinable()) return;
    // The thread gets its own reference to the state and never touches the Watchdog object.
    thread_ = base::startNamedThread("tessaline.watchdog", [state = state_] { run(state); });
}

void Watchdog::startFineProbe() {
    std::lock_guard guard(state_->lock);
    state_->fineOn = true;
    // Also drops a mark that a round already under way added after the previous probe ended.
    state_->fineMarks.clear();
    state_->stacksTaken = 0;
}

std::string Watchdog::endFineProbe() {
    std::map<std::string, double> marks;
    {
        std::lock_guard guard(state_->lock);
        state_->fineOn = false;
        marks.swap(state_->fineMarks);
    }
    return summary(marks);
}

std::map<std::string, double> Watchdog::fineMarks() const {
    std::lock_guard guard(state_->lock);
    return state_->fineMarks;
}

// The map hands the steps over in name order and the sort is stable, so equal lags stay in that
// order. Marks a 0.25 and b 0.5 give "b 500ms, a 250ms"; no marks give an empty text.
std::string Watchdog::summary(const std::map<std::string, double>& marks) {
    std::vector<std::pair<std::string, double>> worst(marks.begin(), marks.end());
    std::stable_sort(worst.begin(), worst.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    if (worst.size() > 8) worst.resize(8);
    std::string text;
    for (const auto& [step, lag] : worst) {
        if (!text.empty()) text += ", ";
        text += step + " " + std::to_string(static_cast<long long>(lag * 1000)) + "ms";
    }
    return text;
}

}  // namespace tessaline
