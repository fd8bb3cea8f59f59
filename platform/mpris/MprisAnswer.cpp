/*
 * Turns any run of bytes into a bus message and has readMetadata read it back, so that two
 * accounts of the same track can be compared. Builder walks the description through one Cursor,
 * and each step both consumes bytes and appends to the message. While it writes, it records in
 * `expected` the values that readMetadata takes, under the same key and type conditions. A
 * negative sd-bus result stops the building and travels up to readDescribedMetadata, which seals
 * and rewinds the message before reading it.
 */
#include "platform/mpris/MprisAnswer.h"

#include <sys/socket.h>
#include <systemd/sd-bus.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/mpris/MprisSupport.h"

namespace mpris {
namespace {

// Chosen by a byte modulo 8, so the order is part of the description's format: moving an entry
// changes what existing descriptions mean.
constexpr std::array<const char*, 8> kKeys = {"xesam:title", "xesam:artist", "xesam:album",
                                               "mpris:length", "mpris:artUrl", "mpris:trackid",
                                               "xesam:url", "xesam:genre"};
// The index is the case number in Builder::content, which must append exactly the type named here;
// otherwise the variant's declared contents and its value disagree and sd-bus refuses the append.
constexpr std::array<const char*, 16> kTypes = {"s", "as", "x", "t", "i", "u", "d", "b",
                                                "o", "y", "n", "q", "ay", "a{sv}", "v", "(ss)"};
constexpr int kMaxDepth = 3;
// Limits the top level only; a nested dictionary takes its count from a byte modulo 8, so it has
// at most 7 entries.
constexpr int kMaxEntries = 64;

// A bus object messages can be made on: started on one end of a socket pair that nobody reads,
// it never sends anything. Kept for the process, since making one costs far more than a message.
sd_bus* scratchBus() {
    // The initialiser runs once, so a failure is remembered as well: later calls get the same
    // null.
    static sd_bus* const bus = [] {
        sd_bus* made = nullptr;
        int ends[2] = {-1, -1};
        if (sd_bus_new(&made) < 0) return static_cast<sd_bus*>(nullptr);
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) < 0 ||
            sd_bus_set_fd(made, ends[0], ends[0]) < 0 || sd_bus_start(made) < 0) {
            sd_bus_unref(made);
            return static_cast<sd_bus*>(nullptr);
        }
        return made;  // ends[1] stays open, so the bus's end never sees a hang-up
    }();
    return bus;
}

// The description being read; past its end every byte reads as 0.
struct Cursor {
    std::string_view rest;
    std::uint8_t byte() {
        if (rest.empty()) return 0;
        const auto b = static_cast<std::uint8_t>(rest.front());
        rest.remove_prefix(1);
        return b;
    }
    template <typename T>
    T number() {
        T value{};
        unsigned char raw[sizeof(T)] = {};
        for (auto& b : raw) b = byte();
        std::memcpy(&value, raw, sizeof(T));
        return value;
    }
    std::string text() {
        // A length byte of 50 asks for 50 % 48 = 2 bytes. If only one is left, that one is taken.
        // All bytes taken are consumed, even those after a NUL that the returned text drops.
        const std::size_t wanted = byte() % 48;  // read before the rest is measured
        const std::size_t length = std::min(wanted, rest.size());
        std::string out(rest.substr(0, length));
        rest.remove_prefix(length);
        return out.substr(0, out.find('\0'));  // what a bus text can hold
    }
};

struct Builder {
    sd_bus_message* m;
    Cursor in;
    PlayerState expected;

    int entries(int depth);
    int variant(int depth, const char* key);
    int content(int type, int depth, const char* key);
    template <typename T>
    int basic(char code, const char* key) {
        // The value is taken in the host's byte order. On a little-endian machine the eight bytes
        // 40 42 0F 00 00 00 00 00 (hex) as 'x' give 1000000, so a length of 1.0 second is
        // expected. The other numeric codes leave the length alone, as the reader skips them.
        const T value = in.number<T>();
        if (key && std::strcmp(key, "mpris:length") == 0 && std::strchr("xtiu", code))
            expected.length = static_cast<double>(value) / 1e6;
        return sd_bus_message_append_basic(m, code, &value);
    }
};

// Items of an a{sv} until the description ends (the top level) or for a count byte (nested).
int Builder::entries(int depth) {
    int r = sd_bus_message_open_container(m, 'a', "{sv}");
    const int count = depth == 0 ? kMaxEntries : in.byte() % 8;
    for (int i = 0; i < count && r >= 0 && !(depth == 0 && in.rest.empty()); ++i) {
        // 9 picks 9 % 8 = 1, xesam:artist, and 199 picks the last key; from 200 on the key's text
        // follows in the description.
        const std::uint8_t choice = in.byte();
        const std::string key = choice < 200 ? kKeys[choice % kKeys.size()] : in.text();
        r = sd_bus_message_open_container(m, 'e', "sv");
        if (r >= 0) r = sd_bus_message_append_basic(m, 's', key.c_str());
        // Nested entries lose their key, because the reader looks at the outermost dictionary
        // only: a nested xesam:title must not count as expected.
        if (r >= 0) r = variant(depth, depth == 0 ? key.c_str() : nullptr);
        if (r >= 0) r = sd_bus_message_close_container(m);
    }
    if (r >= 0) r = sd_bus_message_close_container(m);
    return r;
}

int Builder::variant(int depth, const char* key) {
    int type = in.byte() % static_cast<int>(kTypes.size());
    // Bounds the recursion whatever the bytes say. Containers may open at depths 0 and 1; at depth
    // 2, 2 + 1 reaches kMaxDepth, and a{sv} (13) or v (14) becomes a plain text (0).
    if (depth + 1 >= kMaxDepth && (type == 13 || type == 14)) type = 0;
    int r = sd_bus_message_open_container(m, 'v', kTypes[static_cast<std::size_t>(type)]);
    if (r >= 0) r = content(type, depth, key);
    if (r >= 0) r = sd_bus_message_close_container(m);
    return r;
}

// Appends one value of the type already declared by the open variant. Strings and artists are
// recorded only where key and type both match what readValue accepts. A repeated title replaces
// the earlier one, while repeated artist lists add up, as they do in the reader.
int Builder::content(int type, int depth, const char* key) {
    const auto is = [key](const char* name) { return key && std::strcmp(key, name) == 0; };
    switch (type) {
        case 0: {
            const std::string text = in.text();
            if (is("xesam:title")) expected.title = text;
            if (is("xesam:album")) expected.album = text;
            if (is("mpris:artUrl")) expected.artUrl = text;
            return sd_bus_message_append_basic(m, 's', text.c_str());
        }
        case 1: {
            int r = sd_bus_message_open_container(m, 'a', "s");
            for (int n = in.byte() % 8; n > 0 && r >= 0; --n) {
                const std::string name = in.text();
                if (is("xesam:artist")) expected.artists.push_back(name);
                r = sd_bus_message_append_basic(m, 's', name.c_str());
            }
            return r >= 0 ? sd_bus_message_close_container(m) : r;
        }
        case 2: return basic<std::int64_t>('x', key);
        case 3: return basic<std::uint64_t>('t', key);
        case 4: return basic<std::int32_t>('i', key);
        case 5: return basic<std::uint32_t>('u', key);
        case 6: return basic<double>('d', key);
        case 7: return basic<std::int32_t>('b', key);
        // A fixed path that consumes no bytes: object paths have a strict syntax that arbitrary
        // text would mostly break.
        case 8: return sd_bus_message_append_basic(m, 'o', "/org/tessaline/track/1");
        case 9: return basic<std::uint8_t>('y', key);
        case 10: return basic<std::int16_t>('n', key);
        case 11: return basic<std::uint16_t>('q', key);
        case 12: {
            const std::string raw = in.text();
            return sd_bus_message_append_array(m, 'y', raw.data(), raw.size());
        }
        case 13: return entries(depth + 1);
        case 14: return variant(depth + 1, nullptr);
        default: {
            const std::string first = in.text();
            const std::string second = in.text();
            return sd_bus_message_append(m, "(ss)", first.c_str(), second.c_str());
        }
    }
}

}  // namespace

base::Result<MetadataAnswer> readDescribedMetadata(std::string_view description) {
    sd_bus* bus = scratchBus();
    if (!bus) return base::fail("no bus object to make a message on");
    sd_bus_message* m = nullptr;
    if (sd_bus_message_new_signal(bus, &m, "/org/mpris/MediaPlayer2",
                                  "org.freedesktop.DBus.Properties", "PropertiesChanged") < 0) {
        return base::fail("no message could be made");
    }
    Builder builder{.m = m, .in = {description}, .expected = {}};
    int r = builder.entries(0);
    // sd-bus reads only sealed messages, and the rewind puts the read position back at the start
    // of the body.
    if (r >= 0) r = sd_bus_message_seal(m, 1, 0);
    if (r >= 0) r = sd_bus_message_rewind(m, 1);
    MetadataAnswer answer{.read = {}, .expected = std::move(builder.expected)};
    // The reader reports no error, so a value it gives up on shows only as a difference between
    // `read` and `expected`.
    if (r >= 0) readMetadata(m, answer.read);
    sd_bus_message_unref(m);
    if (r < 0) return base::fail(std::string("the bus refuses the answer: ") + std::strerror(-r));
    return answer;
}

}  // namespace mpris
