// Fuzzing target: any bytes as a WebP (wallpapers; a still or an animation's first frame).
#include <cstddef>
#include <cstdint>

#include "fuzz/ImageChecks.h"
#include "platform/gfx/ImageIO.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tessaline::fuzzing::checkAnswer("webp", gfx::decodeWebP({data, size}));
    return 0;
}
