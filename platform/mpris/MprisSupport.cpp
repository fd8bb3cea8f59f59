/*
 * Connects to the user's bus and runs a thread that answers requests on it. After open() the
 * connection is used by the owner's thread, and from serve() on by loop(), until stop() writes to
 * the wake pipe and joins the thread.
 */
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/base/Thread.h"
#include "platform/mpris/MprisSupport.h"

namespace mpris {

base::Error busError(const std::string& what, int r, const sd_bus_error* error) {
    std::string text = what + ": ";
    text += error && error->message ? error->message : std::strerror(-r);
    return base::fail(text);
}

base::Result<sd_bus*> openUserBus() {
    sd_bus* bus = nullptr;
    if (const int r = sd_bus_open_user(&bus); r < 0) return busError("no session bus", r);
    return bus;
}

ServedBus::~ServedBus() {
    stop();
    // Only after stop(), since the loop uses this connection.
    if (bus_) sd_bus_flush_close_unref(bus_);
    for (int fd : wake_) {
        if (fd >= 0) ::close(fd);
    }
}

base::Status ServedBus::open() {
    auto bus = openUserBus();
    if (!bus) return base::fail(bus.error());
    bus_ = *bus;
    return {};
}

base::Status ServedBus::serve(const std::string& name, const char* threadName) {
    if (!bus_) return base::fail("not connected");
    if (const int r = sd_bus_request_name(bus_, name.c_str(), 0); r < 0)
        return base::fail("cannot serve " + name + ": " + std::strerror(-r));
    if (::pipe2(wake_, O_CLOEXEC) != 0) return base::fail("cannot make a wake pipe");
    thread_ = base::startNamedThread(threadName, [this] { loop(); });
    return {};
}

void ServedBus::stop() {
    // Makes a second call, such as the destructor's, or one before serving began, do nothing.
    if (!thread_.joinable()) return;
    const char stop = 's';
    (void)!::write(wake_[1], &stop, 1);
    thread_.join();
}

void ServedBus::loop() {
    for (;;) {
        // Messages already buffered in sd-bus would not wake the poll, so they are handled first.
        while (sd_bus_process(bus_, nullptr) > 0) {
        }
        pollfd fds[2] = {{.fd = sd_bus_get_fd(bus_),
                          .events = static_cast<short>(sd_bus_get_events(bus_)),
                          .revents = 0},
                         {.fd = wake_[0], .events = POLLIN, .revents = 0}};
        // Returns after 200 ms even when nothing arrives, so sd-bus gets a regular turn.
        if (::poll(fds, 2, 200) < 0 && errno != EINTR) return;
        if (fds[1].revents) return;
    }
}

}  // namespace mpris
