// The main run loop: timers, main-queue tasks and tasks posted from other threads, all run on
// the main thread in deadline order. With the real clock `run()` sleeps until the next deadline;
// with a ManualClock `advance(seconds)` moves the clock and fires everything that falls due, in
// deadline order (ties in scheduling order), so tests are deterministic.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace base {

enum class RunLoopMode {
    Default,  // not serviced while the loop runs in Tracking mode (a menu is open)
    Common,   // serviced in every mode
};

class RunLoop;

// A scheduled timer. Holding the handle does not keep the timer alive after invalidate();
// dropping the handle does not stop a repeating timer (as with the platform's timers).
class Timer {
  public:
    void invalidate();
    bool isValid() const;
    double interval() const;
    // The media time of the next firing.
    double fireDate() const;
    // Moves the next firing (a repeating timer then keeps its interval from there).
    void setFireDate(double mediaTime);

  private:
    friend class RunLoop;
    struct State;
    explicit Timer(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
};
using TimerHandle = std::shared_ptr<Timer>;

class RunLoop {
  public:
    // The main thread's loop. It is made while the process starts, so the main thread is the
    // thread that runs main().
    static RunLoop& main();

    // Schedules `fn` after `interval` seconds, again every `interval` seconds when `repeats`.
    // A repeating timer that falls behind fires once and resumes on its grid (no bursts).
    TimerHandle scheduleTimer(double interval, bool repeats, std::function<void(Timer&)> fn,
                              RunLoopMode mode = RunLoopMode::Default);

    // Queues `fn` to run on the main thread after `delay` seconds (0: next turn). Thread-safe.
    void post(std::function<void()> fn, double delay = 0);
    // Queues `fn` to run on the main thread once the wall clock reads `wallTime` (seconds since
    // 1970), however it gets there: a clock set forward, or a machine waking from sleep, runs
    // it at once; a clock set back makes it wait. While such work waits, the loop looks at the
    // wall clock at least once a second. Thread-safe.
    void postAtWallTime(std::function<void()> fn, double wallTime);

    // Runs until stop() is called (real clock: sleeping between deadlines).
    void run();
    void stop();

    // Runs due work until `done()` holds or `timeout` seconds of media time have passed.
    // With a ManualClock the clock is advanced from deadline to deadline, never past the
    // timeout; when nothing is due before the timeout it first waits up to `timeout` seconds
    // of real time for work that other threads post (processes, network), then moves the
    // clock to the timeout. To let manual time pass without waiting, use advance().
    // Returns whether `done()` held.
    bool runUntil(const std::function<bool()>& done, double timeout);

    // Runs everything due over the next `seconds` of media time (advancing a ManualClock).
    void runFor(double seconds);

    // ManualClock only: advances the clock by `seconds`, firing due work in deadline order.
    void advance(double seconds);

    // Runs everything that is due now, including work that running it makes due now.
    // Returns the number of callbacks run.
    int drain();

    // The loop's current mode; Tracking services only Common-mode timers.
    enum class Mode { Default, Tracking };
    void setMode(Mode mode);
    Mode mode() const;

    // Whether the calling thread is the main thread.
    bool isMainThread() const;

    // Media time of the earliest pending deadline, or +infinity.
    double nextDeadline() const;

    // Calls `fn` on the main thread each time the loop has run work (timers, tasks) and is about
    // to wait or return: what that work changed is then complete, so owners can show it at once
    // instead of polling on a timer of their own. Main thread only. Returns a token for removal.
    std::uint64_t addTurnObserver(std::function<void()> fn);
    void removeTurnObserver(std::uint64_t token);

    // Drops every pending timer and task (tests call this between cases).
    void reset();

    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;
    ~RunLoop();

  private:
    RunLoop();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace base
