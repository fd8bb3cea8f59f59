// Fuzzing target: any bytes as a JPEG (wallpapers and pictures people pick).
#include <cstddef>
#include <cstdint>

#include "fuzz/ImageChecks.h"
#include "platform/gfx/ImageIO.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tessaline::fuzzing;
    auto image = gfx::decodeJPEG({data, size});
    if (!image) return 0;
    checkDecoded("jpeg", **image);
    return 0;
}
