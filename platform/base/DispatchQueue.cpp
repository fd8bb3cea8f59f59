#include "platform/base/DispatchQueue.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <limits>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Thread.h"

namespace base {

namespace dispatch_detail {
struct QueueCore;
}
using dispatch_detail::QueueCore;

namespace {

std::atomic<bool> gInline{false};

// The queue whose work the calling thread is running (inline work included).
thread_local const QueueCore* tCurrent = nullptr;

class CurrentScope {
  public:
    explicit CurrentScope(const QueueCore* q) : previous_(std::exchange(tCurrent, q)) {}
    ~CurrentScope() { tCurrent = previous_; }
    CurrentScope(const CurrentScope&) = delete;
    CurrentScope& operator=(const CurrentScope&) = delete;

  private:
    const QueueCore* previous_;
};

// Repeating timers shorter than this would spin the worker (the run loop clamps the same way).
constexpr double kMinimumRepeat = 0.0001;

}  // namespace

struct DispatchTimer::Source {
    double interval = 0;
    double leeway = 0;
    std::atomic<bool> cancelled{false};
    // Sources that the main run loop fires (the main queue, inline mode).
    TimerHandle loopTimer;
    // Sources that a worker thread fires; the fields below are guarded by the queue's mutex,
    // except `handler`, which only the worker calls (while `firing`) or drops.
    std::weak_ptr<QueueCore> core;
    double deadline = 0;
    bool firing = false;
    std::function<void()> handler;
};

namespace dispatch_detail {

// Shared with the closures the queue hands to the run loop, so a delayed or inline task that
// outlives its queue finds it gone instead of dangling.
struct QueueCore : std::enable_shared_from_this<QueueCore> {
    using Source = DispatchTimer::Source;

    explicit QueueCore(std::string l) : label(std::move(l)) {}

    const std::string label;
    std::mutex mutex;
    std::condition_variable cv;
    std::deque<std::function<void()>> tasks;  // for the worker thread
    // Inline work lives in the closures posted to the main run loop, so resetting the loop
    // between tests drops it; the queue keeps only weak links, in order, for sync().
    struct InlineTask {
        std::function<void()> fn;
    };
    std::deque<std::weak_ptr<InlineTask>> inlined;
    bool stopping = false;
    std::thread worker;
    std::vector<std::shared_ptr<Source>> timers;  // the worker's timer sources
    std::uint64_t wakes = 0;  // bumped on every change a sleeping worker must notice
    std::uint64_t clockObserver = 0;

    // Caller holds the mutex.
    void startWorker() {
        if (!worker.joinable())
            worker = startNamedThread(label, [self = this] { self->workLoop(); });
    }

    void enqueue(std::function<void()> fn) {
        if (gInline.load()) {
            auto task = std::make_shared<InlineTask>(InlineTask{std::move(fn)});
            {
                std::lock_guard lock(mutex);
                if (stopping) return;
                inlined.push_back(task);
            }
            RunLoop::main().post([weak = weak_from_this(), task = std::move(task)] {
                if (auto self = weak.lock()) {
                    self->runInline(*task);
                    self->pruneInline();
                }
            });
            return;
        }
        {
            std::lock_guard lock(mutex);
            if (stopping) return;  // a delayed task that fell due as its queue went away
            tasks.push_back(std::move(fn));
            ++wakes;
            startWorker();
        }
        cv.notify_one();
    }

    void addTimer(std::shared_ptr<Source> source) {
        {
            std::lock_guard lock(mutex);
            if (stopping) return;
            timers.push_back(std::move(source));
            ++wakes;
            startWorker();
        }
        cv.notify_one();
    }

    // A manual clock moved: a worker that waits for a deadline looks again.
    void clockMoved() {
        {
            std::lock_guard lock(mutex);
            if (timers.empty()) return;
            ++wakes;
        }
        cv.notify_one();
    }

    // Caller holds the mutex. Once the wake time has come, the earliest source whose deadline
    // has, marked as firing; `batch` keeps the wake-up open until every due source has fired.
    std::shared_ptr<Source> takeDue(double now, bool& batch) {
        if (timers.empty() || (!batch && now < wakeTime())) return nullptr;
        std::shared_ptr<Source> best;
        for (const auto& t : timers)
            if (!t->firing && t->deadline <= now && (!best || t->deadline < best->deadline))
                best = t;
        batch = best != nullptr;
        if (best) best->firing = true;
        return best;
    }

    // Caller holds the mutex. When the worker wakes for its timers: at the earliest deadline,
    // or later within that timer's leeway when one wake-up then serves the deadlines that
    // follow closely; never after any served timer's deadline plus its leeway.
    double wakeTime() const {
        std::vector<std::pair<double, double>> windows;  // deadline, latest firing
        for (const auto& t : timers) windows.emplace_back(t->deadline, t->deadline + t->leeway);
        if (windows.empty()) return std::numeric_limits<double>::infinity();
        std::sort(windows.begin(), windows.end());
        double wake = windows.front().first;
        double latest = windows.front().second;
        for (const auto& [deadline, last] : windows) {
            if (deadline > latest) break;
            wake = deadline;
            latest = std::min(latest, last);
        }
        return wake;
    }

    void waitForWork(std::unique_lock<std::mutex>& lock) {
        const std::uint64_t seen = wakes;
        auto woken = [&] { return wakes != seen; };
        const double at = wakeTime();
        // A manual clock tells when it moves (clockMoved); real time is slept through.
        if (std::isinf(at) || clock().isManual()) {
            cv.wait(lock, woken);
            return;
        }
        const double left = at - clock().mediaTime();
        if (left > 0) cv.wait_for(lock, std::chrono::duration<double>(left), woken);
    }

    // Runs one firing, then puts the source on its next grid point after now (a source that
    // fell behind fires once, not in a burst) or lets go of its handler once cancelled.
    void fire(Source& source) {
        if (!source.cancelled) source.handler();
        std::function<void()> dropped;
        {
            std::lock_guard lock(mutex);
            source.firing = false;
            if (source.cancelled) {
                dropped = std::exchange(source.handler, nullptr);
            } else {
                double next = source.deadline + source.interval;
                const double now = clock().mediaTime();
                if (next <= now)
                    next += source.interval * (std::floor((now - next) / source.interval) + 1);
                source.deadline = next;
            }
        }
    }

    // Takes the source out of the worker's list; its handler goes now unless it is firing.
    void removeTimer(Source& source) {
        std::function<void()> dropped;
        {
            std::lock_guard lock(mutex);
            std::erase_if(timers, [&](const auto& t) { return t.get() == &source; });
            if (!source.firing) dropped = std::exchange(source.handler, nullptr);
            ++wakes;
        }
        cv.notify_one();
    }

    // Runs one inline task unless sync() already ran it.
    void runInline(InlineTask& task) {
        std::function<void()> fn = std::exchange(task.fn, nullptr);
        if (!fn) return;
        CurrentScope scope(this);
        fn();
    }

    // Runs every inline task still waiting, oldest first.
    void runAllInline() {
        for (;;) {
            std::shared_ptr<InlineTask> task;
            {
                std::lock_guard lock(mutex);
                while (!inlined.empty() && !task) {
                    task = inlined.front().lock();
                    inlined.pop_front();
                    if (task && !task->fn) task = nullptr;
                }
                if (!task) return;
            }
            runInline(*task);
        }
    }

    // Forgets the links of tasks that have run or were dropped.
    void pruneInline() {
        std::lock_guard lock(mutex);
        while (!inlined.empty()) {
            auto task = inlined.front().lock();
            if (task && task->fn) return;
            inlined.pop_front();
        }
    }

    // Due timers first, so work queued after a deadline passed (sync() included) finds the
    // firing done; a fired source's next deadline lies after now, so tasks always get a turn.
    void workLoop() {
        CurrentScope scope(this);
        bool batch = false;
        for (;;) {
            std::function<void()> fn;
            std::shared_ptr<Source> due;
            {
                std::unique_lock lock(mutex);
                for (;;) {
                    if (!stopping && (due = takeDue(clock().mediaTime(), batch))) break;
                    if (!tasks.empty()) {
                        fn = std::move(tasks.front());
                        tasks.pop_front();
                        break;
                    }
                    if (stopping) return;  // everything queued is done; timers stop here
                    waitForWork(lock);
                }
            }
            if (due)
                fire(*due);
            else
                fn();
        }
    }
};

}  // namespace dispatch_detail

void DispatchTimer::cancel() {
    if (source_->cancelled.exchange(true)) return;
    if (source_->loopTimer) {
        source_->loopTimer->invalidate();
        return;
    }
    if (auto core = source_->core.lock()) core->removeTimer(*source_);
}

bool DispatchTimer::isCancelled() const {
    return source_->cancelled.load();
}

double DispatchTimer::interval() const {
    return source_->interval;
}

double DispatchTimer::leeway() const {
    return source_->leeway;
}

struct DispatchQueue::Impl {
    bool isMain = false;
    std::shared_ptr<QueueCore> core;
};

DispatchQueue& DispatchQueue::main() {
    // Never destroyed: other threads may post results while the process exits.
    static DispatchQueue* queue = new DispatchQueue(MainTag{});
    return *queue;
}

DispatchQueue::DispatchQueue(MainTag) : impl_(std::make_unique<Impl>()) {
    impl_->isMain = true;
    impl_->core = std::make_shared<QueueCore>("main");
}

DispatchQueue::DispatchQueue(std::string label) : impl_(std::make_unique<Impl>()) {
    impl_->core = std::make_shared<QueueCore>(std::move(label));
    impl_->core->clockObserver = addClockObserver([weak = std::weak_ptr<QueueCore>(impl_->core)] {
        if (auto core = weak.lock()) core->clockMoved();
    });
}

DispatchQueue::~DispatchQueue() {
    QueueCore& core = *impl_->core;
    if (core.clockObserver) removeClockObserver(core.clockObserver);
    if (RunLoop::main().isMainThread()) core.runAllInline();
    {
        std::lock_guard lock(core.mutex);
        core.stopping = true;
        ++core.wakes;
    }
    core.cv.notify_one();
    if (core.worker.joinable()) core.worker.join();
    // The timers die with their queue; their handlers are let go of here, outside the lock.
    std::vector<std::shared_ptr<QueueCore::Source>> timers;
    {
        std::lock_guard lock(core.mutex);
        timers.swap(core.timers);
    }
    for (auto& t : timers) t->handler = nullptr;
}

const std::string& DispatchQueue::label() const {
    return impl_->core->label;
}

void DispatchQueue::async(std::function<void()> fn) {
    if (!fn) return;
    if (impl_->isMain) {
        RunLoop::main().post(std::move(fn));
        return;
    }
    impl_->core->enqueue(std::move(fn));
}

WorkItemHandle DispatchQueue::asyncAfter(double delay, std::function<void()> fn) {
    return postDeferred(std::move(fn), [delay](std::function<void()> task) {
        RunLoop::main().post(std::move(task), delay);
    });
}

WorkItemHandle DispatchQueue::asyncAtWallTime(double wallTime, std::function<void()> fn) {
    return postDeferred(std::move(fn), [wallTime](std::function<void()> task) {
        RunLoop::main().postAtWallTime(std::move(task), wallTime);
    });
}

WorkItemHandle DispatchQueue::postDeferred(std::function<void()> fn,
                                           const std::function<void(std::function<void()>)>& post) {
    auto item = std::make_shared<WorkItem>();
    if (!fn) return item;
    if (impl_->isMain) {
        post([item, fn = std::move(fn)] {
            if (!item->isCancelled()) fn();
        });
        return item;
    }
    // The main run loop counts the time (so a manual clock drives it too), then queues `fn`.
    post([item, weak = std::weak_ptr<QueueCore>(impl_->core), fn = std::move(fn)]() mutable {
        if (item->isCancelled()) return;
        if (auto core = weak.lock())
            core->enqueue([item, fn = std::move(fn)] {
                if (!item->isCancelled()) fn();
            });
    });
    return item;
}

DispatchTimerHandle DispatchQueue::scheduleTimer(double start, double interval, double leeway,
                                                 std::function<void()> handler) {
    auto source = std::make_shared<DispatchTimer::Source>();
    source->interval = interval >= kMinimumRepeat ? interval : kMinimumRepeat;
    source->leeway = leeway > 0 ? leeway : 0;
    const double first = clock().mediaTime() + (start > 0 ? start : 0);
    auto handle = std::make_shared<DispatchTimer>(source);
    if (!handler) {
        handle->cancel();
        return handle;
    }
    if (impl_->isMain || gInline.load()) {
        // The main run loop counts the time; a serial queue's handler still runs as its work.
        std::function<void(Timer&)> fire;
        if (impl_->isMain) {
            fire = [handler = std::move(handler)](Timer&) { handler(); };
        } else {
            fire = [weak = std::weak_ptr<QueueCore>(impl_->core),
                    handler = std::move(handler)](Timer& timer) {
                auto core = weak.lock();
                if (!core) {
                    timer.invalidate();  // its queue is gone
                    return;
                }
                CurrentScope scope(core.get());
                handler();
            };
        }
        source->loopTimer = RunLoop::main().scheduleTimer(source->interval, true, std::move(fire),
                                                          RunLoopMode::Common);
        source->loopTimer->setFireDate(first);
        return handle;
    }
    source->core = impl_->core;
    source->deadline = first;
    source->handler = std::move(handler);
    impl_->core->addTimer(source);
    return handle;
}

void DispatchQueue::sync(const std::function<void()>& fn) {
    if (!fn) return;
    if (isCurrent()) {
        // Waiting for ourselves would never end; the work is next in line anyway.
        fn();
        return;
    }
    QueueCore& core = *impl_->core;
    bool onMain = RunLoop::main().isMainThread();
    if (impl_->isMain) {
        if (onMain) {
            fn();
            return;
        }
    } else if (gInline.load() && onMain) {
        // Serial order: what was queued before runs first.
        core.runAllInline();
        CurrentScope scope(&core);
        fn();
        return;
    }
    Semaphore done;
    async([&] {
        fn();
        done.signal();
    });
    done.wait();
}

bool DispatchQueue::isCurrent() const {
    if (impl_->isMain) return RunLoop::main().isMainThread();
    return tCurrent == impl_->core.get();
}

void DispatchQueue::setInlineForTesting(bool inlineWork) {
    gInline.store(inlineWork);
}
bool DispatchQueue::inlineForTesting() {
    return gInline.load();
}

}  // namespace base
