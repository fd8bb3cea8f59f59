// Fuzzing target: any bytes as a TIFF (wallpapers; the first page, in any layout libtiff reads).
#include <cstddef>
#include <cstdint>

#include "fuzz/ImageChecks.h"
#include "platform/gfx/ImageIO.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tessaline::fuzzing::checkAnswer("tiff", gfx::decodeTIFF({data, size}));
    return 0;
}
