// Serial queues in the manner of the platform's dispatch: the main queue runs on the main run
// loop; every other queue is a named worker thread that runs its tasks one at a time, in order.
// Results come back through DispatchQueue::main(). In inline mode (tests) every queue's work
// runs on the main run loop, so a test sees a deterministic order.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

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
    // Runs `fn` on the queue and waits for it. Called on the queue itself, it runs `fn` at
    // once rather than waiting forever.
    void sync(const std::function<void()>& fn);

    // Whether the calling code runs on this queue.
    bool isCurrent() const;

    // Tests: run every serial queue's work on the main run loop instead of its thread.
    static void setInlineForTesting(bool inlineWork);
    static bool inlineForTesting();

private:
    struct MainTag {};
    explicit DispatchQueue(MainTag);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Shorthand for DispatchQueue::main().async(fn).
inline void onMain(std::function<void()> fn) { DispatchQueue::main().async(std::move(fn)); }

}  // namespace base
