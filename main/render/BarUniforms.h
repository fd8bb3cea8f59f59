// BarUniforms: the whole interface between the program and the bar's fragment shader. One value
// is filled per draw and copied byte for byte into the uniform buffer, so its layout is a
// contract with the shader's `uniform BarUniforms { vec4 f[26]; }` block: 26 lanes of four
// floats, 416 bytes, no padding (the same under std140).
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "main/model/Effect.h"
#include "main/model/LightRamp.h"
#include "main/model/RGB.h"

namespace tessaline {

struct alignas(16) Float4 {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 0;

    friend bool operator==(const Float4&, const Float4&) = default;
};

struct BarUniforms {
    Float4 time;     // animation time, media clock, speed, clip reach (clipReach)
    Float4 res;      // drawable width px, height px, pixels per point, opacity
    Float4 style;    // scene number, effect bits, shape code, light text
    Float4 zones;    // menu end pt, status start pt, veil strength, veil dark
    Float4 notch;    // notch start pt or −1, notch end pt or −1, notch present, hero x pt
    Float4 islands;  // left island start, end, right island start, end (pt)
    Float4 mouse;    // cursor x pt, cursor presence, second wave age or −1, glass on
    Float4 prog;     // progress or −1, shimmer, flash, night
    Float4 rip0{-1, -1, -1, -1};  // ripples 1 and 2: x pt, age s
    Float4 rip1{-1, -1, -1, -1};  // ripples 3 and 4
    Float4 c0;                    // palette colours: r, g, b, 1
    Float4 c1;
    Float4 c2;
    Float4 c3;
    Float4 c4;
    Float4 c5;
    Float4 misc;                // colour count, reduce motion, slow counter, contrast
    Float4 ev{-1, -1, -1, -1};  // first wave age or −1, view width − 4, 1, left text light
    Float4 tr{-1, 0, 0, 0};     // cross-fade progress or −1, energy, tempo, beat phase word
    Float4 day{0.5f, 0, 0, 0};  // time of day, sunrise, sunset, moon phase
    Float4 fest{0, -1, 0, 0};   // festive, fireworks age or −1, festive ramp, day hue
    Float4 dl0;                 // light-ramp stops: OKLab L, a, b, position
    Float4 dl1;
    Float4 dl2;
    Float4 dl3;
    Float4 dlx;  // stop count, keep, 0, 0

    // Index 0…4 writes c0…c4; any other index, negative ones too, writes c5.
    void setColor(int index, const RGB& color);

    // Packs up to the first four stops as OKLab colours, the last stop repeated to fill four;
    // a ramp of fewer than two stops (or none) clears only the count lane.
    void setLightRamp(const std::optional<LightRamp>& ramp);

    // Writes the first min(n, 6) colours into c0…; the lanes above keep their values. Returns
    // the number written.
    int setColors(const std::vector<RGB>& colors);

    friend bool operator==(const BarUniforms&, const BarUniforms&) = default;
};

// The vertices of one draw of the bar: the shader lays out 32 column strips of two triangles
// each and works out what depends on the column alone at the strips' edges.
inline constexpr int kBarVertices = 32 * 6;

// The rows of a style's column profile: values that depend on the device column alone, worked
// out once a frame by the style's art pass into a texture as wide as the target (the shader's
// COLUMN_PROFILE styles), which the bar's pass reads at each pixel's column.
inline constexpr int kProfileRows = 4;

// How far, in target heights above and below the target, a bar pass's viewport reaches, so
// that the column strips, which run that far beyond the target, are never clipped: a software
// rasteriser without a guard band cuts clipped triangles into fans whose new edges cross the
// picture, and every 4 × 4 block such an edge crosses is shaded once per triangle. The
// viewport (2·reach + 1) target heights tall must fit `maxViewport`; 0 for a target of no
// height.
inline constexpr int kClipReach = 64;
int clipReach(int targetHeight, int maxViewport);

// The bitwise or of the effects' bits, as the style lane carries it.
int effectBits(const EffectSet& effects);

// The optional parts of the bar's shader a block needs, as the `LAYERS` bits its pipeline is
// compiled with. The effects keep their own bits (sparkles 2, sheen 4, rim 8, glow 16,
// react 32, this one only while a click ripple or a notification wave shows); the others
// follow.
namespace BarLayer {
inline constexpr int capsule = 1;       // pill or islands: drawn inside capsules
inline constexpr int react = 32;        // the react effect, while a ripple or a wave runs
inline constexpr int line = 64;         // the line shape
inline constexpr int progress = 128;    // a progress strip or a flash
inline constexpr int festive = 256;     // the New Year garland or fireworks
inline constexpr int lightRamp = 512;   // a light ramp of two stops or more
inline constexpr int crossFade = 1024;  // the previous look is blended in
inline constexpr int tone = 2048;       // night or increased contrast
inline constexpr int veil = 4096;       // the text veil
inline constexpr int dayTint = 8192;    // a theme's day tint (of some chroma)
// Not a layer: the pass that draws a pixel style's art, one texel per art pixel, which the
// style's pipeline then reads (see BarEngine::encodeBar).
inline constexpr int art = 16384;
// Not a layer: the pass that draws a style's small passing items over the bar once its strips
// are drawn, each as pieces of its own whose pixels are shaded with the item and the scene
// under it, so that the strips need no code for the item at all (see BarEngine::encodeBar).
inline constexpr int items = 32768;
}  // namespace BarLayer
int barLayers(const BarUniforms& u);

// The vertices the pipeline of scene `style` with `layers` draws for block `u`: the column
// strips (kBarVertices), and after them: for the plain city styles (city, nightCity, rainCity)
// a quad for each building of the skyline's near row across the target, which the shader
// draws the skyline's columns in (see its cityQuad); for the comet a quad for each star cell
// and slices of its tail (cometQuad); for the equaliser and eqSparks one for each of the 36
// bars (eqQuad). The lava draws three pieces for each strip in its place (lavaPiece), eqPeaks a
// piece for each 40 pt cell across the target in the strips' place (peaksPiece), the firefly
// forest a piece for each 12 pt stretch of its back row of pines, the fog and rain forests one
// for each 11 pt stretch (piecePines), the jellyfish one for each 80 pt cell but under the glow
// line (jellyPiece). A few to spare: the shader drops those it has no use for.
// With BarLayer::items: the vertices of the style's items pass (barItemVertices).
int barVertices(int style, int layers, const BarUniforms& u);

// Whether the pipeline of scene `style` with `layers` is followed by an items pass: the night
// scenes drawn per device pixel draw their stars and shooting star there (the comets their
// comets too), the plain city styles their aircraft, moon, masts and stars, the sunset styles
// their glints, sun, palms and boat, the 3D aurora its stars, the synthwave the lower pieces of
// its strips, the aquarium its fish and bubbles, underwater its bubbles and the pond its lily
// pads.
bool hasBarItems(int style, int layers);
// The vertices of that items pass (without the items bit in `layers`), 0 without one. The
// night scenes: sixteen quads for the pieces of the shooting star's trail and head, one for
// each column strip it crosses (the shader's shotPiece), for the comets six quads for the
// pieces of each comet (cometPiece), then a triangle for the star of each 9 pt cell of the
// scene (starTriangle). The plain city styles: three quads for the pieces of the aircraft and
// ten for the moon's, one for each building of the near row under it, then pairs of quads, one
// for the star of each 14 pt cell and one for the mast of each building slot of the near row
// (cityQuad). The sunset styles: a quad for each glint cell, the sun's disc and slits, twelve
// for the pieces of each palm cell's palm and two for the boat (sunsetQuad). The 3D aurora: a
// triangle for the star of each 10 pt cell (auroraStar). The synthwave: its strips again, drawn
// from the cut row down (synthPiece). The aquarium: a quad for each cell a fish may swim in,
// then one for each column a bubble may rise in; underwater one for each column a bubble may
// rise in; the pond one for each cell a lily pad may float in (waveQuad). A few to spare.
int barItemVertices(int style, int layers, const BarUniforms& u);

// The colours a scene is drawn with: its palette, or one black colour when it has none.
std::vector<RGB> shownPalette(const std::vector<RGB>& palette);

static_assert(sizeof(Float4) == 16);
static_assert(sizeof(BarUniforms) == 416);
static_assert(offsetof(BarUniforms, time) == 0);
static_assert(offsetof(BarUniforms, res) == 16);
static_assert(offsetof(BarUniforms, style) == 32);
static_assert(offsetof(BarUniforms, zones) == 48);
static_assert(offsetof(BarUniforms, notch) == 64);
static_assert(offsetof(BarUniforms, islands) == 80);
static_assert(offsetof(BarUniforms, mouse) == 96);
static_assert(offsetof(BarUniforms, prog) == 112);
static_assert(offsetof(BarUniforms, rip0) == 128);
static_assert(offsetof(BarUniforms, rip1) == 144);
static_assert(offsetof(BarUniforms, c0) == 160);
static_assert(offsetof(BarUniforms, c5) == 240);
static_assert(offsetof(BarUniforms, misc) == 256);
static_assert(offsetof(BarUniforms, ev) == 272);
static_assert(offsetof(BarUniforms, tr) == 288);
static_assert(offsetof(BarUniforms, day) == 304);
static_assert(offsetof(BarUniforms, fest) == 320);
static_assert(offsetof(BarUniforms, dl0) == 336);
static_assert(offsetof(BarUniforms, dl3) == 384);
static_assert(offsetof(BarUniforms, dlx) == 400);

}  // namespace tessaline
