/*
 * Renders a decoration at evenly spaced moments and stacks the pictures into one PNG. run checks
 * the pixel sides, has scene build a layer tree around an empty host, lets the decoration engine
 * fill that host, then sets the host's clock by hand for each frame. The flags behind clear and
 * pill are read during the call, so they have to be set before run.
 */
#include "main/dev/DecorFilm.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "main/decor/Decor.h"
#include "main/decor/DecorPack.h"
#include "main/dev/DevFiles.h"
#include "main/dev/DevSizes.h"
#include "main/infra/Log.h"
#include "main/sensing/NumberText.h"
#include "platform/base/Clock.h"
#include "platform/gfx/BitmapContext.h"
#include "platform/layers/GradientLayer.h"
#include "platform/layers/Renderer.h"
#include "platform/layers/ShapeLayer.h"

namespace tessaline::DecorFilm {

namespace {

struct Look {
    gfx::Color backdrop, left, right;
};

Look look(bool light) {
    if (light)
        return {gfx::Color::rgba(0.93, 0.93, 0.95), gfx::Color::rgba(0.97, 0.95, 0.97),
                gfx::Color::rgba(0.99, 0.93, 0.90)};
    return {gfx::Color::rgba(0.11, 0.12, 0.17), gfx::Color::rgba(0.36, 0.30, 0.62),
            gfx::Color::rgba(0.62, 0.32, 0.56)};
}

// The root: backdrop, the sample bar (unless clear) and the host the decoration goes into.
layers::LayerRef scene(const Shot& shot, std::optional<double> radius,
                       const layers::LayerRef& host) {
    // The y axis points up: the hanging room takes 0 to low and the bar sits above it. A bar of 37
    // gives low 32 and a height of 69.
    const double low = drop(shot.bar);
    const double height = shot.bar + low;
    const Look colours = look(shot.light);
    auto root = std::make_shared<layers::Layer>();
    root->setFrame({0, 0, shot.width, height});
    if (!clear()) {
        root->setBackgroundColor(colours.backdrop);
        auto bar = std::make_shared<layers::GradientLayer>();
        bar->setFrame({0, low, shot.width, shot.bar});
        bar->setStartPoint({0, 0.5});
        bar->setEndPoint({1, 0.5});
        bar->setColors({colours.left, colours.right});
        if (radius) {
            auto mask = std::make_shared<layers::ShapeLayer>();
            mask->setFrame({0, 0, shot.width, shot.bar});
            // The rectangle reaches 42 points past the bar's upper edge, so its upper corners fall
            // outside the bar and only the lower two show as rounded.
            mask->setPath(gfx::Path::roundedRect({6, 2, shot.width - 12, shot.bar + 40}, *radius));
            mask->setFillColor(gfx::Color::rgba(0, 0, 0));
            bar->setMask(mask);
        }
        root->addSublayer(bar);
    }
    host->setFrame({0, 0, shot.width, height});
    root->addSublayer(host);
    return root;
}

}  // namespace

bool& clear() {
    static bool flag = false;
    return flag;
}

bool& pill() {
    static bool flag = false;
    return flag;
}

double drop(double bar) {
    // A bar of 24 gives ceil(20.4) = 21; bars of 18 or less get the floor of 16.
    return std::max(std::ceil(0.85 * bar), 16.0);
}

double pillRadius(double bar) {
    // A bar of 20 gives 9; from 26 upwards the cap of 12 holds.
    return std::min((bar - 2) * 0.5, 12.0);
}

void run(BarDecor kind, const Shot& shot, const std::filesystem::path& file) {
    if (shot.frames <= 0) return;
    const double height = shot.bar + drop(shot.bar);
    // Each check runs only when the one before it passed, and no layer or bitmap is made until all
    // three have.
    const auto w = DevSizes::taken("decorFilm", DevSizes::side(shot.width, shot.scale));
    const auto hf = w ? DevSizes::taken("decorFilm", DevSizes::side(height, shot.scale)) : std::nullopt;
    const auto tall = hf ? DevSizes::taken("decorFilm", DevSizes::stacked(shot.frames, *hf)) : std::nullopt;
    if (!tall) return;
    const std::optional<double> radius =
        pill() ? std::optional<double>(pillRadius(shot.bar)) : std::nullopt;
    auto host = std::make_shared<layers::Layer>();
    const layers::LayerRef root = scene(shot, radius, host);
    const double low = drop(shot.bar);
    (void)Decor::build(kind, host, shot.width, low + 0.5, low, shot.scale, std::nullopt, radius);
    host->setKeyedValue("decorGen", -1.0);  // a later retry of the build finds nothing to do
    const double now = base::mediaTime();
    // Read before the loop stops the host's clock; the frames count from this moment.
    const double t0 = host->localTime(now);
    auto picture = gfx::BitmapContext::makePixels(*w, *tall);
    for (int k = 0; picture && k < shot.frames; ++k) {
        host->setSpeed(0);
        // With speed 0 the offset alone sets the host's time. With the default shot, frame 3 shows
        // t0 + 0 + 3 × 0.5, 1.5 seconds in.
        host->setTimeOffset(t0 + shot.start + k * shot.every);
        auto frame = gfx::BitmapContext::makePixels(*w, *hf, shot.scale);
        // A frame that cannot be made leaves its place in the strip empty, and the others keep
        // theirs.
        if (!frame) continue;
        layers::Renderer::render(*root, *frame, {.mediaTime = now, .animations = true});
        const gfx::ImageRef image = frame->makeImage();
        // Frame 0 gets the largest y to be at the top: with 8 frames of 138 pixels it lands at 966
        // and frame 7 at 0.
        if (image) picture->drawImage(*image, {0, double((shot.frames - 1 - k) * *hf), double(*w), double(*hf)});
    }
    const gfx::ImageRef film = picture ? picture->makeImage() : nullptr;
    // The cleanup comes before the exit for a missing film, so it also happens when no picture
    // could be made.
    root->removeAllSublayers();
    DecorPack::release(std::string(kind.rawValue()));
    if (!film) return;
    const std::string name = std::string(kind.rawValue());
    if (const base::Status written = DevFiles::writePNG(file, *film); !written) {
        Log::write("decor film " + name + " not written: " + written.error());
        return;
    }
    Log::write("decor film " + name + ": " + std::to_string(shot.frames) + " frames every " +
               decimalText(shot.every) + " s → " + file.filename().string());
}

}  // namespace tessaline::DecorFilm
