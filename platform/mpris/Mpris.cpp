/*
 * Finds the media players on the user's D-Bus session, reads their state and sends them commands,
 * through sd-bus calls that block until the reply or an error arrives. A Session owns one
 * connection: openUser makes it, players lists the bus names, and those names are what read, call
 * and raise expect. A property that cannot be read comes back empty, and only a missing playback
 * status makes a read fail, while commands report their errors. The connection has no lock here
 * and sd-bus does not provide one, so calls on one Session must not overlap between threads.
 */
#include "platform/mpris/Mpris.h"

#include <systemd/sd-bus.h>

#include <algorithm>
#include <cstring>

#include "platform/mpris/MprisSupport.h"

namespace mpris {
namespace {

// Every sd_bus_error starts empty as `sd_bus_error error{};`, the same as SD_BUS_ERROR_NULL,
// whose compound literal is not standard C++.

constexpr const char* kPath = "/org/mpris/MediaPlayer2";
// Both interfaces sit on the same object path: the root one describes and raises the application,
// the other holds playback.
constexpr const char* kRoot = "org.mpris.MediaPlayer2";
constexpr const char* kPlayer = "org.mpris.MediaPlayer2.Player";

// An empty result stands for a failed call as well as for a property that is really empty. The
// string sd-bus hands out belongs to the caller, so it is copied and then freed; freeing null
// after a failure is harmless.
std::string stringProperty(sd_bus* bus, const std::string& dest, const char* iface,
                           const char* name) {
    char* value = nullptr;
    sd_bus_error error{};
    std::string out;
    if (sd_bus_get_property_string(bus, dest.c_str(), kPath, iface, name, &error, &value) >= 0 &&
        value) {
        out = value;
    }
    std::free(value);
    sd_bus_error_free(&error);
    return out;
}

// A player that answers with another type than a double counts as a failure, giving nullopt and
// not the initial 0.
std::optional<double> doubleProperty(sd_bus* bus, const std::string& dest, const char* name) {
    sd_bus_error error{};
    double value = 0;
    const int r = sd_bus_get_property_trivial(bus, dest.c_str(), kPath, kPlayer, name, &error,
                                              'd', &value);
    sd_bus_error_free(&error);
    return r >= 0 ? std::optional(value) : std::nullopt;
}

// The position travels as a signed 64-bit count of microseconds and is returned in seconds:
// 2500000 becomes 2.5.
std::optional<double> positionProperty(sd_bus* bus, const std::string& dest) {
    sd_bus_error error{};
    std::int64_t micro = 0;
    const int r = sd_bus_get_property_trivial(bus, dest.c_str(), kPath, kPlayer, "Position",
                                              &error, 'x', &micro);
    sd_bus_error_free(&error);
    return r >= 0 ? std::optional(static_cast<double>(micro) / 1e6) : std::nullopt;
}

}  // namespace

struct Session::Impl {
    sd_bus* bus = nullptr;
    ~Impl() {
        // Flushing first sends messages still queued, which closing alone would drop.
        if (bus) sd_bus_flush_close_unref(bus);
    }
};

Session::Session(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Session::~Session() = default;

base::Result<std::unique_ptr<Session>> Session::openUser() {
    auto bus = openUserBus();
    if (!bus) return base::fail(bus.error());
    auto impl = std::make_unique<Impl>();
    // From here the Impl owns the connection and closes it when the Session goes.
    impl->bus = *bus;
    return std::unique_ptr<Session>(new Session(std::move(impl)));
}

std::vector<std::string> Session::players() {
    std::vector<std::string> out;
    sd_bus_message* reply = nullptr;
    sd_bus_error error{};
    if (sd_bus_call_method(impl_->bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus", "ListNames", &error, &reply, "") >= 0) {
        char** names = nullptr;
        if (sd_bus_message_read_strv(reply, &names) >= 0 && names) {
            // The array ends with a null pointer, and each name is an allocation of its own, so
            // names that are not players are freed too.
            for (char** n = names; *n; ++n) {
                if (std::strncmp(*n, kBusPrefix, std::strlen(kBusPrefix)) == 0) out.emplace_back(*n);
                std::free(*n);
            }
            std::free(names);
        }
    }
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    // The bus promises no order; sorting keeps the list the same between calls while the same
    // players run. A failed call gives an empty list.
    std::sort(out.begin(), out.end());
    return out;
}

base::Result<PlayerState> Session::read(const std::string& bus) {
    PlayerState state{.bus = bus};
    // Read first, as the test that a player answers at all: an error here spares the remaining
    // calls. Each property is a separate request, so the values may come from slightly different
    // moments if the player changes track in between.
    state.status = stringProperty(impl_->bus, bus, kPlayer, "PlaybackStatus");
    if (state.status.empty()) return base::fail("player " + bus + " gives no playback status");
    state.identity = stringProperty(impl_->bus, bus, kRoot, "Identity");
    state.desktopEntry = stringProperty(impl_->bus, bus, kRoot, "DesktopEntry");
    state.rate = doubleProperty(impl_->bus, bus, "Rate");
    state.position = positionProperty(impl_->bus, bus);
    sd_bus_message* reply = nullptr;
    sd_bus_error error{};
    const int r = sd_bus_get_property(impl_->bus, bus.c_str(), kPath, kPlayer, "Metadata", &error,
                                      &reply, "a{sv}");
    // Without metadata the state is still returned, with those fields as they were initialised.
    if (r >= 0) readMetadata(reply, state);
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    return state;
}

base::Status Session::call(const std::string& bus, const std::string& method) {
    sd_bus_error error{};
    // The empty signature sends no arguments, so only methods that take none can be called this
    // way. The reply's content is dropped, but the call still waits for it, which is how a
    // player's refusal reaches the caller.
    const int r = sd_bus_call_method(impl_->bus, bus.c_str(), kPath, kPlayer, method.c_str(),
                                     &error, nullptr, "");
    base::Status status;
    if (r < 0) status = busError(method + " on " + bus, r, &error);
    sd_bus_error_free(&error);
    return status;
}

base::Status Session::raise(const std::string& bus) {
    sd_bus_error error{};
    const int r = sd_bus_call_method(impl_->bus, bus.c_str(), kPath, kRoot, "Raise", &error,
                                     nullptr, "");
    base::Status status;
    // The error's text has to be used before sd_bus_error_free releases it.
    if (r < 0) status = busError("Raise on " + bus, r, &error);
    sd_bus_error_free(&error);
    return status;
}

}  // namespace mpris
