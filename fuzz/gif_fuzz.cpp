// Fuzzing target: any bytes as a GIF (wallpapers; the first frame on its logical screen).
#include <cstddef>
#include <cstdint>

#include "fuzz/ImageChecks.h"
#include "platform/gfx/ImageIO.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tessaline::fuzzing::checkAnswer("gif", gfx::decodeGIF({data, size}));
    return 0;
}
