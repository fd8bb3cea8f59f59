// Procedural: the five decorations drawn in code: the neon tube, the cables, the plasma
// electrodes, the scanner and the pixel rain. Each builder paints its pictures once at the
// screen's scale and leaves a layer tree that lives on repeating key-frame animations alone;
// the facade (Decor::build) runs it through the DecorFX builder registry, which starts with
// them (DecorFX::shippedBuilders). The pieces a builder decides by itself (the neon's
// course and figures, the cables' ports and routes, the pixel rain's strands and stepped
// tracks) are plain functions here so that they can be checked on their own.
//
// Coordinates are the decoration box's: points, y up, T the bar's lower edge. Layouts draw from
// the SeededRandom they are given in a fixed order, so one kind, width, depth, notch and shape
// give the same decoration; only rare-event moments come from the system generator.
// Main thread only, like every decoration build.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "main/decor/DecorFX.h"
#include "main/decor/NotchHug.h"
#include "platform/layers/KeyframeAnimation.h"

namespace tessaline::DecorFX {

// The numbers of a sprite's info key when there are at least two, else none.
std::optional<std::vector<double>> infoPair(const DecorSprite& sprite, std::string_view key);

// ---- Neon tube
bool neon(const DecorPack* pack, layers::Layer& box, double W, double T, double H, double scale,
          SeededRandom& rng, double now);
// The points of figure `kind` (0 heartbeat, 1 zigzag, 2 loop, 3 wave, anything else the step)
// as (u along, d depth) in k units, starting at (0, yB) and ending back at depth yB.
std::vector<gfx::Point> neonFigure(int kind, double yB, SeededRandom& rng);
// The four palettes of three colours.
const std::vector<std::vector<RGB>>& neonPalettes();
// The gradient stops across `rect`: colours 0, 1, 2, 1, 0, … four per 640 k units (90 narrow).
std::vector<RGB> neonStops(const std::vector<RGB>& palette, bool narrow, const gfx::Rect& rect,
                           double k);

// The tube's layout, everything the builder draws before its painting.
struct NeonCourse {
    double k = 1;
    bool narrow = false;
    double left = 0, right = 0;  // x of the tube's ends (before any curl round a pill end)
    double L = 0;                // length between them in k units
    std::vector<gfx::Point> points;  // the course in the box, left to right
    std::vector<double> clips;       // clip positions, u in k units from `left`
    bool detour = false;             // the course rings the notch
    bool bentEnds = false;           // the course curls up round a pill's ends
    int paletteA = 0, paletteB = 1;
};
NeonCourse neonCourse(double W, double T, double H, const std::optional<NotchHug>& hug,
                      const std::optional<PillCorners>& pill, SeededRandom& rng);
// The section cuts across [minX, maxX]: the clip xs, halved until no gap exceeds `most`, on
// whole device pixels.
std::vector<double> neonCuts(double minX, double maxX, const std::vector<double>& clipXs,
                             double most, double scale);
// The buzz of one flicker event: (seconds, additive opacity).
std::vector<std::pair<double, double>> neonBuzz(SeededRandom& rng);
// The sections [first, last] of a one-run flicker starting at section i: grown right (left at
// the end) until at least `wide` points across or all of them.
std::pair<int, int> neonRun(const std::vector<std::pair<double, double>>& sections, int i,
                            double wide);

// ---- Cables
bool cables(const DecorPack* pack, layers::Layer& box, double W, double T, double H,
            double scale, SeededRandom& rng, double now);

// ---- Plasma
bool plasma(const DecorPack* pack, layers::Layer& box, double W, double T, double H,
            double scale, SeededRandom& rng, double now);
// The "burst" opacity track of an arc over a period P (drawn from rng): values and key times.
struct Burst {
    double period = 1;
    std::vector<double> values;
    std::vector<double> keyTimes;
};
Burst plasmaBurst(SeededRandom& rng);

// ---- Scanner
bool scanner(const DecorPack* pack, layers::Layer& box, double W, double T, double H,
             double scale, SeededRandom& rng, double now);
// The slats' spans [x0, x1] in the box (drawn from rng).
std::vector<std::pair<double, double>> scannerSlats(double W, double k, SeededRandom& rng);
// The light colour of slat i: red, red, red, amber, …
RGB scannerColor(int i);

// ---- Pixel rain
bool pixels(const DecorPack* pack, layers::Layer& box, double W, double T, double H,
            double scale, SeededRandom& rng, double now);
const std::vector<RGB>& pixelColors();
// A strand of pixels hanging from the bar: its left edge, its pixel count, its colour index
// and the line it hangs from.
struct PixelStrand {
    double x = 0;
    int n = 1;
    int ci = 0;
    double yTop = 0;
};
struct StrandSpec {
    double W = 0, Ty = 0, k = 1, u = 3, scale = 1;
    bool compact = false;
    std::optional<NotchHug> hug;
    std::optional<PillCorners> pill;
};
// The strands along the bar (drawn from rng): none beside the notch's edges, at most two
// pixels round a pill's ends, neighbours never of one colour.
std::vector<PixelStrand> pixelStrands(const StrandSpec& spec, SeededRandom& rng);
const std::vector<int>& pixelRainbow();
// One neon pixel filling `rect`, its glow around it (hot: brighter, wider glow).
void drawPixel(gfx::BitmapContext& c, const RGB& color, const gfx::Rect& rect, double k,
               double scale, bool hot);
// The image of one pixel of edge u with a glow margin `pad`; none when no bitmap can be made.
gfx::ImageRef pixelImage(const RGB& color, double u, double pad, double k, double scale,
                         bool hot);
// A discrete track that holds `base` until the event window of `tm` opens, steps through the
// points (seconds into the window, value), and returns to `base` `end` seconds in.
layers::KeyframeAnimation stepKeys(const std::string& keyPath, const layers::AnimatedValue& base,
                                   const std::vector<std::pair<double, layers::AnimatedValue>>& points,
                                   double end, const DecorKit::RareTiming& tm, bool additive);
// A stepped fall: offsets and opacities that change only in whole pixels and steps.
struct PixelPath {
    std::vector<std::pair<double, layers::AnimatedValue>> xs, ys, ops;
    double end = 0;
};
struct FallSpec {
    double u = 1;
    std::function<double(double)> fall;  // points fallen t seconds in
    std::function<double(double)> x;     // sideways offset t seconds in
    double depth0 = 0, maxDepth = 1, delay = 0, dx0 = 0, dy0 = 0, maxLife = 0;
};
PixelPath pixelPath(const FallSpec& spec, SeededRandom& rng);
// The opacity of a falling pixel at a depth fraction q, flickering while high.
double pixelFade(double q, bool flickerOn);

}  // namespace tessaline::DecorFX
