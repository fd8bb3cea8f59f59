// Fuzzing target: any bytes as a BMP (wallpapers; through stb_image's BMP reader after our header
// check).
#include <cstddef>
#include <cstdint>

#include "fuzz/ImageChecks.h"
#include "platform/gfx/ImageIO.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tessaline::fuzzing::checkAnswer("bmp", gfx::decodeBMP({data, size}));
    return 0;
}
