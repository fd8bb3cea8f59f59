// The "Metadata" dictionary of a player: xesam:title, xesam:artist (a list), xesam:album,
// mpris:length (microseconds), mpris:artUrl and mpris:trackid.
#include <cstdint>
#include <string>

#include "platform/mpris/MprisSupport.h"

namespace mpris {
namespace {

// Called with the read position inside the entry's variant, and has to consume its value, since
// sd-bus refuses to leave a container that still has unread contents. A known key with an
// unexpected type, such as a title sent as "as", takes the skipping branch and leaves its field as
// it was.
void readValue(sd_bus_message* m, const std::string& key, const char* contents,
               PlayerState& state) {
    const std::string type = contents ? contents : "";
    if (type == "s" && (key == "xesam:title" || key == "xesam:album" || key == "mpris:artUrl")) {
        const char* text = nullptr;
        // The text belongs to the message; the assignment copies it into the state.
        if (sd_bus_message_read_basic(m, 's', &text) < 0 || !text) return;
        (key == "xesam:title" ? state.title : key == "xesam:album" ? state.album : state.artUrl) =
            text;
    } else if (type == "as" && key == "xesam:artist") {
        // sd-bus allocates this list, so each name and then the array itself are freed here. Names
        // are added to those already in the state.
        char** names = nullptr;
        if (sd_bus_message_read_strv(m, &names) < 0 || !names) return;
        for (char** n = names; *n; ++n) {
            state.artists.emplace_back(*n);
            std::free(*n);
        }
        std::free(names);
    } else if ((type == "x" || type == "t" || type == "i" || type == "u") &&
               key == "mpris:length") {
        // sd_bus_message_read_basic writes as many bytes as the type has, so each type gets a
        // variable of its own width. 1500000 microseconds become 1.5 seconds.
        std::int64_t x = 0;
        std::uint64_t t = 0;
        std::int32_t i = 0;
        std::uint32_t u = 0;
        void* out = type == "x" ? static_cast<void*>(&x) : type == "t" ? static_cast<void*>(&t)
                    : type == "i" ? static_cast<void*>(&i) : static_cast<void*>(&u);
        if (sd_bus_message_read_basic(m, type[0], out) < 0) return;
        const double micro = type == "x" ? static_cast<double>(x) : type == "t"
                             ? static_cast<double>(t) : type == "i" ? i : static_cast<double>(u);
        state.length = micro / 1e6;
    } else {
        sd_bus_message_skip(m, contents);
    }
}

}  // namespace

// Stops at the first entry it cannot open and keeps the fields filled until then. Nothing is
// cleared first, so the caller passes a state without artists unless it wants the new ones
// appended.
void readMetadata(sd_bus_message* m, PlayerState& state) {
    if (sd_bus_message_enter_container(m, 'a', "{sv}") < 0) return;
    // 0 means the array has ended and a negative number an error; both end the loop.
    while (sd_bus_message_enter_container(m, 'e', "sv") > 0) {
        const char* key = nullptr;
        char type = 0;
        const char* contents = nullptr;
        // The order matters: the key comes first in the entry, and the variant can be entered only
        // with its exact contents, which the peek supplies.
        if (sd_bus_message_read_basic(m, 's', &key) < 0 ||
            sd_bus_message_peek_type(m, &type, &contents) < 0 ||
            sd_bus_message_enter_container(m, 'v', contents) < 0) {
            return;
        }
        readValue(m, key ? key : "", contents, state);
        sd_bus_message_exit_container(m);  // v
        sd_bus_message_exit_container(m);  // e
    }
    sd_bus_message_exit_container(m);
}

// The first failure stays in `r` and makes the later steps do nothing; the caller gets that
// negative number. Empty texts, an absent length and an empty artist list are left out of the
// dictionary.
int writeMetadata(sd_bus_message* m, const PlayerState& state) {
    int r = sd_bus_message_open_container(m, 'a', "{sv}");
    const auto text = [&](const char* key, const std::string& value) {
        if (r < 0 || value.empty()) return;
        r = sd_bus_message_append(m, "{sv}", key, "s", value.c_str());
    };
    if (r >= 0) {
        r = sd_bus_message_append(m, "{sv}", "mpris:trackid", "o",
                                  "/org/tessaline/track/1");
    }
    text("xesam:title", state.title);
    text("xesam:album", state.album);
    text("mpris:artUrl", state.artUrl);
    if (r >= 0 && state.length) {
        // The cast is needed because "x" takes exactly 64 bits from the variable arguments. 1.5
        // seconds are written as 1500000.
        r = sd_bus_message_append(m, "{sv}", "mpris:length", "x",
                                  static_cast<std::int64_t>(*state.length * 1e6));
    }
    if (r >= 0 && !state.artists.empty()) {
        r = sd_bus_message_open_container(m, 'e', "sv");
        if (r >= 0) r = sd_bus_message_append(m, "s", "xesam:artist");
        if (r >= 0) r = sd_bus_message_open_container(m, 'v', "as");
        if (r >= 0) r = sd_bus_message_open_container(m, 'a', "s");
        for (const auto& a : state.artists) {
            if (r >= 0) r = sd_bus_message_append(m, "s", a.c_str());
        }
        // Closes the string array, the variant and the entry, innermost first.
        for (int i = 0; i < 3 && r >= 0; ++i) r = sd_bus_message_close_container(m);
    }
    if (r >= 0) r = sd_bus_message_close_container(m);
    return r;
}

}  // namespace mpris
