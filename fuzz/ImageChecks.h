// The promises of the picture readers for any bytes, shared by the picture targets:
// a picture that decodes is within the size caps, and shrinking it for a still gives at most
// the size asked for. Header-only; any thread.
#pragma once

#include <algorithm>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/base/Result.h"
#include "platform/gfx/Image.h"

namespace tessaline::fuzzing {

// Every picture reader refuses sides above 32768 and more than 2^26 pixels.
inline constexpr int kMaxSide = 1 << 15;
inline constexpr long long kMaxPixels = 1LL << 26;

inline void checkDecoded(std::string_view target, const gfx::Image& image, int maxPixelSize = 0) {
    const int w = image.width();
    const int h = image.height();
    if (w <= 0 || h <= 0) broken(target, "an empty picture decoded");
    if (w > kMaxSide || h > kMaxSide || static_cast<long long>(w) * h > kMaxPixels) {
        broken(target, "decoded " + std::to_string(w) + " × " + std::to_string(h) +
                           ", above the caps");
    }
    if (maxPixelSize > 0 && std::max(w, h) > maxPixelSize) {
        broken(target, "a still of " + std::to_string(w) + " × " + std::to_string(h) +
                           " for at most " + std::to_string(maxPixelSize));
    }
}

// A reader's answer: an error, or a picture within the caps.
inline void checkAnswer(std::string_view target, const base::Result<gfx::ImageRef>& decoded) {
    if (!decoded) return;
    if (!*decoded) broken(target, "a reader answered with no picture and no error");
    checkDecoded(target, **decoded);
}

}  // namespace tessaline::fuzzing
