// Short videos the tests write themselves: one solid colour per second, or red and blue halves.
#pragma once

#include <filesystem>
#include <utility>
#include <vector>

#include "platform/gfx/BitmapContext.h"
#include "platform/gfx/Image.h"
#include "platform/media/Video.h"

namespace testing_support {

// Red, green, blue and yellow for one second each, the order in which `colourSeconds` shows them.
inline const std::vector<gfx::Color>& secondColours() {
    static const std::vector<gfx::Color> colours = {
        gfx::Color::rgba(0.9, 0.1, 0.1), gfx::Color::rgba(0.1, 0.8, 0.2),
        gfx::Color::rgba(0.1, 0.2, 0.9), gfx::Color::rgba(0.95, 0.85, 0.1)};
    return colours;
}

// Writes `seconds` seconds of width × height video at `fps`, the colour changing every second
// (cycling through `secondColours`).
inline base::Status colourSeconds(const std::filesystem::path& file, int seconds, int width = 64,
                                  int height = 48, int fps = 10) {
    std::vector<gfx::ImageRef> frames;
    for (int i = 0; i < seconds * fps; ++i) {
        const auto& colours = secondColours();
        frames.push_back(gfx::Image::filled(width, height, colours[(i / fps) % colours.size()]));
    }
    return media::writeVideo(file, frames, fps);
}

// Red on the left, blue on the right.
inline gfx::ImageRef halves(int w, int h) {
    auto ctx = gfx::BitmapContext::makePixels(w, h);
    ctx->setFillColor(secondColours()[0]);
    ctx->fillRect({0, 0, w / 2.0, static_cast<double>(h)});
    ctx->setFillColor(secondColours()[2]);
    ctx->fillRect({w / 2.0, 0, w / 2.0, static_cast<double>(h)});
    return ctx->makeImage();
}

// A video of width × height pixels turned by `rotation` degrees clockwise, and the size of its
// still within the box.
struct TurnedVideo {
    int width, height, rotation;
    int shownWidth, shownHeight;
};

// Where a still of `halves` shows the picture's left (red) and right (blue) sides, once turned
// clockwise by `rotation` degrees: the colours there.
inline std::pair<gfx::Color, gfx::Color> redAndBlueSides(const gfx::Image& still, int rotation) {
    const int w = still.width(), h = still.height();
    switch (rotation) {
        case 90:
            return {still.color(w / 2, h / 8), still.color(w / 2, h * 7 / 8)};
        case 180:
            return {still.color(w * 7 / 8, h / 2), still.color(w / 8, h / 2)};
        case 270:
            return {still.color(w / 2, h * 7 / 8), still.color(w / 2, h / 8)};
        default:
            return {still.color(w / 8, h / 2), still.color(w * 7 / 8, h / 2)};
    }
}

// How far apart two colours lie (sum of the channel differences).
inline double colourDistance(const gfx::Color& a, const gfx::Color& b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

}  // namespace testing_support
