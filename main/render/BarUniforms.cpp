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

namespace {

// A click ripple or a notification wave lays light on the bar: a ripple until it has grown to
// 182 pt (1.3 s), a wave for 2 s (the shader's reactFrame). Ages below zero are none.
bool reactShows(const BarUniforms& u) {
    const auto live = [](float age, float lifetime) { return age >= 0 && age < lifetime; };
    return live(u.rip0.y, 1.3f) || live(u.rip0.w, 1.3f) || live(u.rip1.y, 1.3f) ||
           live(u.rip1.w, 1.3f) || live(u.ev.x, 2) || live(u.mouse.z, 2);
}

}  // namespace

int barLayers(const BarUniforms& u) {
    const int shape = static_cast<int>(u.style.z);
    int layers = static_cast<int>(u.style.y) & 62;
    // The react effect adds nothing while no ripple or wave runs: its code is left out then.
    if (!reactShows(u)) layers &= ~BarLayer::react;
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

bool hasBarItems(int style, int layers) {
    if ((layers & (BarLayer::line | BarLayer::art | BarLayer::items)) != 0) return false;
    using enum RenderStyle::Case;
    // The night family, less the pixel style among them (the shader's NIGHT_SHOTS), the plain
    // city styles (CITY_QUADS), the sunset family (SUNSET_ITEMS), the 3D aurora, the synthwave
    // (whose items pass draws the ground), and the aquarium, underwater and the pond
    // (WAVE_QUADS).
    static constexpr RenderStyle::Case kWithItems[] = {
        starfield, moon,     fogForest, rainForest, castles,   comets,    todValley,
        todWindow, todDial,  orbit,     fjord,      jellyfish, city,      nightCity,
        rainCity,  sunsetSea, beach,    miami,      goldenSunset, calmSea, aurora3d, synthwave,
        aquarium,  underwater, pond};
    return std::any_of(std::begin(kWithItems), std::end(kWithItems),
                       [style](RenderStyle::Case c) { return RenderStyle(c).index() == style; });
}

namespace {

// The scene's size in points as the shader takes it (sceneFrame), within what a target can
// be, and the target's left edge in the scene's points (the capsule's scene stands 5 pt in).
struct SceneSize {
    float bar, w, h, left;
};
SceneSize sceneSize(int layers, const BarUniforms& u) {
    const float scale = std::max(u.res.z, 0.0001f);
    const float bar = std::clamp(u.res.x / scale, 1.0f, 65536.0f);
    const float h = std::clamp(u.res.y / scale, 1.0f, 65536.0f);
    if ((layers & BarLayer::capsule) == 0) return {.bar = bar, .w = bar, .h = h, .left = 0};
    return {.bar = bar, .w = std::max(bar - 10, 1.0f), .h = std::max(h - 5, 1.0f), .left = -5};
}

// The plain city styles' building slots across the target: two in each 14 px cell of the
// near row (shifted by 2 px), at their art pixel px (the shader's cityFrame).
int citySlots(const SceneSize& s) {
    const float px = std::max(1.0f, std::floor(s.h / 15 + 0.5f));
    const auto cell = [&](float x) {
        return static_cast<int>(std::floor((x + 2 * px) / (14 * px)));
    };
    return 2 * (cell(s.left + s.bar) - cell(s.left) + 1);
}

}  // namespace

int barItemVertices(int style, int layers, const BarUniforms& u) {
    if (!hasBarItems(style, layers)) return 0;
    const auto is = [style](RenderStyle::Case c) { return style == RenderStyle(c).index(); };
    const auto [bar, w, h, left] = sceneSize(layers, u);
    const auto cells = [w = w](float size) {  // a copy: clang 14 captures no structured binding
        return static_cast<int>(std::floor(w / size)) + 1;
    };
    // The plain city styles: three pieces of the aircraft and ten of the moon, then in turn a
    // quad for the star of each 14 pt cell, two to spare, and one for the mast of each
    // building slot, as many pairs as the more of them need.
    if (is(RenderStyle::city) || is(RenderStyle::nightCity) || is(RenderStyle::rainCity))
        return 6 * (3 + 10 + 2 * std::max(cells(14) + 2, citySlots(sceneSize(layers, u))));
    // The aquarium: a fish's cell (70 pt) in each of three lanes, one more a lane as the lanes
    // swim, then a bubble's column (9 pt) each (the shader's waveQuad).
    if (is(RenderStyle::aquarium)) return 6 * (3 * (cells(70) + 1) + cells(9) + 2);
    // Underwater: a quad for the bubble of each 11 pt column.
    if (is(RenderStyle::underwater)) return 6 * cells(11);
    // The pond: a quad for the lily pad of each 90 pt cell, from the one left of the scene, as
    // the pads drift; one to spare.
    if (is(RenderStyle::pond)) return 6 * (cells(90) + 2);
    const bool palms = is(RenderStyle::beach) || is(RenderStyle::miami);
    if (palms || is(RenderStyle::sunsetSea) || is(RenderStyle::goldenSunset) ||
        is(RenderStyle::calmSea)) {
        // Six glint cells in each row of two points from the horizon (half the height on the
        // beach, 0.62 of it elsewhere) down, a row to spare, as the shader counts them; the
        // sun's disc and six slits; twelve pieces a 220 pt palm cell (its trunk, eleven
        // wedges of its crown), a cell to spare; the boat's hull and sail; and a row's six to
        // spare.
        const float horizon = std::floor((is(RenderStyle::beach) ? 0.5f : 0.62f) * h + 0.5f);
        const int rows = static_cast<int>(std::floor((h - horizon) * 0.5f + 0.125f)) + 2;
        const int palmQuads = palms ? 12 * (cells(220) + 1) : 0;
        return 6 * (6 * rows + 7 + palmQuads + 2 + 6);
    }
    // The 3D aurora: a triangle for the star of each 10 pt cell of the scene.
    if (is(RenderStyle::aurora3d)) return 3 * cells(10);
    // The synthwave: the lower pieces of its strips.
    if (is(RenderStyle::synthwave)) return kBarVertices;
    // The night scenes: sixteen quads for the shooting star's pieces, the comets' six pieces
    // each, then a triangle for the star of each 9 pt cell of the scene, two to spare.
    return 16 * 6 + (is(RenderStyle::comets) ? 3 * 6 * 6 : 0) + 3 * (cells(9) + 2);
}

int barVertices(int style, int layers, const BarUniforms& u) {
    if ((layers & BarLayer::items) != 0)
        return barItemVertices(style, layers & ~BarLayer::items, u);
    const auto is = [style](RenderStyle::Case c) { return style == RenderStyle(c).index(); };
    // The lava: three pieces to a strip, drawn instead of it (see the shader's lavaPiece).
    if (is(RenderStyle::lava) && (layers & BarLayer::line) == 0) return 4 * kBarVertices;
    if ((layers & (BarLayer::line | BarLayer::art)) != 0) return kBarVertices;
    // The equaliser and eqSparks: a quad per bar (see the shader's eqQuad).
    if (is(RenderStyle::equalizer) || is(RenderStyle::eqSparks)) return kBarVertices + 6 * 36;
    // The jellyfish: a piece for each jellyfish's cell of 80 pt across the target, one to
    // spare at each end, drawn in place of the strips (see the shader's jellyPiece); under the
    // glow line the strips.
    if (is(RenderStyle::jellyfish) && (layers & Effect(Effect::glow).bit()) == 0) {
        const float pt = std::max(u.res.x, 0.0f) / std::max(u.res.z, 0.0001f);
        return kBarVertices + 6 * (static_cast<int>(std::floor(std::min(pt, 65536.0f) / 80)) + 2);
    }
    // The firefly forest: a piece for each stretch of 12 pt across the target, one to spare
    // at each end, drawn in place of the strips (see the shader's fireflyPiece).
    if (is(RenderStyle::fireflies)) {
        const float pt = std::max(u.res.x, 0.0f) / std::max(u.res.z, 0.0001f);
        return kBarVertices + 6 * (static_cast<int>(std::floor(std::min(pt, 65536.0f) / 12)) + 2);
    }
    const bool plainCity = is(RenderStyle::city) || is(RenderStyle::nightCity) ||
                           is(RenderStyle::rainCity);
    const bool comet = is(RenderStyle::comet);
    const bool peaks = is(RenderStyle::eqPeaks);
    if (!(plainCity || comet || peaks)) return kBarVertices;
    const auto [bar, w, h, left] = sceneSize(layers, u);
    const auto cells = [w = w](float size) {  // a copy: clang 14 captures no structured binding
        return static_cast<int>(std::floor(w / size)) + 1;
    };
    // The peaks: a piece for each 40 pt cell across the target, drawn instead of the strips
    // (see peaksPiece).
    if (peaks)
        return kBarVertices +
               6 * (static_cast<int>(std::floor((left + bar) / 40)) -
                    static_cast<int>(std::floor(left / 40)) + 1);
    // The comet: a quad for each 30 pt star cell and 50 slices of its tail (see cometQuad).
    if (comet) return kBarVertices + 6 * (cells(30) + 50);
    // The city's columns: one for each building slot across the target, two to spare.
    return kBarVertices + 6 * (citySlots(sceneSize(layers, u)) + 2);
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
