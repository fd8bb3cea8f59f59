// Serial queues in the manner of the platform's dispatch: the main queue runs on the main run
// loop; every other queue is a named worker thread that runs its tasks one at a time, in order.
// Results come back through DispatchQueue::main(). In inline mode (tests) every queue's work
// runs on the main run loop, so a test sees a deterministic order.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace base {

// A cancellable piece of delayed work.
class WorkItem {
public:
    void cancel() { cancelled_ = true; }
    bool isCancelled() const { return cancelled_; }

private:
    std::atomic<bool> cancelled_{false};
};
using WorkItemHandle = std::shared_ptr<WorkItem>;

// A repeating timer source that fires on a serial queue. Its deadlines are counted on the
// queue's own thread, so it keeps its pace while the main thread is busy or runs a menu loop.
// It runs until cancelled or until its queue goes away; dropping the handle does not stop it.
class DispatchTimer {
public:
    // No further firing starts; one already running finishes. Any thread.
    void cancel();
    bool isCancelled() const;
    double interval() const;
    double leeway() const;

    struct Source;
    explicit DispatchTimer(std::shared_ptr<Source> source) : source_(std::move(source)) {}

private:
    std::shared_ptr<Source> source_;
};
using DispatchTimerHandle = std::shared_ptr<DispatchTimer>;

class DispatchQueue {
public:
    // The main queue: tasks run on the main run loop.
    static DispatchQueue& main();

    // A serial queue with its own worker thread named after `label` (cut to the 15 bytes
    // that thread names allow).
    explicit DispatchQueue(std::string label);
    ~DispatchQueue();  // finishes queued work, then joins the thread

    DispatchQueue(const DispatchQueue&) = delete;
    DispatchQueue& operator=(const DispatchQueue&) = delete;

    const std::string& label() const;

    void async(std::function<void()> fn);
    // Runs `fn` after `delay` seconds of media time unless the returned item is cancelled.
    // The main run loop counts the delay (so a manual clock drives it), then queues `fn`.
    WorkItemHandle asyncAfter(double delay, std::function<void()> fn);
    // Runs `fn` once the wall clock reads `wallTime` (seconds since 1970) unless the returned
    // item is cancelled: a clock set forward or a wake from sleep runs it then, not after the
    // time that would have passed on the media clock.
    WorkItemHandle asyncAtWallTime(double wallTime, std::function<void()> fn);
    // Starts a repeating timer source: `handler` runs on this queue `start` seconds from now,
    // then every `interval` seconds on that grid (one that fell behind fires once and keeps
    // the grid, as the main run loop's timers do). A firing may come up to `leeway` seconds
    // late, so the queue can wake once for timers whose deadlines lie close together; it never
    // comes early. On the main queue, and in inline mode, the main run loop fires it in every
    // run-loop mode, at its deadline.
    DispatchTimerHandle scheduleTimer(double start, double interval, double leeway,
                                      std::function<void()> handler);
    // Runs `fn` on the queue and waits for it. Called on the queue itself, it runs `fn` at
    // once rather than waiting forever.
    void sync(const std::function<void()>& fn);

    // Whether the calling code runs on this queue.
    bool isCurrent() const;

    // Tests: run every serial queue's work on the main run loop instead of its thread.
    static void setInlineForTesting(bool inlineWork);
    static bool inlineForTesting();

private:
    // Hands `fn`, wrapped to honour the work item and to move to this queue when it falls
    // due, to `post`, which gives it to the main run loop with its deadline.
    WorkItemHandle postDeferred(std::function<void()> fn,
                                const std::function<void(std::function<void()>)>& post);
    struct MainTag {};
    explicit DispatchQueue(MainTag);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Shorthand for DispatchQueue::main().async(fn).
inline void onMain(std::function<void()> fn) { DispatchQueue::main().async(std::move(fn)); }

}  // namespace base
