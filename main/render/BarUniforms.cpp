#include "main/render/BarUniforms.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "main/model/OKLab.h"
#include "main/model/RenderStyle.h"

namespace tessaline {

namespace {

Float4 rgba(const RGB& c) {
    return {static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b), 1};
}

}  // namespace

void BarUniforms::setColor(int index, const RGB& color) {
    Float4* lanes[] = {&c0, &c1, &c2, &c3, &c4};
    Float4& lane = index >= 0 && index < 5 ? *lanes[index] : c5;
    lane = rgba(color);
}

int BarUniforms::setColors(const std::vector<RGB>& colors) {
    const int count = static_cast<int>(std::min<size_t>(colors.size(), 6));
    for (int i = 0; i < count; ++i) setColor(i, colors[static_cast<size_t>(i)]);
    return count;
}

int effectBits(const EffectSet& effects) {
    int bits = 0;
    for (const Effect& effect : effects) bits |= effect.bit();
    return bits;
}

int barLayers(const BarUniforms& u) {
    const int shape = static_cast<int>(u.style.z);
    int layers = static_cast<int>(u.style.y) & 62;
    if (shape == 1 || shape == 3) layers |= BarLayer::capsule;
    if (shape == 2) layers = BarLayer::line;  // the line draws no scene and no layers
    if (u.tr.x >= 0) layers |= BarLayer::crossFade;
    if (shape == 2) return layers;
    if (u.prog.x >= 0 || u.prog.z > 0) layers |= BarLayer::progress;
    if (u.fest.x > 0.5f || u.fest.y >= 0) layers |= BarLayer::festive;
    if (u.dlx.x >= 2) layers |= BarLayer::lightRamp;
    if (u.prog.w > 0.5f || u.misc.w > 0.5f) layers |= BarLayer::tone;
    if (u.zones.z > 0) layers |= BarLayer::veil;
    // The packed tint keeps its chroma in thousandths above the hue: below 1000 it has none.
    if (u.fest.w >= 1000) layers |= BarLayer::dayTint;
    return layers;
}

int clipReach(int targetHeight, int maxViewport) {
    if (targetHeight < 1) return 0;
    return std::clamp((maxViewport / targetHeight - 1) / 2, 0, kClipReach);
}

int barVertices(int style, int layers, const BarUniforms& u) {
    const auto is = [style](RenderStyle::Case c) { return style == RenderStyle(c).index(); };
    const bool plainCity = is(RenderStyle::city) || is(RenderStyle::nightCity) ||
                           is(RenderStyle::rainCity);
    const bool aquarium = is(RenderStyle::aquarium);
    if ((!plainCity && !aquarium) || (layers & (BarLayer::line | BarLayer::art)) != 0)
        return kBarVertices;
    // The scene's size in points as the shader takes it (sceneFrame), within what a target
    // can be, and its art pixel (cityFrame).
    const float scale = std::max(u.res.z, 0.0001f);
    float w = std::clamp(u.res.x / scale, 1.0f, 65536.0f);
    float h = std::clamp(u.res.y / scale, 1.0f, 65536.0f);
    if ((layers & BarLayer::capsule) != 0) {
        w = std::max(w - 10, 1.0f);
        h = std::max(h - 5, 1.0f);
    }
    const auto cells = [w](float width) { return static_cast<int>(std::floor(w / width)) + 1; };
    // The aquarium: a fish's cell (70 pt) in each of three lanes, one more a lane as the lanes
    // swim.
    if (aquarium) return kBarVertices + 6 * (3 * (cells(70) + 1) + 2);
    const float px = std::max(1.0f, std::floor(h / 15 + 0.5f));
    // Two building slots in each 14 px cell of the near row (shifted by 2 px), a star in each
    // 14 pt cell.
    const int slots = 2 * (static_cast<int>(std::floor((w + 2 * px) / (14 * px))) + 1);
    const int stars = cells(14);
    return kBarVertices + 6 * (slots + stars + 2);
}

std::vector<RGB> shownPalette(const std::vector<RGB>& palette) {
    if (palette.empty()) return {RGB::black};
    return palette;
}

void BarUniforms::setLightRamp(const std::optional<LightRamp>& ramp) {
    if (!ramp || ramp->stops.size() < 2) {
        dlx = {};
        return;
    }
    const size_t used = std::min<size_t>(ramp->stops.size(), 4);
    std::array<Float4*, 4> lanes{&dl0, &dl1, &dl2, &dl3};
    for (size_t i = 0; i < lanes.size(); ++i) {
        const LightRamp::Stop& stop = ramp->stops[std::min(i, used - 1)];
        const OKLab lab = OKLab::from(stop.color);
        *lanes[i] = {static_cast<float>(lab.L), static_cast<float>(lab.a),
                     static_cast<float>(lab.b), static_cast<float>(stop.at)};
    }
    dlx = {static_cast<float>(used), static_cast<float>(ramp->keep), 0, 0};
}

}  // namespace tessaline
