// InputWatcher: lets the main run loop hear a connection (the X server's) without polling it.
// A thread of its own waits in poll() until the descriptor has something to read, posts
// `onReadable` to the main run loop, and waits until that has run (it reads what arrived)
// before it looks again, so it neither spins nor wakes the process while nothing arrives.
// Made and destroyed on the main thread; `onReadable` runs there.
#pragma once

#include <functional>
#include <memory>
#include <thread>

namespace desktop {

class InputWatcher {
  public:
    InputWatcher(int descriptor, std::function<void()> onReadable);
    // Stops the thread; a post still queued then does nothing.
    ~InputWatcher();
    InputWatcher(const InputWatcher&) = delete;
    InputWatcher& operator=(const InputWatcher&) = delete;

  private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    std::thread thread_;
};

}  // namespace desktop
