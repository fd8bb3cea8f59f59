// The neon tube's layout: its figures, palettes and colour stops, the course it runs (with
// the notch detour and the curls round a pill's ends), where it is cut into sections, and the
// shapes of its flicker.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "main/decor/Procedural.h"

namespace tessaline::DecorFX {
namespace {

// neonCourse repeats this depth as T − 6 k for the detour and the tails, and addHardware does so
// for the clips; the values must agree or the joints show a step.
constexpr double kDepth = 6;  // the straight tube's depth below the bar, k units

// Depth grows downwards in tube coordinates, so a positive d hangs below the straight line and a
// negative one rises above it.
std::vector<gfx::Point> offsets(const std::vector<std::pair<double, double>>& table, double yB) {
    std::vector<gfx::Point> out;
    for (const auto& [u, d] : table) out.push_back({u, yB + d});
    return out;
}

// Three to five teeth, taking turns between deep points below the line and shallow ones above it.
// Each tip sits in the middle of its step, and the figure returns to the line at n · s.
std::vector<gfx::Point> zigzag(double yB, SeededRandom& rng) {
    const int n = static_cast<int>(rng.d(3, 5.99));
    const double s = rng.next(6.5, 8);
    std::vector<gfx::Point> out{{0, yB}};
    for (int i = 0; i < n; ++i)
        out.push_back({(i + 0.5) * s, i % 2 == 0 ? yB + rng.next(7, 9) : yB - rng.next(2, 3)});
    out.push_back({n * s, yB});
    return out;
}

// Theta runs from −π to about π while c moves right. The sine term is larger than the advance, so
// x turns back halfway: with a = 8 it is 13.5 at c = 5.5 but 8.5 at c = 16.5, which makes the line
// cross itself.
std::vector<gfx::Point> loopFigure(double yB, SeededRandom& rng) {
    const double a = rng.next(8, 9);
    const double h = rng.next(8.5, 9.5);
    std::vector<gfx::Point> out;
    for (int i = 0; i * 0.35 <= 22 + 1e-9; ++i) {
        const double c = i * 0.35;
        const double theta = (c - 11) * std::numbers::pi / 11;
        out.push_back({c - a * std::sin(theta), yB + 0.5 * (std::cos(theta) + 1) * h});
    }
    return out;
}

std::vector<gfx::Point> wave(double yB, SeededRandom& rng) {
    const double p = rng.next(13, 16);
    const int n = static_cast<int>(rng.d(2, 3.99));
    const double length = n * p;
    std::vector<gfx::Point> out;
    // The small tolerance keeps the last sample when rounding pushes it just past the length.
    for (int i = 0; i * 0.4 <= length + 1e-9; ++i) {
        const double u = i * 0.4;
        // The amplitude grows from 0 over the first 0.4 of a period and shrinks likewise at the
        // end, so the wave joins the straight tube without a kink. With p = 15 the full 3.8 is
        // reached after 6 units.
        const double amplitude = 3.8 * std::min(1.0, std::min(u, length - u) / (0.4 * p));
        out.push_back({u, yB + amplitude * std::sin(2 * std::numbers::pi * u / p)});
    }
    return out;
}

double widthOf(const std::vector<gfx::Point>& points) {
    double most = 0;
    for (const gfx::Point& p : points) most = std::max(most, p.x);
    return most;
}

// The state of the course while it is laid out, in tube coordinates (u, depth).
struct Layout {
    bool narrow = false;
    std::vector<gfx::Point> pts{{0, kDepth}};
    std::vector<double> clips;
    bool firstRun = true;
    int lastFigure = -1;
    int figures = 0;
    // Far enough left for the first suitable run to get a clip under the spacing rule in laySpan.
    double lastClip = -999;
};

// The length of the next straight run, capped at the room left. A narrow bar uses fixed lengths
// and draws nothing.
double runLength(Layout& lay, double room, SeededRandom& rng) {
    if (lay.narrow) return std::min(lay.firstRun ? 4.0 : 20.0, room);
    const double run = lay.firstRun ? rng.next(26, 60) : rng.next(44, 120);
    return run < room ? run : room;
}

// Appends a figure at u, or returns false when it does not fit before e − 8.
bool addFigure(Layout& lay, double& u, double e, SeededRandom& rng) {
    int f = static_cast<int>(rng.d(0, 4.999));
    // A repeat is replaced by moving on 1 to 4 places modulo 5, which cannot land on the same
    // figure again.
    if (f == lay.lastFigure) f = (lay.lastFigure + static_cast<int>(rng.d(0, 3.99)) + 1) % 5;
    if (lay.narrow && lay.figures == 0) f = 0;
    // Recorded before the fit is known, so a rejected figure also counts as the last one and as
    // drawn.
    lay.lastFigure = f;
    ++lay.figures;
    const std::vector<gfx::Point> fig = neonFigure(f, kDepth, rng);
    const double width = widthOf(fig);
    if (u + width > e - 8) return false;
    // The first point is skipped: each figure starts on the line at u, where the preceding run has
    // already put a point.
    for (std::size_t i = 1; i < fig.size(); ++i) lay.pts.push_back({fig[i].x + u, fig[i].y});
    u += width;
    return true;
}

// Fills the stretch from s to e with straight runs and figures in turn. The layout carries over
// between calls, so on a tube split by the notch the clip spacing and the ban on repeats hold
// across both spans.
void laySpan(Layout& lay, double s, double e, SeededRandom& rng) {
    double u = s;
    while (e > u) {
        const double run = runLength(lay, e - u, rng);
        if (run > 28) {
            const double m = u + run / 2;
            // Clips go in the middle of runs longer than 28 and at least 150 apart: after one at
            // 25 the next can come at 175 or later. They are added in rising order, which neonCuts
            // relies on.
            if (m - lay.lastClip >= 150) {
                lay.clips.push_back(m);
                lay.lastClip = m;
            }
        }
        lay.pts.push_back({u + run, kDepth});
        u += run;
        lay.firstRun = false;
        if (e - u < 46) break;
        if (!addFigure(lay, u, e, rng)) break;
    }
    // Closes the remaining stretch with a straight line after the loop gave up on another figure.
    if (lay.pts.back().x < e) lay.pts.push_back({e, kDepth});
}

}  // namespace

// Every figure must start at (0, yB), because addFigure drops that point. Kinds outside 0 to 3
// give the last table.
std::vector<gfx::Point> neonFigure(int kind, double yB, SeededRandom& rng) {
    switch (kind) {
    case 0:
        return offsets({{0, 0}, {5, 0}, {7, -1.6}, {9, 0}, {12, 0}, {13, 1.8}, {14.6, -4.2},
                        {16.4, 8.4}, {17.6, 0}, {21, 0}, {24, -1.9}, {27, 0}, {30, 0}},
                       yB);
    case 1: return zigzag(yB, rng);
    case 2: return loopFigure(yB, rng);
    case 3: return wave(yB, rng);
    default:
        return offsets({{0, 0}, {5, 0}, {10, 6.5}, {19, 6.5}, {24, 0}, {29, 0}, {34, -2.5}, {39, 0}},
                       yB);
    }
}

// neonCourse draws indices for exactly four palettes, and neonStops needs three colours in each; a
// change in the number of palettes must be made there too.
const std::vector<std::vector<RGB>>& neonPalettes() {
    static const std::vector<std::vector<RGB>> palettes{
        {RGB::hex(0xFF2E88), RGB::hex(0xA855FF), RGB::hex(0x1FE0FF)},
        {RGB::hex(0x9DFF3A), RGB::hex(0x1FE0FF), RGB::hex(0x3D7BFF)},
        {RGB::hex(0xFFA62B), RGB::hex(0xFF3B3B), RGB::hex(0xFF2E88)},
        {RGB::hex(0x1FE0FF), RGB::hex(0x7FFFD8), RGB::hex(0xA855FF)}};
    return palettes;
}

std::vector<RGB> neonStops(const std::vector<RGB>& palette, bool narrow, const gfx::Rect& rect,
                           double k) {
    if (palette.size() < 3) return palette;
    // The colours run 0, 1, 2, 1 and repeat every 640 k units, or every 90 on a narrow bar, so
    // longer tubes get more stops rather than stretched ones. A width of 1440 units gives 9 steps
    // and therefore 10 stops.
    const double n = std::round(rect.width() / k / (narrow ? 90 : 640) * 4);
    const int count = std::max(static_cast<int>(n) + 1, 2);
    static constexpr int kOrder[] = {0, 1, 2, 1};
    std::vector<RGB> out;
    for (int i = 0; i < count; ++i) out.push_back(palette[kOrder[i % 4]]);
    return out;
}

NeonCourse neonCourse(double W, double T, double H, const std::optional<NotchHug>& hug,
                      const std::optional<PillCorners>& pill, SeededRandom& rng) {
    NeonCourse out;
    out.k = DecorFX::k(H);
    const double k = out.k;
    out.narrow = W / k < 200;
    const double ml = out.narrow ? 3 : rng.next(10, 16);
    const double mr = out.narrow ? 3 : rng.next(10, 16);
    out.left = ml * k;
    out.right = W - mr * k;
    out.L = (out.right - out.left) / k;
    // Converts layer points to tube coordinates; boxed is the inverse. Both flip y, as depth is
    // measured down from T.
    const auto tube = [&](gfx::Point p) { return gfx::Point{(p.x - out.left) / k, (T - p.y) / k}; };
    const auto boxed = [&](gfx::Point p) { return gfx::Point{out.left + p.x * k, T - p.y * k}; };

    std::vector<std::pair<double, double>> spans{{0, out.L}};
    std::vector<gfx::Point> detour;
    if (!out.narrow && hug) {
        // 14.4 is the sum of the gap 2.4 and the lead 12 passed to detour below, so each span ends
        // exactly where the detour begins or ends.
        const double g0 = (hug->x0 - 14.4 - out.left) / k;
        const double g1 = (hug->x1 + 14.4 - out.left) / k;
        // With 40 k units or less beside the notch the tube ignores it and runs straight.
        if (g0 > 40 && g1 < out.L - 40) {
            spans = {{0, g0}, {g1, out.L}};
            for (const gfx::Point& p : hug->detour(T - 6 * k, 2.4, 12)) detour.push_back(tube(p));
        }
    }
    Layout lay{.narrow = out.narrow};
    for (std::size_t s = 0; s < spans.size(); ++s) {
        if (s == 1) lay.pts.insert(lay.pts.end(), detour.begin(), detour.end());
        laySpan(lay, spans[s].first, spans[s].second, rng);
    }
    // Holds up a long loose end. With L = 1400 and the last clip at 1150 the remaining 250 exceed
    // 190, and a clip is added 24 to 40 before the end.
    if (out.L - lay.lastClip > 190 && out.L > 60) lay.clips.push_back(out.L - rng.next(24, 40));
    out.detour = !detour.empty();

    std::vector<gfx::Point> course;
    for (const gfx::Point& p : lay.pts) course.push_back(boxed(p));
    if (!out.narrow && pill && !course.empty()) {
        std::vector<gfx::Point> l = pill->tail(true, T - 6 * k, out.left);
        std::vector<gfx::Point> r = pill->tail(false, T - 6 * k, course.back().x);
        if (!l.empty() && !r.empty()) {
            // Each tail carries the point where it meets the straight part, which the course
            // already has, so one copy is dropped on either side.
            l.pop_back();
            r.erase(r.begin());
            course.insert(course.begin(), l.begin(), l.end());
            course.insert(course.end(), r.begin(), r.end());
            out.bentEnds = true;
        }
    }
    out.points = std::move(course);
    out.clips = std::move(lay.clips);
    const int drawn = static_cast<int>(rng.d(0, 3.999));
    // An offset of 1 to 3 modulo 4 from the drawn index: drawn 3 with offset 2 gives palette 1.
    out.paletteB = (drawn + static_cast<int>(rng.d(0, 2.999)) + 1) % 4;
    out.paletteA = out.narrow ? 0 : drawn;
    return out;
}

std::vector<double> neonCuts(double minX, double maxX, const std::vector<double>& clipXs,
                             double most, double scale) {
    std::vector<double> cuts{minX};
    for (double x : clipXs)
        if (x > minX && x < maxX) cuts.push_back(x);
    cuts.push_back(maxX);
    // Halves a stretch until it is no wider than most and moves on only then: 0 to 600 with most =
    // 260 becomes 0, 150, 300, 450, 600. The size limit ends the loop if most is not positive.
    for (std::size_t i = 0; i + 1 < cuts.size() && cuts.size() < 100000;) {
        if (cuts[i + 1] - cuts[i] > most) {
            cuts.insert(cuts.begin() + static_cast<std::ptrdiff_t>(i) + 1, (cuts[i] + cuts[i + 1]) / 2);
        } else {
            ++i;
        }
    }
    // Whole pixels let neighbouring slices meet without a seam. Rounding comes last and can make
    // two cuts equal.
    for (double& x : cuts) x = std::round(x * scale) / scale;
    return cuts;
}

// Swaps between deep and slight dips for about 0.85 s, goes dark for 0.4 s and comes back, which
// takes 1.27 to 1.35 s in all.
std::vector<std::pair<double, double>> neonBuzz(SeededRandom& rng) {
    std::vector<std::pair<double, double>> out{{0, 0}};
    double t = 0.02;
    bool high = true;
    while (t < 0.85) {
        const double v = high ? rng.d(0.6, 0.85) : rng.d(0, 0.2);
        out.emplace_back(t, -v);
        t += rng.d(0.035, 0.08);
        high = !high;
    }
    out.emplace_back(t, -1);
    out.emplace_back(t + 0.4, -1);
    out.emplace_back(t + 0.42, 0);
    return out;
}

// Widens the run from section i until it covers the wanted width or all sections, to the right
// first and then to the left. With four sections of 150 and wide = 300, i = 1 gives {1, 2} and i =
// 3 gives {2, 3}. The index must be valid.
std::pair<int, int> neonRun(const std::vector<std::pair<double, double>>& sections, int i,
                            double wide) {
    const int n = static_cast<int>(sections.size());
    int first = i, last = i;
    while (last - first + 1 < n &&
           sections[static_cast<std::size_t>(last)].second -
                   sections[static_cast<std::size_t>(first)].first <
               wide) {
        if (last < n - 1) ++last;
        else --first;
    }
    return {first, last};
}

}  // namespace tessaline::DecorFX
