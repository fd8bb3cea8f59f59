#include "platform/mpris/MprisTestPlayer.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/base/Thread.h"
#include "platform/mpris/MprisSupport.h"

namespace mpris {

struct TestPlayer::Impl {
    sd_bus* bus = nullptr;
    sd_bus_slot* slots[2] = {nullptr, nullptr};
    int wake[2] = {-1, -1};
    std::thread thread;
    mutable std::mutex mutex;
    PlayerState state;
    std::vector<std::string> calls;

    ~Impl() {
        for (auto* slot : slots) sd_bus_slot_unref(slot);
        if (bus) sd_bus_flush_close_unref(bus);
        for (int fd : wake) {
            if (fd >= 0) ::close(fd);
        }
    }

    static Impl& of(void* user) { return *static_cast<Impl*>(user); }

    static int method(sd_bus_message* m, void* user, sd_bus_error*) {
        Impl& self = of(user);
        const std::string name = sd_bus_message_get_member(m);
        {
            std::lock_guard lock(self.mutex);
            self.calls.push_back(name);
            if (name == "PlayPause") {
                self.state.status = self.state.status == "Playing" ? "Paused" : "Playing";
            } else if (name == "Play" || name == "Pause") {
                self.state.status = name == "Play" ? "Playing" : "Paused";
            }
        }
        return sd_bus_reply_method_return(m, "");
    }

    static int text(sd_bus*, const char*, const char*, const char* property, sd_bus_message* reply,
                    void* user, sd_bus_error*) {
        Impl& self = of(user);
        std::lock_guard lock(self.mutex);
        const std::string p = property;
        const std::string& value = p == "PlaybackStatus" ? self.state.status
                                   : p == "Identity"     ? self.state.identity
                                                         : self.state.desktopEntry;
        return sd_bus_message_append(reply, "s", value.c_str());
    }

    static int number(sd_bus*, const char*, const char*, const char* property,
                      sd_bus_message* reply, void* user, sd_bus_error*) {
        Impl& self = of(user);
        std::lock_guard lock(self.mutex);
        if (std::strcmp(property, "Position") == 0) {
            return sd_bus_message_append(
                reply, "x", static_cast<std::int64_t>(self.state.position.value_or(0) * 1e6));
        }
        return sd_bus_message_append(reply, "d", self.state.rate.value_or(1));
    }

    static int flag(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*,
                    sd_bus_error*) {
        return sd_bus_message_append(reply, "b", 1);
    }

    static int metadata(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply,
                        void* user, sd_bus_error*) {
        Impl& self = of(user);
        std::lock_guard lock(self.mutex);
        return writeMetadata(reply, self.state);
    }

    int install() {
        static const sd_bus_vtable root[] = {
            SD_BUS_VTABLE_START(0),
            SD_BUS_METHOD("Raise", "", "", method, SD_BUS_VTABLE_UNPRIVILEGED),
            SD_BUS_METHOD("Quit", "", "", method, SD_BUS_VTABLE_UNPRIVILEGED),
            SD_BUS_PROPERTY("Identity", "s", text, 0, 0),
            SD_BUS_PROPERTY("DesktopEntry", "s", text, 0, 0),
            SD_BUS_PROPERTY("CanQuit", "b", flag, 0, 0),
            SD_BUS_PROPERTY("CanRaise", "b", flag, 0, 0),
            SD_BUS_PROPERTY("HasTrackList", "b", flag, 0, 0),
            SD_BUS_VTABLE_END};
        static const sd_bus_vtable player[] = {
            SD_BUS_VTABLE_START(0),
            SD_BUS_METHOD("PlayPause", "", "", method, SD_BUS_VTABLE_UNPRIVILEGED),
            SD_BUS_METHOD("Play", "", "", method, SD_BUS_VTABLE_UNPRIVILEGED),
            SD_BUS_METHOD("Pause", "", "", method, SD_BUS_VTABLE_UNPRIVILEGED),
            SD_BUS_METHOD("Stop", "", "", method, SD_BUS_VTABLE_UNPRIVILEGED),
            SD_BUS_METHOD("Next", "", "", method, SD_BUS_VTABLE_UNPRIVILEGED),
            SD_BUS_METHOD("Previous", "", "", method, SD_BUS_VTABLE_UNPRIVILEGED),
            SD_BUS_PROPERTY("PlaybackStatus", "s", text, 0, 0),
            SD_BUS_PROPERTY("Rate", "d", number, 0, 0),
            SD_BUS_PROPERTY("Position", "x", number, 0, 0),
            SD_BUS_PROPERTY("Metadata", "a{sv}", metadata, 0, 0),
            SD_BUS_PROPERTY("CanControl", "b", flag, 0, 0),
            SD_BUS_PROPERTY("CanPlay", "b", flag, 0, 0),
            SD_BUS_PROPERTY("CanPause", "b", flag, 0, 0),
            SD_BUS_VTABLE_END};
        int r = sd_bus_add_object_vtable(bus, &slots[0], "/org/mpris/MediaPlayer2",
                                         "org.mpris.MediaPlayer2", root, this);
        if (r >= 0) {
            r = sd_bus_add_object_vtable(bus, &slots[1], "/org/mpris/MediaPlayer2",
                                         "org.mpris.MediaPlayer2.Player", player, this);
        }
        return r;
    }

    void loop() {
        for (;;) {
            while (sd_bus_process(bus, nullptr) > 0) {
            }
            pollfd fds[2] = {{.fd = sd_bus_get_fd(bus), .events = static_cast<short>(
                                                            sd_bus_get_events(bus)), .revents = 0},
                             {.fd = wake[0], .events = POLLIN, .revents = 0}};
            if (::poll(fds, 2, 200) < 0 && errno != EINTR) return;
            if (fds[1].revents) return;
        }
    }
};

TestPlayer::TestPlayer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

base::Result<std::unique_ptr<TestPlayer>> TestPlayer::start(const std::string& name,
                                                           PlayerState state) {
    auto impl = std::make_unique<Impl>();
    impl->state = std::move(state);
    int r = sd_bus_open_user(&impl->bus);
    if (r < 0) {
        impl->bus = nullptr;
        return base::fail(std::string("no session bus: ") + std::strerror(-r));
    }
    const std::string bus = std::string(kBusPrefix) + name;
    if (r >= 0) r = impl->install();
    if (r >= 0) r = sd_bus_request_name(impl->bus, bus.c_str(), 0);
    if (r < 0) return base::fail("cannot serve " + bus + ": " + std::strerror(-r));
    if (::pipe2(impl->wake, O_CLOEXEC) != 0) return base::fail("cannot make a wake pipe");
    Impl* raw = impl.get();
    impl->thread = base::startNamedThread("mpris.player", [raw] { raw->loop(); });
    return std::unique_ptr<TestPlayer>(new TestPlayer(std::move(impl)));
}

TestPlayer::~TestPlayer() {
    const char stop = 's';
    (void)!::write(impl_->wake[1], &stop, 1);
    if (impl_->thread.joinable()) impl_->thread.join();
}

PlayerState TestPlayer::state() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->state;
}

std::vector<std::string> TestPlayer::calls() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->calls;
}

}  // namespace mpris
