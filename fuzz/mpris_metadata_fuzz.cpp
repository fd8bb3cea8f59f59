// Fuzzing target: any bytes as a media player's "Metadata" answer on the session bus. The bytes
// describe the answer (platform/mpris/MprisAnswer.h), which is built as a real bus message and
// read as the player list reads it. The promise: whatever else the answer holds, wherever and
// however deep, the track's title, artists, album, artwork link and length are exactly those
// sent under their keys with their proper types.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/mpris/MprisAnswer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto answer = mpris::readDescribedMetadata(tessaline::fuzzing::text(data, size));
    if (!answer) return 0;
    const mpris::PlayerState& read = answer->read;
    const mpris::PlayerState& sent = answer->expected;
    const auto broken = [](const char* what) {
        tessaline::fuzzing::broken("mpris_metadata", what);
    };
    if (read.title != sent.title) broken("the title read is not the one sent");
    if (read.artists != sent.artists) broken("the artists read are not the ones sent");
    if (read.album != sent.album) broken("the album read is not the one sent");
    if (read.artUrl != sent.artUrl) broken("the artwork link read is not the one sent");
    if (read.length.has_value() != sent.length.has_value() ||
        (read.length && *read.length != *sent.length)) {
        broken("the length read is not the one sent");
    }
    if (read.length && !std::isfinite(*read.length)) broken("an endless length was read");
    return 0;
}
