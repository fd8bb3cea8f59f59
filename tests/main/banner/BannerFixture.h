// What the banner's tests share: the test font (DejaVu), the bundle pointed at the build's
// resources (so the shipped fonts register when a style font is first asked for), and pixel
// probes of rendered images.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/gfx/Image.h"
#include "platform/text/Font.h"

namespace tessaline::testing {

// DejaVu Sans (Bold when asked) at a size; the test fails when it is not installed.
text::Font dejaVu(double size, bool bold = false);

// Alpha of the pixel at column x, row y from the top; 0 outside the image.
std::uint8_t alphaAt(const gfx::Image& image, int x, int y);
// Number of pixels whose alpha is above `floor`.
int inkedPixels(const gfx::Image& image, std::uint8_t floor = 0);
// Number of pixels (over the first image's size) that differ in any channel.
int differingPixels(const gfx::Image& a, const gfx::Image& b);

}  // namespace tessaline::testing
