#include "platform/desktop/InputWatcher.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <mutex>

#include "platform/base/RunLoop.h"
#include "platform/base/SystemLog.h"

namespace desktop {

struct InputWatcher::Shared {
    int descriptor = -1;
    int stop = -1;  // an event descriptor: readable once the watcher is to end
    std::function<void()> onReadable;
    std::mutex mutex;
    std::condition_variable handled;
    bool waiting = false;  // a post is on its way and has not run yet
    bool stopping = false;

    // The thread's life: false once it is to end.
    bool watchOnce(const std::shared_ptr<Shared>& self);
};

bool InputWatcher::Shared::watchOnce(const std::shared_ptr<Shared>& self) {
    pollfd fds[2] = {{descriptor, POLLIN, 0}, {stop, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) return errno == EINTR;
    if (fds[1].revents != 0) return false;
    {
        std::lock_guard lock(mutex);
        if (stopping) return false;
        waiting = true;
    }
    std::weak_ptr<Shared> weak = self;
    base::RunLoop::main().post([weak] {
        auto shared = weak.lock();
        if (!shared) return;
        shared->onReadable();
        {
            std::lock_guard lock(shared->mutex);
            shared->waiting = false;
        }
        shared->handled.notify_all();
    });
    std::unique_lock lock(mutex);
    handled.wait(lock, [this] { return !waiting || stopping; });
    // A closed connection stays readable: after its handler has seen it, nothing more to hear.
    return !stopping && (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) == 0;
}

InputWatcher::InputWatcher(int descriptor, std::function<void()> onReadable)
    : shared_(std::make_shared<Shared>()) {
    shared_->descriptor = descriptor;
    shared_->onReadable = std::move(onReadable);
    shared_->stop = ::eventfd(0, EFD_CLOEXEC);
    if (shared_->stop < 0) {
        base::systemLog("presenter: cannot watch the display connection");
        return;
    }
    thread_ = std::thread([shared = shared_] {
        while (shared->watchOnce(shared)) {
        }
    });
}

InputWatcher::~InputWatcher() {
    if (thread_.joinable()) {
        {
            std::lock_guard lock(shared_->mutex);
            shared_->stopping = true;
        }
        shared_->handled.notify_all();
        std::uint64_t one = 1;
        [[maybe_unused]] auto written = ::write(shared_->stop, &one, sizeof one);
        thread_.join();
    }
    if (shared_->stop >= 0) ::close(shared_->stop);
}

}  // namespace desktop
