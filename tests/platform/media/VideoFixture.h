// Short videos the tests write themselves: one solid colour per second.
#pragma once

#include <filesystem>
#include <vector>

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

// How far apart two colours lie (sum of the channel differences).
inline double colourDistance(const gfx::Color& a, const gfx::Color& b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

}  // namespace testing_support
