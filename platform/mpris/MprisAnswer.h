// A player's "Metadata" answer made from a compact description, for the fuzzing target that
// reads hostile answers: the description becomes a real a{sv} message, built with the bus
// library's own writer (so it holds only what a player could send), which the reader that
// Session::read uses then reads. Used from one thread at a time (the message is made on one
// bus object of the process's own, never connected to anything).
#pragma once

#include <string_view>

#include "platform/base/Result.h"
#include "platform/mpris/Mpris.h"

namespace mpris {

// The description, byte by byte, repeated until it ends (at most 64 entries):
//   key:   a byte; below 200 one of the known keys (xesam:title, xesam:artist, xesam:album,
//          mpris:length, mpris:artUrl, mpris:trackid, xesam:url, xesam:genre) by its value
//          modulo 8, else a key of its own: a length byte (modulo 24), then that many bytes;
//   value: a type byte (modulo 16: s, as, x, t, i, u, d, b, o, y, n, q, ay, a{sv}, v, (ss))
//          and the value's bytes: numbers little-endian in their size, a text as a length byte
//          (modulo 48) and its bytes, an array as a count byte (modulo 8) and its items; an
//          a{sv} or v nests the same way, three levels at most (deeper ones are texts).
// A text ends at its first NUL; one that the bus refuses (not UTF-8) fails the whole answer,
// as a player's message would never arrive.
struct MetadataAnswer {
    PlayerState read;      // what the reader took from the message
    PlayerState expected;  // the track fields the description holds under the known keys
};
base::Result<MetadataAnswer> readDescribedMetadata(std::string_view description);

}  // namespace mpris
