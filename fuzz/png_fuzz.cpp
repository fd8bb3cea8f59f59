// Fuzzing target: any bytes as a PNG (wallpapers, sprite strips, pictures people pick).
#include <cstddef>
#include <cstdint>

#include "fuzz/ImageChecks.h"
#include "platform/gfx/ImageIO.h"

// Input that does not decode is simply passed over; a picture that does must also survive being
// encoded and decoded again.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tessaline::fuzzing;
    auto image = gfx::decodePNG({data, size});
    if (!image) return 0;
    checkDecoded("png", **image);
    auto encoded = gfx::encodePNG(**image);
    if (!encoded) broken("png", "a decoded picture cannot be written: " + encoded.error());
    auto again = gfx::decodePNG(*encoded);
    // The size check below dereferences this second result, so it relies on broken() not
    // returning.
    if (!again) broken("png", "a written picture does not read back: " + again.error());
    // Only the dimensions are compared, not the pixels: 3×2 must come back as 3×2.
    if ((*again)->width() != (*image)->width() || (*again)->height() != (*image)->height()) {
        broken("png", "a written picture reads back at another size");
    }
    return 0;
}
