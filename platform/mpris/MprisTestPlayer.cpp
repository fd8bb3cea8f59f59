/*
 * Answers MPRIS requests on the session bus from a PlayerState held in memory. sd-bus calls the
 * static handlers on the ServedBus thread with the Impl as user data, while tests read the same
 * state and the list of calls from their own threads; one mutex guards both. start() has to
 * connect, add the two interfaces and only then take the name and start the thread, so a client
 * that sees the name finds the objects in place.
 */
#include "platform/mpris/MprisTestPlayer.h"

#include <cstring>
#include <mutex>

#include "platform/mpris/MprisSupport.h"

namespace mpris {

// Its address is given to sd-bus as user data, so it must stay where it is while the slots live;
// holding it by unique_ptr ensures that even when ownership moves.
struct TestPlayer::Impl {
    ServedBus served;
    sd_bus_slot* slots[2] = {nullptr, nullptr};
    mutable std::mutex mutex;
    PlayerState state;
    std::vector<std::string> calls;

    ~Impl() {
        // The thread goes first, because a handler could otherwise run while its slot and the
        // state are being released. The slots are still null if start() failed early, which the
        // unref accepts. `served` is the first member and so is destroyed last, closing the
        // connection after the slots are gone.
        served.stop();
        for (auto* slot : slots) sd_bus_slot_unref(slot);
    }

    static Impl& of(void* user) { return *static_cast<Impl*>(user); }

    // Serves the methods of both interfaces, telling them apart by the message's member name, so
    // Raise and Quit are noted in `calls` too. PlayPause turns "Playing" into "Paused" and
    // anything else, "Stopped" included, into "Playing". Names not handled here are noted without
    // touching the status.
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
        // Sent after the lock is released; a client that has its reply can rely on the call being
        // noted already.
        return sd_bus_reply_method_return(m, "");
    }

    static int text(sd_bus*, const char*, const char*, const char* property, sd_bus_message* reply,
                    void* user, sd_bus_error*) {
        Impl& self = of(user);
        std::lock_guard lock(self.mutex);
        const std::string p = property;
        // The last branch stands for DesktopEntry, the only other property that the tables bind to
        // this getter. A new text property needs a branch of its own.
        const std::string& value = p == "PlaybackStatus" ? self.state.status
                                   : p == "Identity"     ? self.state.identity
                                                         : self.state.desktopEntry;
        return sd_bus_message_append(reply, "s", value.c_str());
    }

    static int number(sd_bus*, const char*, const char*, const char* property,
                      sd_bus_message* reply, void* user, sd_bus_error*) {
        Impl& self = of(user);
        std::lock_guard lock(self.mutex);
        // Position travels as whole microseconds: 2.5 seconds are sent as 2500000, and an absent
        // position as 0. The other property bound here is Rate, a double that defaults to 1.
        if (std::strcmp(property, "Position") == 0) {
            return sd_bus_message_append(
                reply, "x", static_cast<std::int64_t>(self.state.position.value_or(0) * 1e6));
        }
        return sd_bus_message_append(reply, "d", self.state.rate.value_or(1));
    }

    static int flag(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*,
                    sd_bus_error*) {
        // sd-bus takes a 'b' from the variable arguments as an int.
        return sd_bus_message_append(reply, "b", 1);
    }

    static int metadata(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply,
                        void* user, sd_bus_error*) {
        Impl& self = of(user);
        // Held while the dictionary is written, because writeMetadata reads the strings in place.
        std::lock_guard lock(self.mutex);
        return writeMetadata(reply, self.state);
    }

    int install() {
        // Static because sd-bus keeps pointing at the table for as long as the slot exists; a
        // local one would be gone after install() returns.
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
        // Both interfaces sit on the same object path, each with its own slot. If the second
        // fails, the first is released by ~Impl.
        int r = sd_bus_add_object_vtable(served.bus(), &slots[0], "/org/mpris/MediaPlayer2",
                                         "org.mpris.MediaPlayer2", root, this);
        if (r >= 0) {
            r = sd_bus_add_object_vtable(served.bus(), &slots[1], "/org/mpris/MediaPlayer2",
                                         "org.mpris.MediaPlayer2.Player", player, this);
        }
        return r;
    }
};

TestPlayer::TestPlayer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

base::Result<std::unique_ptr<TestPlayer>> TestPlayer::start(const std::string& name,
                                                           PlayerState state) {
    auto impl = std::make_unique<Impl>();
    // Set before the thread exists, so no lock is needed yet. Each early return below destroys the
    // Impl, which undoes whatever was set up.
    impl->state = std::move(state);
    if (auto opened = impl->served.open(); !opened) return base::fail(opened.error());
    const std::string bus = std::string(kBusPrefix) + name;
    if (const int r = impl->install(); r < 0)
        return base::fail("cannot serve " + bus + ": " + std::strerror(-r));
    if (auto serving = impl->served.serve(bus, "mpris.player"); !serving)
        return base::fail(serving.error());
    // The constructor is private, which rules out make_unique.
    return std::unique_ptr<TestPlayer>(new TestPlayer(std::move(impl)));
}

TestPlayer::~TestPlayer() = default;

PlayerState TestPlayer::state() const {
    // The returned copy is made before the lock is released, so the caller gets a consistent
    // snapshot.
    std::lock_guard lock(impl_->mutex);
    return impl_->state;
}

std::vector<std::string> TestPlayer::calls() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->calls;
}

}  // namespace mpris
