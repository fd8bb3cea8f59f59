/*
 * Blends colours along a palette loop and builds palettes from pictures. A picture is drawn into a
 * small bitmap, its pixels are gathered into twelve hue bins weighted by brightness and
 * saturation, and the heaviest bins become the result. When no bin is heavy enough, shades of the
 * average dull pixel are returned instead. No state is kept between calls.
 */
#include "main/model/Palette.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/gfx/BitmapContext.h"

namespace tessaline {

RGB Palette::sample(std::span<const RGB> colors, double t) {
    if (colors.empty()) return RGB::black;
    if (colors.size() == 1) return colors.front();
    // A NaN or infinite position would reach the index as an undefined integer conversion.
    if (!std::isfinite(t)) t = 0;
    const std::size_t n = colors.size();
    double u = t - std::trunc(t);
    // trunc cuts toward zero, so t = -0.25 leaves u = -0.25, which becomes 0.75 on the loop.
    if (u < 0) u += 1;
    const double x = static_cast<double>(n) * u;
    // A tiny negative t can round to u = 1, making x equal to n; the cap keeps the index valid.
    const std::size_t i = std::min(n - 1, static_cast<std::size_t>(x));
    const std::size_t j = (i + 1) % n;
    const double w = x - static_cast<double>(i);
    // Smoothstep easing: w = 0.25 gives s = 0.15625, so the blend flattens near each colour.
    const double s = std::clamp((3 - 2 * w) * w * w, 0.0, 1.0);
    const RGB& a = colors[i];
    const RGB& b = colors[j];
    return {a.r + (b.r - a.r) * s, a.g + (b.g - a.g) * s, a.b + (b.b - a.b) * s};
}

namespace {

struct HueBin {
    double r = 0;
    double g = 0;
    double b = 0;
    double weight = 0;
    int hue = 0;
};

RGB darker(const RGB& c) {
    return c.mix(RGB::black, 0.35);
}

}  // namespace

std::vector<RGB> Palette::strongest(std::span<const std::uint8_t> rgba) {
    std::array<HueBin, 12> bins{};
    for (int i = 0; i < 12; ++i) bins[static_cast<std::size_t>(i)].hue = i;
    double dullR = 0, dullG = 0, dullB = 0;
    int dullCount = 0;

    for (std::size_t p = 0; p + 3 < rgba.size(); p += 4) {
        const RGB c{rgba[p] / 255.0, rgba[p + 1] / 255.0, rgba[p + 2] / 255.0};
        const HSV hsv = c.hsv();
        const double mx = hsv.v;
        const double s = hsv.s;
        // Grey, dark and washed-out pixels say nothing about hue.
        if (mx == 0 || mx < 0.12 || s < 0.2) {
            dullR += c.r;
            dullG += c.g;
            dullB += c.b;
            ++dullCount;
            continue;
        }
        // Hue 0.5 lands in bin 6; the cap keeps a hue that rounds to 1.0 in bin 11.
        HueBin& bin = bins[std::min<std::size_t>(11, static_cast<std::size_t>(hsv.h * 12))];
        const double w = (mx + 0.4) * s;
        bin.r += c.r * w;
        bin.g += c.g * w;
        bin.b += c.b * w;
        bin.weight += w;
    }

    std::vector<HueBin> kept;
    for (const HueBin& bin : bins) {
        // One fully vivid pixel weighs 1.4 and passes alone. The limit also keeps the later
        // division by weight away from zero.
        if (bin.weight > 0.5) kept.push_back(bin);
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const HueBin& a, const HueBin& b) { return a.weight > b.weight; });

    std::vector<RGB> result;
    for (std::size_t i = 0; i < std::min<std::size_t>(3, kept.size()); ++i) {
        const HueBin& bin = kept[i];
        const HSV hsv = RGB{bin.r / bin.weight, bin.g / bin.weight, bin.b / bin.weight}.hsv();
        result.push_back(RGB::fromHSV(hsv.h, std::min(1.0, hsv.s * 1.15), hsv.v));
    }
    if (result.empty()) {
        // With no dull pixels the sums are 0, so dividing by 1 yields black rather than NaN.
        const double n = std::max(1, dullCount);
        const RGB average{dullR / n, dullG / n, dullB / n};
        return {average.mix(RGB::black, 0.35), average, average.mix(RGB::white, 0.25)};
    }
    // Taken before the padding changes the size: one colour A becomes A, darker A, still darker A.
    const bool single = result.size() == 1;
    if (result.size() < 3) result.push_back(darker(result.back()));
    if (single) result.push_back(darker(result.back()));
    return result;
}

std::vector<RGB> Palette::extract(const gfx::ImageRef& image) {
    if (!image) return {};
    auto context = gfx::BitmapContext::makePixels(kSampleSide, kSampleSide);
    if (!context) return {};
    context->setInterpolation(gfx::Interpolation::Medium);
    // Squeezed to fill: the aspect ratio does not matter to a colour census.
    context->drawImage(*image, context->bounds());
    const auto pixels = context->makeImage();
    if (!pixels) return {};
    return strongest(pixels->rgbaBytes());
}

}  // namespace tessaline
