// Thumbnails of the decoration kinds, and the notch questions the stage and the interface ask.
#include <charconv>
#include <memory>
#include <string>

#include "main/decor/Decor.h"
#include "main/decor/DecorPack.h"
#include "main/sensing/DevSim.h"
#include "platform/layers/GradientLayer.h"
#include "platform/layers/Renderer.h"

namespace tessaline::Decor {
namespace {

std::map<std::string, gfx::ImageRef>& cache() {
    static std::map<std::string, gfx::ImageRef> thumbnails;
    return thumbnails;
}

// The shortest text that reads back as the same double; whole numbers end in ".0".
std::string shortest(double value) {
    // 64 characters hold the shortest form of a double, so the error code needs no check.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    // The letters keep exponents, "inf" and "nan" as they are: 36 becomes "36.0", while 1.5 and
    // 1e+20 stay unchanged.
    if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
    return text;
}

layers::LayerRef mockBar(double w, double h) {
    const double barH = 0.36 * h;
    auto root = std::make_shared<layers::Layer>();
    root->setFrame({0, 0, w, h});
    auto background = std::make_shared<layers::GradientLayer>();
    background->setFrame({0, 0, w, h});
    background->setColors({gfx::Color::rgba(0.16, 0.17, 0.24), gfx::Color::rgba(0.09, 0.10, 0.14)});
    root->addSublayer(background);
    auto bar = std::make_shared<layers::GradientLayer>();
    bar->setFrame({0, h - barH, w, barH});
    bar->setStartPoint({0, 0.5});
    bar->setEndPoint({1, 0.5});
    bar->setColors({gfx::Color::rgba(0.36, 0.30, 0.62), gfx::Color::rgba(0.62, 0.32, 0.56)});
    root->addSublayer(bar);
    return root;
}

}  // namespace

std::string thumbnailKey(BarDecor kind, gfx::Size size, double scale) {
    return std::string(kind.rawValue()) + "|" + shortest(size.width) + "x" +
           shortest(size.height) + "|" + shortest(scale);
}

const std::map<std::string, gfx::ImageRef>& thumbCache() { return cache(); }

gfx::ImageRef thumbnail(BarDecor kind, gfx::Size size, double scale) {
    const std::string key = thumbnailKey(kind, size, scale);
    // A hit returns before a layer is built or a pack is loaded.
    if (auto found = cache().find(key); found != cache().end()) return found->second;
    const double w = size.width;
    const double h = size.height;
    // What the mock bar leaves free below it: with h = 50 the bar takes 18, so hang is 32 and the
    // build gets 32.5 and 32.
    const double hang = h - 0.36 * h;
    layers::LayerRef root = mockBar(w, h);
    auto host = std::make_shared<layers::Layer>();
    host->setFrame({0, 0, w, h});
    root->addSublayer(host);
    const bool ok = build(kind, host, w, hang + 0.5, hang, scale, std::nullopt, std::nullopt);
    host->setKeyedValue("decorGen", -1.0);  // a retry of a failed build finds nothing to do
    // Rendered at media time 0 with animations off, which gives a still picture.
    gfx::ImageRef image =
        layers::Renderer::renderImage(*root, scale, {.mediaTime = 0, .animations = false});
    // The image of a failed build is returned but not kept, so the next call with this key builds
    // again.
    if (image && ok) cache()[key] = image;
    root->removeAllSublayers();
    DecorPack::release(std::string(kind.rawValue()));
    return image;
}

std::optional<NotchHug> hugSpec(std::optional<BarGeometry::Range> notch, bool on, double barH,
                                double hang, const desk::Screen& screen) {
    // A notch exactly 40 wide still gets no hug; it has to be wider.
    if (!notch || !on || notch->upper - notch->lower <= 40) return std::nullopt;
    const double inset = screen.safeAreaTop;
    // The screen's inset counts as the notch's depth only between 1 and barH; otherwise the whole
    // bar height does. With barH 37, hang 20 and inset 32, top is 57 and bottom 25; with inset 0,
    // bottom is 20, the hang itself.
    const double depth = inset > 1 && inset < barH ? inset : barH;
    const double top = barH + hang;
    return NotchHug{.x0 = notch->lower,
                    .x1 = notch->upper,
                    .bottom = top - depth,
                    .top = top,
                    .radius = 8,
                    .drawNotch = false,
                    .flashAt = std::nullopt};
}

// A simulated notch width answers first; otherwise one screen with auxiliary areas on both sides
// of its top is enough.
bool hasNotch() {
    if (DevSim::notchWidth()) return true;
    for (const desk::Screen& screen : desk::screens())
        if (screen.auxiliaryTopLeftArea && screen.auxiliaryTopRightArea) return true;
    return false;
}

void resetForTesting() {
    cache().clear();
    setDevNotch(std::nullopt);
}

}  // namespace tessaline::Decor
