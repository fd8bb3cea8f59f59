#include "platform/base/RunLoop.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/base/Clock.h"

namespace base {

namespace runloop_detail {

// Repeating timers shorter than this would spin the loop; the platform clamps the same way.
constexpr double kMinimumRepeat = 0.0001;
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// runUntil's predicate may turn true on another thread without any post to wake the loop.
constexpr double kPredicatePoll = 0.005;
// The longest sleep while work waits for the wall clock, which may be set or jump after a sleep
// of the machine without telling the loop.
constexpr double kWallRecheck = 1.0;
// A manual clock sums the same steps onto wall and media time, at very different magnitudes:
// after many steps a wall deadline can lie a rounding error past the media time both reached.
// Within a millisecond counts as reached.
constexpr double kWallSlack = 1e-3;

struct Core;

struct TimerState {
    Core* loop = nullptr;
    double interval = 0;
    bool repeats = false;
    RunLoopMode mode = RunLoopMode::Default;
    std::uint64_t seq = 0;  // fixed at scheduling: ties between timers keep their creation order
    // Touched on the main thread only.
    std::function<void(Timer&)> fn;
    int running = 0;
    // Guarded by loop->mutex.
    double fireDate = 0;
    std::uint64_t generation = 0;
    bool valid = true;
};

// One pending deadline: a task, or the next firing of a timer. A timer has at most one live
// entry (the one whose generation matches); others are stale and dropped when they surface.
struct Entry {
    double deadline = 0;
    std::uint64_t seq = 0;
    std::uint64_t generation = 0;
    std::shared_ptr<TimerState> timer;
    std::function<void()> task;
};

// Work that waits for a wall-clock time.
struct WallTask {
    double wallTime = 0;
    std::uint64_t seq = 0;
    std::function<void()> task;
};

// Orders the heap so the earliest deadline is on top, ties by scheduling order.
struct Later {
    bool operator()(const Entry& a, const Entry& b) const {
        if (a.deadline != b.deadline) return a.deadline > b.deadline;
        return a.seq > b.seq;
    }
};

struct Core {
    std::mutex mutex;
    std::condition_variable wake;
    std::uint64_t wakeCount = 0;  // bumped on every change a sleeping loop must notice
    std::vector<Entry> heap;
    std::vector<Entry> deferred;  // Default-mode timers that fell due while tracking
    std::vector<WallTask> wallTasks;
    std::uint64_t nextSeq = 1;
    RunLoop::Mode mode = RunLoop::Mode::Default;
    bool stopRequested = false;

    // Caller holds the mutex.
    void push(Entry entry) {
        heap.push_back(std::move(entry));
        std::push_heap(heap.begin(), heap.end(), Later{});
        ++wakeCount;
    }
    Entry popTop() {
        std::pop_heap(heap.begin(), heap.end(), Later{});
        Entry e = std::move(heap.back());
        heap.pop_back();
        return e;
    }
    // Caller holds the mutex. The earliest wall-clock task as media time, with the clocks as
    // they read now, and its index; +infinity and -1 when there is none.
    std::pair<double, int> earliestWall() const {
        if (wallTasks.empty()) return {kInfinity, -1};
        int best = 0;
        for (int i = 1; i < static_cast<int>(wallTasks.size()); ++i) {
            const WallTask& w = wallTasks[i];
            const WallTask& b = wallTasks[best];
            if (w.wallTime < b.wallTime || (w.wallTime == b.wallTime && w.seq < b.seq)) best = i;
        }
        const Clock& c = clock();
        return {c.mediaTime() + (wallTasks[best].wallTime - c.wallTime()), best};
    }
    // Caller holds the mutex. Takes the wall-clock task at `index` as an entry due at `at`.
    Entry takeWall(int index, double at) {
        WallTask w = std::move(wallTasks[index]);
        wallTasks.erase(wallTasks.begin() + index);
        return Entry{at, w.seq, 0, nullptr, std::move(w.task)};
    }
};

}  // namespace runloop_detail

using runloop_detail::Core;
using runloop_detail::Entry;
using runloop_detail::kInfinity;
using runloop_detail::kPredicatePoll;

struct Timer::State : runloop_detail::TimerState {};

void Timer::invalidate() {
    std::lock_guard lock(state_->loop->mutex);
    state_->valid = false;
}

bool Timer::isValid() const {
    std::lock_guard lock(state_->loop->mutex);
    return state_->valid;
}

double Timer::interval() const {
    return state_->interval;
}

double Timer::fireDate() const {
    std::lock_guard lock(state_->loop->mutex);
    return state_->fireDate;
}

void Timer::setFireDate(double mediaTime) {
    Core& core = *state_->loop;
    {
        std::lock_guard lock(core.mutex);
        if (!state_->valid) return;
        state_->fireDate = mediaTime;
        ++state_->generation;
        core.push(Entry{mediaTime, state_->seq, state_->generation, state_, {}});
    }
    core.wake.notify_all();
}

struct RunLoop::Impl : Core {
    std::thread::id mainThread = std::this_thread::get_id();
    // Main thread only.
    std::vector<std::pair<std::uint64_t, std::shared_ptr<std::function<void()>>>> observers;
    std::uint64_t nextObserver = 1;

    // Tells the turn observers that work ran; returns `ran`.
    int endTurn(int ran) {
        if (ran == 0 || observers.empty()) return ran;
        // A copy: an observer may add or remove observers.
        auto current = observers;
        for (auto& entry : current) (*entry.second)();
        return ran;
    }

    enum class Popped { None, Run, Stale };

    // Takes the earliest entry due by `limit`. Stale timer entries come back as Stale so the
    // caller drops them outside the lock (dropping may destroy a callback and its captures).
    Popped popDue(double limit, Entry& out) {
        std::lock_guard lock(mutex);
        for (;;) {
            const auto [wallAt, wallIndex] = earliestWall();
            if (heap.empty() || heap.front().deadline > wallAt) {
                if (wallIndex < 0 || wallAt > limit + runloop_detail::kWallSlack)
                    return Popped::None;
                out = takeWall(wallIndex, std::min(wallAt, limit));
                return Popped::Run;
            }
            if (heap.front().deadline > limit) return Popped::None;
            out = popTop();
            if (!out.timer) return Popped::Run;
            const runloop_detail::TimerState& s = *out.timer;
            if (!s.valid || out.generation != s.generation) return Popped::Stale;
            if (mode == Mode::Tracking && s.mode == RunLoopMode::Default) {
                deferred.push_back(std::move(out));
                continue;
            }
            return Popped::Run;
        }
    }

    void fireTimer(Entry& e) {
        runloop_detail::TimerState& s = *e.timer;
        Timer handle(std::static_pointer_cast<Timer::State>(e.timer));
        ++s.running;
        s.fn(handle);
        --s.running;
        bool dead;
        {
            std::lock_guard lock(mutex);
            if (s.valid && s.generation == e.generation) {
                if (s.repeats) {
                    // Back on the grid: a timer that fell behind fires once, not in a burst.
                    double next = e.deadline + s.interval;
                    double now = clock().mediaTime();
                    if (next <= now)
                        next += s.interval * (std::floor((now - next) / s.interval) + 1);
                    s.fireDate = next;
                    push(Entry{next, s.seq, s.generation, e.timer, {}});
                } else {
                    s.valid = false;
                }
            }
            dead = !s.valid;
        }
        // A finished timer lets go of what its callback captured.
        if (dead && s.running == 0) s.fn = nullptr;
    }

    void runEntry(Entry& e) {
        if (e.timer)
            fireTimer(e);
        else
            e.task();
    }

    // Runs every entry due by `limit` (or by "now" when `limit` is NaN), moving a manual clock
    // to each deadline when `manual` is given. Stops early when `done` holds after a callback,
    // or when stop() was requested and `honourStop`. Returns the number of callbacks run.
    int runDue(double limit, ManualClock* manual, const std::function<bool()>* done,
               bool honourStop) {
        int count = 0;
        Entry e;
        for (;;) {
            double bound = std::isnan(limit) ? clock().mediaTime() : limit;
            Popped p = popDue(bound, e);
            if (p == Popped::None) break;
            if (p == Popped::Stale) {
                e = Entry{};
                continue;
            }
            if (manual) {
                double now = manual->mediaTime();
                if (e.deadline > now) manual->advance(e.deadline - now);
            }
            runEntry(e);
            e = Entry{};
            ++count;
            if (done && (*done)()) break;
            if (honourStop && stopPending()) break;
        }
        return count;
    }

    bool stopPending() {
        std::lock_guard lock(mutex);
        return stopRequested;
    }
    bool consumeStop() {
        std::lock_guard lock(mutex);
        return std::exchange(stopRequested, false);
    }

    // Earliest live deadline, dropping stale or deferred entries that sit on top.
    double earliest() {
        std::vector<Entry> dropped;
        std::lock_guard lock(mutex);
        const double wallAt = earliestWall().first;
        while (!heap.empty()) {
            const Entry& top = heap.front();
            if (!top.timer) return std::min(top.deadline, wallAt);
            const runloop_detail::TimerState& s = *top.timer;
            if (!s.valid || top.generation != s.generation) {
                dropped.push_back(popTop());
            } else if (mode == Mode::Tracking && s.mode == RunLoopMode::Default) {
                deferred.push_back(popTop());
            } else {
                return std::min(top.deadline, wallAt);
            }
        }
        return wallAt;
    }

    // Sleeps (real time) until `until` media time, a change to the loop, or a stop.
    void sleepUntil(double until, double realCap) {
        std::unique_lock lock(mutex);
        std::uint64_t seen = wakeCount;
        auto woken = [&] { return stopRequested || wakeCount != seen; };
        // Work posted since the caller looked is already in the heap: no sleeping past it.
        if (!heap.empty()) until = std::min(until, heap.front().deadline);
        if (!wallTasks.empty()) {
            until = std::min(until, earliestWall().first);
            realCap = std::min(realCap, runloop_detail::kWallRecheck);
        }
        double wait = std::min(until - clock().mediaTime(), realCap);
        if (std::isinf(wait))
            wake.wait(lock, woken);
        else if (wait > 0)
            wake.wait_for(lock, std::chrono::duration<double>(wait), woken);
    }

    ManualClock* manualClock() { return dynamic_cast<ManualClock*>(&clock()); }
};

// Created during static initialisation, so the process's own main thread is the main thread
// even when a worker is the first to post.
[[maybe_unused]] static RunLoop& gMainAtStart = RunLoop::main();

RunLoop& RunLoop::main() {
    // Never destroyed: worker threads may still post while the process exits.
    static RunLoop* loop = new RunLoop();
    return *loop;
}

RunLoop::RunLoop() : impl_(std::make_unique<Impl>()) {}
RunLoop::~RunLoop() = default;

TimerHandle RunLoop::scheduleTimer(double interval, bool repeats, std::function<void(Timer&)> fn,
                                   RunLoopMode mode) {
    if (!(interval >= 0)) interval = 0;
    if (repeats) interval = std::max(interval, runloop_detail::kMinimumRepeat);
    auto state = std::make_shared<Timer::State>();
    state->loop = impl_.get();
    state->interval = interval;
    state->repeats = repeats;
    state->mode = mode;
    state->fn = std::move(fn);
    {
        std::lock_guard lock(impl_->mutex);
        state->seq = impl_->nextSeq++;
        state->fireDate = clock().mediaTime() + interval;
        impl_->push(Entry{state->fireDate, state->seq, 0, state, {}});
    }
    impl_->wake.notify_all();
    return TimerHandle(new Timer(std::move(state)));
}

void RunLoop::post(std::function<void()> fn, double delay) {
    if (!fn) return;
    double deadline = clock().mediaTime() + (delay > 0 ? delay : 0);
    {
        std::lock_guard lock(impl_->mutex);
        impl_->push(Entry{deadline, impl_->nextSeq++, 0, nullptr, std::move(fn)});
    }
    impl_->wake.notify_all();
}

void RunLoop::postAtWallTime(std::function<void()> fn, double wallTime) {
    if (!fn) return;
    {
        std::lock_guard lock(impl_->mutex);
        impl_->wallTasks.push_back({wallTime, impl_->nextSeq++, std::move(fn)});
        ++impl_->wakeCount;
    }
    impl_->wake.notify_all();
}

void RunLoop::run() {
    for (;;) {
        if (impl_->consumeStop()) return;
        ManualClock* manual = impl_->manualClock();
        impl_->endTurn(impl_->runDue(std::nan(""), nullptr, nullptr, true));
        if (impl_->stopPending()) continue;
        double next = impl_->earliest();
        if (manual && !std::isinf(next)) {
            // Manual time does not pass by itself: jump to the next deadline.
            double now = manual->mediaTime();
            if (next > now) manual->advance(next - now);
        } else {
            impl_->sleepUntil(next, kInfinity);
        }
    }
}

void RunLoop::stop() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopRequested = true;
    }
    impl_->wake.notify_all();
}

bool RunLoop::runUntil(const std::function<bool()>& done, double timeout) {
    if (done()) return true;
    double end = clock().mediaTime() + std::max(timeout, 0.0);
    ManualClock* manual = impl_->manualClock();
    if (manual) {
        // Timers and tasks run in deadline order as the clock moves; when nothing is due before
        // the time-out, work posted by other threads (processes, network) gets real time to
        // arrive before the clock jumps to the time-out.
        double realBudget = std::min(std::max(timeout, 0.0), 30.0);
        auto realEnd = std::chrono::steady_clock::now() + std::chrono::duration<double>(realBudget);
        for (;;) {
            impl_->endTurn(impl_->runDue(end, manual, &done, false));
            if (done()) return true;
            if (impl_->earliest() <= end) continue;
            double left =
                std::chrono::duration<double>(realEnd - std::chrono::steady_clock::now()).count();
            if (left <= 0) break;
            impl_->sleepUntil(kInfinity, std::min(left, kPredicatePoll));
        }
        double now = manual->mediaTime();
        if (end > now) manual->advance(end - now);
        impl_->endTurn(impl_->runDue(std::nan(""), nullptr, nullptr, false));
        return done();
    }
    for (;;) {
        impl_->endTurn(impl_->runDue(std::nan(""), nullptr, &done, false));
        if (done()) return true;
        if (clock().mediaTime() >= end) return false;
        impl_->sleepUntil(std::min(impl_->earliest(), end), kPredicatePoll);
    }
}

void RunLoop::runFor(double seconds) {
    if (impl_->manualClock()) {
        advance(seconds);
        return;
    }
    runUntil([] { return false; }, seconds);
}

void RunLoop::advance(double seconds) {
    ManualClock* manual = impl_->manualClock();
    if (!manual) {
        runFor(seconds);
        return;
    }
    double end = manual->mediaTime() + std::max(seconds, 0.0);
    impl_->endTurn(impl_->runDue(end, manual, nullptr, false));
    double now = manual->mediaTime();
    if (end > now) manual->advance(end - now);
}

int RunLoop::drain() {
    return impl_->endTurn(impl_->runDue(std::nan(""), nullptr, nullptr, false));
}

void RunLoop::setMode(Mode mode) {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->mode = mode;
        if (mode == Mode::Default) {
            for (Entry& e : impl_->deferred) impl_->push(std::move(e));
            impl_->deferred.clear();
        }
        ++impl_->wakeCount;
    }
    impl_->wake.notify_all();
}

RunLoop::Mode RunLoop::mode() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->mode;
}

bool RunLoop::isMainThread() const {
    return std::this_thread::get_id() == impl_->mainThread;
}

double RunLoop::nextDeadline() const {
    return impl_->earliest();
}

std::uint64_t RunLoop::addTurnObserver(std::function<void()> fn) {
    std::uint64_t token = impl_->nextObserver++;
    impl_->observers.emplace_back(token, std::make_shared<std::function<void()>>(std::move(fn)));
    return token;
}

void RunLoop::removeTurnObserver(std::uint64_t token) {
    std::erase_if(impl_->observers, [token](const auto& entry) { return entry.first == token; });
}

void RunLoop::reset() {
    std::vector<Entry> dropped;
    {
        std::lock_guard lock(impl_->mutex);
        dropped.swap(impl_->heap);
        for (Entry& e : impl_->deferred) dropped.push_back(std::move(e));
        impl_->deferred.clear();
        for (auto& w : impl_->wallTasks)
            dropped.push_back(Entry{0, w.seq, 0, nullptr, std::move(w.task)});
        impl_->wallTasks.clear();
        for (Entry& e : dropped)
            if (e.timer) e.timer->valid = false;
        impl_->mode = Mode::Default;
        impl_->stopRequested = false;
        ++impl_->wakeCount;
    }
    // Callbacks and their captures are destroyed outside the lock: their destructors may post.
    for (Entry& e : dropped)
        if (e.timer && e.timer->running == 0) e.timer->fn = nullptr;
}

}  // namespace base
