// The neon tube: painted three times (unlit, lit in palette A, lit in palette B), shown as
// sections cut at the clips, lit from left to right at the build, with streaks flowing along
// it, a repeating cycle of flickers, zaps at the clips and a slow palette change.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "main/decor/Decor.h"
#include "main/decor/Procedural.h"
#include "platform/layers/AnimationGroup.h"

namespace tessaline::DecorFX {
namespace {

using Points = std::vector<std::pair<double, double>>;

// One vertical slice of the lit tube. Its box carries the opacity animations of ignite, flicker
// and zaps and holds a and b, the same slice in the two palettes, whose opacities paletteCycle
// trades. The mask is the slice's counterpart over the streaks and stays null until addFlow.
struct Section {
    layers::LayerRef box, a, b, mask;
    double mid = 0, x0 = 0, x1 = 0;
};

enum class Flick { die, blink, buzz };

// The working state handed from step to step within one neon() call. It refers to the caller's box
// and rng, so it must not outlive that call. R is known only after paintTubes, and clipPoints only
// after addHardware.
struct Build {
    const DecorPack* pack;
    layers::Layer& box;
    double W, T, scale, now;
    SeededRandom& rng;
    NeonCourse c;
    double k = 1, wf = 1;
    gfx::Rect R;
    gfx::Path path;
    layers::LayerRef rods, sectionLayer, hardware, flow, maskLayer;
    std::vector<Section> sections;
    std::vector<gfx::Point> clipPoints;
};

void strokeUnlit(gfx::BitmapContext& c, const gfx::Path& path, double w) {
    c.setStrokeColor(gfx::Color::rgba(0.2425, 0.2376, 0.2805, 0.8));
    c.setLineWidth(1.3 * w);
    c.stroke(path);
    c.setStrokeColor(gfx::Color::rgba(0.3459, 0.3459, 0.4008, 0.6));
    c.setLineWidth(0.8 * w);
    c.stroke(path);
    // The highlight sits 0.3 w above the centre line, since y runs up here. The floor of 0.3 keeps
    // it from thinning away at small sizes; at w = 2.25 it is 0.405 wide.
    c.setStrokeColor(gfx::Color::grey(1, 0.26));
    c.setLineWidth(std::max(0.18 * w, 0.3));
    c.stroke(path.transformed(gfx::AffineTransform::translation(0, 0.3 * w)));
}

gfx::Rect pictureRect(const Build& b) {
    const double k = b.k, T = b.T;
    const auto& hug = Decor::hugging();
    // Curled ends leave the straight part and climb above T, so the picture spans the whole width
    // plus 30 k on each side, and goes up to the notch's top if that is higher still.
    if (b.c.bentEnds) {
        double top = T + 30 * k;
        if (hug && hug->top > top) top = hug->top;
        return {-30 * k, T - 24 * k, b.W + 60 * k, top - (T - 24 * k)};
    }
    // A hugged notch alone raises the picture; a plain tube hangs below T and needs just k above
    // it, which gives a height of 25 k.
    const double top = b.c.detour && hug ? hug->top : T + k;
    return {b.c.left - 12 * k, T - 24 * k, b.c.right - b.c.left + 24 * k, top - (T - 24 * k)};
}

// Paints the three tubes; the unlit one goes into its layer now, the lit ones are returned.
std::pair<gfx::ImageRef, gfx::ImageRef> paintTubes(Build& b) {
    const double w = 2.25 * b.k;
    const gfx::Rect rect = pictureRect(b);
    const Bitmap unlit = bitmap(rect, b.scale, [&](gfx::BitmapContext& c) { strokeUnlit(c, b.path, w); });
    // Later steps measure against the frame that came back with the bitmap, not the requested
    // rect: the gradient stops, the cuts and the timing from left to right all use R.
    b.R = unlit.frame;
    const auto lit = [&](int palette) {
        const auto stops = neonStops(neonPalettes()[static_cast<std::size_t>(palette)], b.c.narrow, b.R, b.k);
        return bitmap(rect, b.scale, [&](gfx::BitmapContext& c) {
                   gradientTube(c, b.path, stops, b.R, w, b.k, b.scale);
               }).image;
    };
    // The unlit tube goes into the box before neon() makes its other groups, so it lies beneath
    // the lit sections and shows through where their opacity drops.
    auto layer = group(b.box);
    layer->setFrame(b.R);
    layer->setContentsScale(b.scale);
    layer->setContents(unlit.image);
    return {lit(b.c.paletteA), lit(b.c.paletteB)};
}

layers::LayerRef piece(const Build& b, double x0, double x1, const gfx::ImageRef& image) {
    auto layer = std::make_shared<layers::Layer>();
    layer->setFrame({x0, b.R.minY(), x1 - x0, b.R.height()});
    layer->setContentsScale(b.scale);
    // The contents rect is in fractions of the image, so all pieces share one bitmap. With R
    // starting at -10 and 400 wide, the piece from 90 to 190 shows {0.25, 0, 0.25, 1}.
    layer->setContentsRect({(x0 - b.R.minX()) / b.R.width(), 0, (x1 - x0) / b.R.width(), 1});
    layer->setContents(image);
    return layer;
}

// Slices both lit pictures at the same cuts. Clips are kept as u in k units from the tube's left
// end and must become layer x before neonCuts can compare them with R.
void makeSections(Build& b, const gfx::ImageRef& litA, const gfx::ImageRef& litB) {
    std::vector<double> clipXs;
    for (double u : b.c.clips) clipXs.push_back(b.c.left + u * b.k);
    const std::vector<double> cuts = neonCuts(b.R.minX(), b.R.maxX(), clipXs, 260 * b.k, b.scale);
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        const double x0 = cuts[i], x1 = cuts[i + 1];
        // Rounding to pixels can make two neighbouring cuts equal, and a slice without width is
        // dropped.
        if (!(x1 > x0)) continue;
        Section s{.box = group(*b.sectionLayer), .mid = (x0 + x1) / 2, .x0 = x0, .x1 = x1};
        s.a = piece(b, x0, x1, litA);
        s.b = piece(b, x0, x1, litB);
        // Palette A shows at rest; paletteCycle's base values of 1 for a and 0 for b match this.
        s.b->setOpacity(0);
        s.box->addSublayer(s.a);
        s.box->addSublayer(s.b);
        b.sections.push_back(s);
    }
}

void addHardware(Build& b) {
    // Without a pack there is no hardware and clipPoints stays empty, so zaps falls back on the
    // ends of the tube. A pack without the clip sprite has the same effect, though the boots are
    // still placed.
    if (b.pack == nullptr || b.c.points.empty()) return;
    const double f = 0.85 * b.k;
    const auto boot = [&](const char* name, gfx::Point at, double turn) {
        if (const DecorSprite* s = b.pack->sprite(name)) {
            auto layer = DecorKit::layer(*s, at, f, b.scale);
            // On a curled tube the ends stand upright instead of lying flat, so the boots turn a
            // quarter, in opposite directions.
            if (b.c.bentEnds) layer->setTransform(layers::Transform3D::rotationZ(turn));
            b.hardware->addSublayer(layer);
        }
    };
    boot("boot_l", b.c.points.front(), -std::numbers::pi / 2);
    boot("boot_r", b.c.points.back(), std::numbers::pi / 2);
    const DecorSprite* clip = b.pack->sprite("clip");
    if (clip == nullptr) return;
    const double k = b.k, T = b.T;
    for (double u : b.c.clips) {
        const double x = b.c.left + u * k;
        // The rod goes into its own group, made before the sections' group, so that the glass
        // covers it while the clip, added to the hardware group, lies over the glass.
        paint({x - 2 * k, T - 6 * k, 4 * k, 7 * k}, b.scale, b.rods.get(), [&](gfx::BitmapContext& c) {
            rod(c, {x, T + 0.5 * k}, {x, T - 3.4 * k}, k);
        });
        b.hardware->addSublayer(DecorKit::layer(*clip, {x, T - 6 * k}, f, b.scale));
        // T − 6 k is the depth of the straight tube, so zaps start on the glass itself.
        b.clipPoints.push_back({x, T - 6 * k});
    }
}

gfx::ImageRef streakImage(double k, double scale) {
    return sprite(12 * k, scale, [k](gfx::BitmapContext& c, gfx::Point m) {
        c.save();
        c.setShadow({.offset = {0, 0}, .blur = 3.2 * k, .color = gfx::Color::grey(1, 0.95)});
        c.setFillColor(gfx::Color::grey(1, 0.75));
        c.fillEllipse({m.x - 3.4 * k, m.y - 0.9 * k, 6.8 * k, 1.8 * k});
        // Restoring drops the shadow, so the white core drawn next stays sharp inside the soft
        // glow.
        c.restore();
        c.setFillColor(gfx::Color::white());
        c.fillEllipse({m.x - 2 * k, m.y - 0.45 * k, 4 * k, 0.9 * k});
    });
}

// Sends the streaks along the tube behind a mask with one white rectangle per section. ignite and
// flicker animate a rectangle just like its section's box, so a streak vanishes where the glass is
// dark.
void addFlow(Build& b) {
    auto streaks = group(*b.flow);
    streaks->setFrame(b.box.bounds());
    b.maskLayer = std::make_shared<layers::Layer>();
    b.maskLayer->setFrame(b.box.bounds());
    for (Section& s : b.sections) {
        s.mask = group(*b.maskLayer);
        // The rectangle reaches at least T + 6 k, because the picture of a plain tube ends at
        // about T + k and would be a tight cut for the glow.
        s.mask->setFrame({s.x0, b.R.minY(), s.x1 - s.x0,
                          std::max(b.R.height(), b.T + 6 * b.k - b.R.minY())});
        s.mask->setBackgroundColor(gfx::Color::white());
    }
    streaks->setMask(b.maskLayer);
    // One streak per 300 k units of width, but at least three: a bar 1440 units wide gets four. A
    // narrow bar gets one.
    const int count = b.c.narrow ? 1 : std::max(3, static_cast<int>(b.W / b.k / 300));
    // Seconds for one trip at 110 k units per second, so the speed looks the same whatever the
    // tube's length.
    const double travel = length(b.c.points) / (110 * b.k);
    const gfx::ImageRef img = streakImage(b.k, b.scale);
    for (int i = 0; i < count; ++i) {
        auto streak = spriteLayer(img, 12 * b.k, b.c.points.front(), b.scale);
        streak->setOpacity(0);
        streaks->addSublayer(streak);
        // Spreads the streaks evenly over one trip, with some jitter. Four streaks on a trip of 12
        // s get 0, 3, 6 and 9 s, each plus up to 0.6 s.
        const double phase = i * travel / count + b.rng.d(0, 0.6);
        run(*streak, b.path, travel, 0.01, phase, b.now, "flow", true);
    }
}

// Lights the sections one after another while a spark runs ahead along the path. It needs the
// masks from addFlow.
void ignite(Build& b) {
    const double t0 = b.box.currentTime();
    for (Section& s : b.sections) {
        // The start grows with the section's distance from the left edge: 0.2 s at the edge, 1.0 s
        // in the middle and 1.8 s at the far edge, plus jitter. The stutter takes another 0.31 s,
        // so the tube is steady before the first flicker at 4.5 s.
        const double v = 0.2 + 1.6 * (s.mid - b.R.minX()) / b.R.width() + b.rng.d(0, 0.06);
        const Points pts{{0, 0},         {v, 0},          {v + 0.04, 0.85}, {v + 0.10, 0.12},
                         {v + 0.15, 1},  {v + 0.23, 0.4}, {v + 0.31, 1}};
        once(*s.box, "ignite", "opacity", pts, t0, false);
        once(*s.mask, "ignite", "opacity", pts, t0, false);
    }
    auto spark = spriteLayer(blob(RGB::hex(0xFFF4E8), 16 * b.k, 2.2 * b.k, b.scale), 16 * b.k,
                             b.c.points.front(), b.scale);
    // The spark is visible just while its fade animation runs. It is added to the flow group
    // rather than to the masked streaks, as sections still dark would hide it.
    spark->setOpacity(0);
    b.flow->addSublayer(spark);
    layers::KeyframeAnimation move("position");
    move.path = b.path;
    // Paced timing keeps the speed even along the path, however closely its points lie in the
    // figures.
    move.calculationMode = layers::CalculationMode::Paced;
    move.duration = 1.7;
    move.beginTime = t0 + 0.2;
    spark->add(move, "ignitePos");
    layers::KeyframeAnimation fade("opacity");
    fade.values = {1.0, 1.0, 0.0};
    fade.keyTimes = {0, 0.9, 1};
    fade.duration = 1.7;
    fade.beginTime = t0 + 0.2;
    spark->add(fade, "igniteOp");
}

// The shape of one event as (seconds, change of opacity). The values are added to the lit opacity,
// so −1 means dark, and each shape starts and ends at 0 to leave the section as it was.
Points flickPoints(Flick kind, SeededRandom& rng) {
    switch (kind) {
    case Flick::die:
        return {{0, 0},         {0.03, -0.85}, {0.07, -0.1}, {0.11, -1},  {0.95, -1},
                {0.97, -0.35},  {1.01, -1},    {1.28, -1},   {1.30, -0.1}, {1.35, -0.95},
                {1.40, -0.2},   {1.45, -0.7},  {1.52, 0}};
    case Flick::blink:
        return {{0, 0},    {0.02, -1}, {0.20, -1}, {0.22, 0},     {0.37, 0},
                {0.39, -1}, {0.79, -1}, {0.81, -0.25}, {0.86, -0.9}, {0.91, 0}};
    case Flick::buzz: return neonBuzz(rng);
    }
    return {};
}

// Plans six events over one period P and joins them into one repeating animation per section. A
// section collects the points of every event that touches it.
void flicker(Build& b) {
    double gaps[6];
    double P = 0;
    // The period is the sum of the six gaps, 42 to 66 s. Because the last event starts 4.5 s late
    // but is followed by a gap of at least 7 s, 2.5 s or more remain for it, and the longest shape
    // takes 1.52 s.
    for (double& g : gaps) P += (g = b.rng.d(7, 11));
    struct Event {
        Flick kind;
        bool whole;
    };
    static constexpr Event kEvents[] = {{Flick::die, false},  {Flick::blink, true}, {Flick::buzz, false},
                                        {Flick::blink, false}, {Flick::buzz, true},  {Flick::die, false}};
    const int n = static_cast<int>(b.sections.size());
    std::vector<std::pair<double, double>> spans;
    for (const Section& s : b.sections) spans.emplace_back(s.x0, s.x1);
    std::vector<Points> lists(b.sections.size());
    double cj = 4.5;
    int previous = -1;
    for (int j = 0; j < 6; ++j) {
        const Points pts = flickPoints(kEvents[j].kind, b.rng);
        int first = 0, last = n - 1;
        if (!kEvents[j].whole && n > 0) {
            int i = static_cast<int>(b.rng.d(0, n - 0.001));
            // Moves on by 1 to n − 1 places modulo n, so the same section is not picked twice
            // running. Events on the whole tube leave the previous pick unchanged.
            if (i == previous && n >= 2) i = (previous + static_cast<int>(b.rng.d(0, n - 1 - 0.001)) + 1) % n;
            std::tie(first, last) = neonRun(spans, i, 300 * b.k);
            previous = i;
        }
        for (int s = first; s <= last && n > 0; ++s)
            for (const auto& [t, v] : pts) lists[static_cast<std::size_t>(s)].emplace_back(t + cj, v);
        cj += gaps[j];
    }
    // A narrow tube does not flicker. The return comes after the draws above, so the generator has
    // already moved on when zaps and paletteCycle use it.
    if (b.c.narrow) return;
    const double t0 = b.box.currentTime();
    for (std::size_t s = 0; s < b.sections.size(); ++s) {
        if (lists[s].empty()) continue;
        layers::KeyframeAnimation anim("opacity");
        anim.values.emplace_back(0.0);
        anim.keyTimes.push_back(0);
        for (const auto& [t, v] : lists[s]) {
            anim.values.emplace_back(v);
            // Key times are fractions of the period: with P = 54 the first event, at 4.5 s, lands
            // at about 0.083. They rise through the list because events lie at least 7 s apart.
            anim.keyTimes.push_back(std::min(t / P, 1.0));
        }
        anim.values.emplace_back(0.0);
        anim.keyTimes.push_back(1);
        // Additive, so that flicker and zap changes add up on the same box instead of replacing
        // each other.
        anim.additive = true;
        anim.duration = P;
        anim.repeatCount = layers::kForever;
        anim.beginTime = t0;
        anim.preferredFrameRateRange = {.minimum = 8, .maximum = 30, .preferred = 24};
        b.sections[s].box->add(anim, "flicker");
        b.sections[s].mask->add(anim, "flicker");
    }
}

void zaps(Build& b) {
    std::vector<gfx::Point> at = b.clipPoints;
    if (at.empty()) at = {b.c.points.front(), b.c.points.back()};
    // The number of independent zap loops grows with the width, and each loop's period is
    // stretched by the same number, so the tube as a whole zaps about every 10 to 16 s at wf = 1.
    // There z is 2 and each loop takes 20 to 32 s.
    const double z = std::max(1.0, std::round(2 * b.wf));
    const DecorKit::Range every{10 * z / b.wf, 16 * z / b.wf};
    const double k = b.k;
    const gfx::ImageRef flashImg = blob(RGB::hex(0xBFD4FF), 12 * k, 1.6 * k, b.scale);
    const gfx::ImageRef sparkImg = blob(RGB::hex(0xFFE7B0), 3.2 * k, 0.7 * k, b.scale);
    for (int i = 0; i < static_cast<int>(z); ++i) {
        const gfx::Point p = *pick(at, b.rng);
        // The timing draws from the system source and takes nothing from the build's seeded
        // sequence.
        const DecorKit::RareTiming tm = DecorKit::rareTiming(every, 0.9, b.now, DecorKit::systemUniform());
        flash(*b.flow, {.at = p, .img = flashImg, .size = 12 * k, .scale = b.scale, .tm = tm,
                        .delay = 0, .peak = 0.9, .len = 0.32});
        const int count = static_cast<int>(b.rng.d(5, 8.99));
        sparks(*b.flow, {.at = p, .count = count, .img = sparkImg, .size = 3.2 * k, .k = k,
                         .scale = b.scale, .tm = tm, .delay = 0.02, .floorY = b.T - 24 * k, .spread = 1},
               b.rng);
        for (Section& s : b.sections) {
            // Glass near the zap dips twice. Sections are about 260 k wide at most, so the two
            // that meet at a clip have their middles within some 130 k and are included. The masks
            // are left alone, so streaks keep shining.
            if (std::abs(s.mid - p.x) >= 220 * k) continue;
            auto glass = DecorKit::keyed("opacity", 0,
                                         {{0, 0}, {0.05, -0.55}, {0.12, 0}, {0.20, -0.35}, {0.30, 0}},
                                         tm.start, tm.period, true);
            DecorKit::apply(glass, *s.box, "zap", tm);
        }
    }
}

// Crossfades each section from palette A to B and back once per period of 220 to 320 s, sweeping
// from left to right.
void paletteCycle(Build& b) {
    const double period = b.rng.d(220, 320);
    const double phase = b.rng.d(0, 0.8 * period);
    // Beginning in the past lets a build start somewhere inside the cycle instead of at its
    // beginning.
    const DecorKit::RareTiming tm{.period = period, .start = 0.02, .end = 0.98, .begin = b.now - phase};
    // Half of the active window from 0.02 to 0.98, so both palettes show for about equally long.
    const double half = 0.48 * period;
    for (Section& s : b.sections) {
        // The delay runs from 0 to 2.4 s across the tube. With a period of 250 s the middle
        // section, d = 1.2, turns to B from 1.2 to 2.0 s into the window and back from 121.2 to
        // 122.0 s.
        const double d = 2.4 * (s.mid - b.R.minX()) / b.R.width();
        auto a = DecorKit::keyed("opacity", 1, {{d, 1}, {d + 0.8, 0}, {half + d, 0}, {half + d + 0.8, 1}},
                                 tm.start, period, false);
        auto bb = DecorKit::keyed("opacity", 0, {{d, 0}, {d + 0.8, 1}, {half + d, 1}, {half + d + 0.8, 0}},
                                  tm.start, period, false);
        DecorKit::apply(a, *s.a, "palette", tm);
        DecorKit::apply(bb, *s.b, "palette", tm);
    }
}

}  // namespace

// Builds the whole tube in the box. The order matters: the groups are made from back to front,
// paintTubes sets R for makeSections, addHardware fills clipPoints for zaps, and addFlow makes the
// masks that ignite and flicker animate. The steps share rng, so swapping two that draw from it
// changes the look for a given seed.
bool neon(const DecorPack* pack, layers::Layer& box, double W, double T, double H, double scale,
          SeededRandom& rng, double now) {
    Build b{.pack = pack, .box = box, .W = W, .T = T, .scale = scale, .now = now, .rng = rng,
            .c = neonCourse(W, T, H, Decor::hugging(), Decor::pillCorners(), rng)};
    b.k = b.c.k;
    // Width relative to a bar of 1440 k units, counted as 300 at least, so that zaps on a tiny bar
    // do not become endlessly rare.
    b.wf = std::max(W / b.k, 300.0) / 1440;
    b.path = polyPath(b.c.points, false);
    const auto [litA, litB] = paintTubes(b);
    b.rods = group(box);
    b.sectionLayer = group(box);
    b.hardware = group(box);
    b.flow = group(box);
    makeSections(b, litA, litB);
    addHardware(b);
    // The steps below read the first and last point of the course.
    if (b.c.points.empty()) return true;
    addFlow(b);
    ignite(b);
    flicker(b);
    zaps(b);
    paletteCycle(b);
    return true;
}

}  // namespace tessaline::DecorFX
