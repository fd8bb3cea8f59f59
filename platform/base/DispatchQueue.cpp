#include "platform/base/DispatchQueue.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/base/RunLoop.h"
#include "platform/base/Thread.h"

namespace base {

namespace {

std::atomic<bool> gInline{false};

struct QueueCore;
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

// Shared with the closures the queue hands to the run loop, so a delayed or inline task that
// outlives its queue finds it gone instead of dangling.
struct QueueCore : std::enable_shared_from_this<QueueCore> {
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
            if (!worker.joinable())
                worker = startNamedThread(label, [self = this] { self->workLoop(); });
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

    void workLoop() {
        CurrentScope scope(this);
        for (;;) {
            std::function<void()> fn;
            {
                std::unique_lock lock(mutex);
                cv.wait(lock, [this] { return stopping || !tasks.empty(); });
                if (tasks.empty()) return;  // stopping, and everything queued is done
                fn = std::move(tasks.front());
                tasks.pop_front();
            }
            fn();
        }
    }
};

}  // namespace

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
}

DispatchQueue::~DispatchQueue() {
    QueueCore& core = *impl_->core;
    if (RunLoop::main().isMainThread()) core.runAllInline();
    {
        std::lock_guard lock(core.mutex);
        core.stopping = true;
    }
    core.cv.notify_one();
    if (core.worker.joinable()) core.worker.join();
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
    auto item = std::make_shared<WorkItem>();
    if (!fn) return item;
    if (impl_->isMain) {
        RunLoop::main().post(
            [item, fn = std::move(fn)] {
                if (!item->isCancelled()) fn();
            },
            delay);
        return item;
    }
    // The delay is counted by the main run loop's clock, so a manual clock drives it too.
    RunLoop::main().post(
        [item, weak = std::weak_ptr<QueueCore>(impl_->core), fn = std::move(fn)]() mutable {
            if (item->isCancelled()) return;
            if (auto core = weak.lock())
                core->enqueue([item, fn = std::move(fn)] {
                    if (!item->isCancelled()) fn();
                });
        },
        delay);
    return item;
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
