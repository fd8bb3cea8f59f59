// The dandelion's construction from its sprites and its life: growth, sway, the events that
// pluck, knock and pop it, the flight over the free zones, the falling bald head and the seeds.
// Its drawing is PetDandelionRender.cpp.
#include "main/pet/PetDandelion.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "platform/gfx/BitmapContext.h"

namespace tessaline {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTau = 2 * kPi;
// A zone end this close to the notch is open: the head floats on under the notch.
constexpr double kNotchTouch = 40;

// Converts a pixel offset to layer units: three pixels make one unit, times k. At k = 2, 30 pixels
// become 20.
gfx::Point sprite(gfx::Point px, double k) {
    return {px.x / 3 * k, px.y / 3 * k};
}

gfx::Size spriteSize(gfx::Point framePx, double k) {
    return {framePx.x / 3 * k, framePx.y / 3 * k};
}

// A pixel position as a unit point of its frame (y up).
gfx::Point unit(gfx::Point px, gfx::Point framePx) {
    return {px.x / framePx.x, 1 - px.y / framePx.y};
}

// The sign that points from one position to the other side of x; equal positions count as right.
double away(double x, double from) {
    return x >= from ? 1 : -1;
}

}  // namespace

const std::vector<std::string>& PetDandelion::spriteNames() {
    static const std::vector<std::string> names{
        "stem", "puff_full", "puff_half", "float_full", "float_half", "float_bald", "seed"};
    return names;
}

// x0 stays at the stem's root for the plant's whole life, while x follows the head. R, the head's
// radius, scales with k.
PetDandelion::PetDandelion(double k, double x, double scale, Random random)
    : k(k), R(5.2 * k), scale(scale), x0(x), x(x), random_(std::move(random)) {}

PetDandelion::~PetDandelion() = default;

// Builds the plant in two stages, because setUpLayers() reads the pictures and sizes that load()
// fills in. A plant whose load fails is dropped whole, so callers get a complete one or null.
std::unique_ptr<PetDandelion> PetDandelion::make(const std::filesystem::path& dir,
                                                 const std::map<std::string, PetToySprite>& sprites,
                                                 double k, double x, double scale, Loader loader,
                                                 Random random) {
    auto plant = std::unique_ptr<PetDandelion>(new PetDandelion(k, x, scale, std::move(random)));
    if (!plant->load(dir, sprites, loader)) return nullptr;
    plant->setUpLayers();
    return plant;
}

// Each name in spriteNames() must have an entry, a file name that passes plainPathComponent and a
// picture that loads. A false return may leave the members half filled, which make() answers by
// discarding the plant.
bool PetDandelion::load(const std::filesystem::path& dir,
                        const std::map<std::string, PetToySprite>& sprites, Loader loader) {
    for (const std::string& name : spriteNames()) {
        const auto found = sprites.find(name);
        if (found == sprites.end() || !found->second.file ||
            !plainPathComponent(*found->second.file))
            return false;
        gfx::ImageRef picture = loader(dir / *found->second.file);
        if (!picture) return false;
        imgs_[name] = std::move(picture);
    }
    // These three frames supply the sizes and anchors below, and unit() divides by them. The
    // negated test also refuses NaN.
    for (const char* name : {"stem", "puff_full", "float_full"}) {
        const gfx::Point size = sprites.at(name).framePx;
        if (!(size.x > 0 && size.y > 0)) return false;
    }
    const PetToySprite& st = sprites.at("stem");
    stemSize = spriteSize(st.framePx, k);
    stemAnchor = unit(st.anchorPx, st.framePx);
    // Pixel rows count downwards and layer y upwards, hence the swapped y subtraction. With the
    // anchor at row 60 and the top at row 15, the top lies 45 / 3 * k above the root.
    const gfx::Point top = sprite({st.topPx.x - st.anchorPx.x, st.anchorPx.y - st.topPx.y}, k);
    stemTop = top;
    const PetToySprite& flower = sprites.at("puff_full");
    puffSize = spriteSize(flower.framePx, k);
    puffAnchor = unit(flower.centerPx, flower.framePx);
    const PetToySprite& head = sprites.at("float_full");
    floatSize = spriteSize(head.framePx, k);
    floatAnchor = unit(head.centerPx, head.framePx);
    // The vector from the head's centre to the tip of its stub, unrotated. popStep() turns it by
    // rot to find when the tip touches the ground.
    stub = sprite({head.stubTipPx.x - head.centerPx.x, head.centerPx.y - head.stubTipPx.y}, k);
    // The size is taken after the halo is added, since its margin widens the picture: a seed 12
    // pixels wide becomes 20, so 20 / 3 * k.
    seedImg_ = haloed(imgs_.at("seed"));
    seedSize = {seedImg_->width() / 3.0 * k, seedImg_->height() / 3.0 * k};
    return true;
}

void PetDandelion::setUpLayers() {
    for (const auto& layer : {stem, puff}) {
        layer->setContentsScale(scale);
        layer->setContentsGravity(layers::ContentsGravity::Resize);
        layer->setMinificationFilter(layers::ContentsFilter::Trilinear);
        layer->setMagnificationFilter(layers::ContentsFilter::Linear);
        layer->setHidden(true);
    }
    stem->setContents(imgs_.at("stem"));
    stem->setBounds({{0, 0}, stemSize});
    // The anchor is the stem's root, so scaling and turning the layer leave the root in place.
    stem->setAnchorPoint(stemAnchor);
    stem->setZPosition(0.8);
    // Just above the stem, so the flower covers the stem's top; the seeds go above both.
    puff->setZPosition(0.81);
    seedRoot->setZPosition(2.6);
}

// Returns the picture with a soft dark rim, 4 pixels larger on each side to leave room for the
// blur. It is drawn once with the shadow and once more over it. If a bitmap can't be made, the
// plain picture is returned.
gfx::ImageRef PetDandelion::haloed(const gfx::ImageRef& image) {
    if (!image) return image;
    auto g = gfx::BitmapContext::makePixels(image->width() + 8, image->height() + 8);
    if (!g) return image;
    const gfx::Rect at{4, 4, static_cast<double>(image->width()),
                       static_cast<double>(image->height())};
    g->setShadow({.offset = {0, 0}, .blur = 1.6, .color = gfx::Color::rgba(0.17, 0.14, 0.21, 0.5)});
    g->drawImage(*image, at);
    g->clearShadow();
    g->drawImage(*image, at);
    gfx::ImageRef out = g->makeImage();
    return out ? out : image;
}

// The source passed to make() comes first, which lets a caller fix the sequence. Without one,
// plants share a single randomly seeded engine.
double PetDandelion::uniform() {
    if (random_) return random_();
    static std::mt19937_64 engine{std::random_device{}()};
    return std::uniform_real_distribution<double>(0, 1)(engine);
}

// ---- Shape now

double PetDandelion::stemScale() const {
    // A negative stemOutT means the stem isn't retracting. Once it runs, the stem shrinks slowly,
    // then faster: 0.75 of its height at 0.5 s, nothing at 1 s.
    if (stemOutT >= 0) {
        const double m = std::min(stemOutT, 1.0);
        return 1 - m * m;
    }
    if (t >= 0.7) return 1;
    if (calm) return t / 0.7;
    // Growth overshoots: it reaches 1.08 at 0.45 s, then settles to exactly 1 at 0.7 s, so the
    // pieces join without a jump.
    if (t < 0.45) {
        const double u = 1 - t / 0.45;
        return 1.08 * (1 - u * u * u);
    }
    const double b = (t - 0.45) * 4;
    return 1.08 - 0.08 * b + 0.02 * std::sin(b * kPi);
}

double PetDandelion::sway() const {
    // At most 0.044 radians either way, one full swing in 6.4 s; a calm plant stands still.
    return calm ? 0 : 0.044 * std::sin(kTau * t / 6.4);
}

// The stem's top when its height is scaled by s: the upright offset is stretched in y, then turned
// by the sway about the root. The y result is measured from the root's level.
gfx::Point PetDandelion::topAt(double s) const {
    const double a = sway();
    return {x0 + stemTop.x * std::cos(a) - s * stemTop.y * std::sin(a),
            stemTop.x * std::sin(a) + s * stemTop.y * std::cos(a)};
}

double PetDandelion::bloom() const {
    // The flower opens from 0.45 s to 0.85 s, so it is still settling when the phase turns to
    // stand at 0.7 s. It swells to 1.15 at 60 % of that time and eases back to 1.
    const double o = t - 0.45;
    if (o <= 0) return 0;
    if (o >= 0.4) return 1;
    const double u = o / 0.4;
    if (calm) return u;
    if (u < 0.6) {
        const double v = 1 - u / 0.6;
        return 1.15 * (1 - v * v);
    }
    return 1.15 - 0.075 * (1 - std::cos((u - 0.6) / 0.4 * kPi));
}

// A seed's place follows from its age alone. The burst is spent in the first 0.35 s, fast then
// slowing: three quarters of it by 0.175 s. Drift and wobble then start from zero, so the path has
// no jump.
gfx::Point PetDandelion::seedAt(const Seed& seed) {
    const double q = 1 - std::min(seed.t / 0.35, 1.0);
    gfx::Point at = seed.p0 + seed.burst * (1 - q * q);
    if (seed.t > 0.35) {
        const double u = seed.t - 0.35;
        at.x += 0.6 * std::sin(kTau * u / 1.7 + seed.ph) * std::min(2 * u, 1.0) + seed.drift.x * u;
        at.y += seed.drift.y * u;
    }
    return at;
}

std::vector<double> PetDandelion::seedXs() const {
    std::vector<double> xs;
    xs.reserve(seeds.size());
    for (const Seed& seed : seeds) xs.push_back(seedAt(seed).x);
    return xs;
}

gfx::Rect PetDandelion::hitRect(double baseY) const {
    // On the stem the target runs from the base up over the head and covers any sideways lean; in
    // flight it is a square around the head. Later phases give a null rectangle, so there is
    // nothing left to hit.
    if (phase == Phase::grow || phase == Phase::stand) {
        const gfx::Point top = topNow();
        return {std::min(top.x, x0) - R - 1, baseY, std::fabs(top.x - x0) + 2 * R + 2,
                std::max(top.y + R + 1, 4.0)};
    }
    if (phase == Phase::fly) {
        const double side = 2 * R + 4;
        return {x - side / 2, baseY + y - side / 2, side, side};
    }
    return gfx::Rect::null();
}

std::string PetDandelion::phaseName(Phase phase) {
    switch (phase) {
        case Phase::grow:
            return "grow";
        case Phase::stand:
            return "stand";
        case Phase::fly:
            return "fly";
        case Phase::pop:
            return "pop";
        case Phase::away:
            return "away";
        case Phase::done:
            return "done";
    }
    return "?";
}

// ---- Events

void PetDandelion::pluck(double toVx, double toVy) {
    // A head can be plucked once. It takes off from where the swaying top is now, and the stem
    // begins to retract at the same moment.
    if (phase != Phase::grow && phase != Phase::stand) return;
    const gfx::Point top = topNow();
    x = top.x;
    y = top.y;
    vx = toVx;
    vy = calm ? toVy / 2 : toVy;
    rot = sway();
    phase = Phase::fly;
    flyT = 0;
    stemOutT = 0;
    // Zero tells flightStep() to choose a drift direction on its first step.
    drift = 0;
    teaseUntil = uniform(6.5, 9.0);
}

// Replaces the sideways speed outright. Any fall is cancelled before the lift is added, so a
// sinking head rises as fast as a hovering one.
void PetDandelion::gust(double fromX) {
    if (phase != Phase::fly) return;
    vx = 1.2 * U() * away(x, fromX);
    vy = std::max(vy, 0.0) + 0.8 * U();
}

// A weaker push that works within 40 * k. The lift adds up over repeated calls, while the sideways
// speed is set afresh each time.
void PetDandelion::flapPush(double fromX) {
    if (phase != Phase::fly || std::fabs(x - fromX) >= 40 * k) return;
    vx = 0.9 * U() * away(x, fromX);
    vy += 0.3 * U();
}

void PetDandelion::bump(double byX) {
    if (phase != Phase::fly) return;
    vy += (calm ? 0.4 : 0.8) * U();
    vx += (calm ? 0.12 : 0.28) * U() * away(x, byX);
    // The first bump sheds seeds and marks the head half bare; later bumps only push it.
    if (half) return;
    half = true;
    spawnSeeds(calm ? 2 : 3, std::nullopt, true);
}

// Popped on the stem, the bald head stays there and goes down with it; popped in flight, it drops
// with 0.3 of its sideways speed. Other phases return early, so a head pops once.
void PetDandelion::pop(std::optional<double> awayFrom) {
    if (phase == Phase::grow || phase == Phase::stand) {
        const gfx::Point top = topNow();
        x = top.x;
        y = top.y;
        baldOnStem = true;
    } else if (phase == Phase::fly) {
        baldFalling = true;
        vy = 0;
        vx *= 0.3;
        baldRotTo = uniform() < 0.5 ? 0.5 : -0.5;
    } else {
        return;
    }
    phase = Phase::pop;
    popAtT = t;
    // Twelve to sixteen seeds: a draw of 0.5 gives 14, and the min covers a draw of exactly 1. x
    // and y must already be the head's position here, as the seeds start around it.
    const int count = calm ? 6 : 12 + std::min(4, static_cast<int>(uniform() * 5));
    spawnSeeds(count, awayFrom, false);
}

void PetDandelion::leave() {
    // pluck() changes the phase to fly, so a standing plant goes on into the next test in the same
    // call. The exit side stays open until flightStep() picks it.
    if (phase == Phase::grow || phase == Phase::stand) pluck(0, 0.8 * U());
    if (phase == Phase::fly && !leaving) {
        leaving = true;
        leaveDir = 0;
    }
}

void PetDandelion::startFade() {
    // A second call doesn't restart the fade. Its clock advances in popStep(), so it runs during
    // the pop phase.
    if (fadeT < 0) fadeT = 0;
}

// ---- Seeds and pollen

layers::LayerRef PetDandelion::moteLayer(const gfx::ImageRef& image, gfx::Size size) {
    // Without a picture the layer is a bare box that the caller colours, as pollenPuff() does. It
    // starts hidden.
    auto layer = std::make_shared<layers::Layer>();
    if (image) {
        layer->setContents(image);
        layer->setContentsScale(scale);
        layer->setContentsGravity(layers::ContentsGravity::Resize);
    }
    layer->setBounds({{0, 0}, size});
    layer->setHidden(true);
    seedRoot->addSublayer(layer);
    return layer;
}

void PetDandelion::spawnSeeds(int count, std::optional<double> awayFrom, bool gentle) {
    if (!seedImg_ || count <= 0) return;
    for (int i = 0; i < count; ++i) {
        Seed seed;
        const double theta = uniform(0, kTau);
        seed.p0 = {x + 0.6 * R * std::cos(theta), y + 0.6 * R * std::sin(theta)};
        // The added 0.6 tilts the directions upwards before they are brought to unit length.
        gfx::Point n{std::cos(theta), std::sin(theta) + 0.6};
        n = n * (1 / std::max(std::hypot(n.x, n.y), 0.001));
        const double sp = U() * uniform(0.6, 1.4) * (gentle ? 0.45 : 1);
        // The burst is a distance: what a mean speed of sp covers in the 0.35 s that seedAt()
        // spends on it. The 0.175 below likewise adds half of U() in speed, away from the cause.
        seed.burst = n * (0.35 * sp);
        if (awayFrom) seed.burst.x += 0.175 * U() * away(x, *awayFrom);
        seed.T = uniform(2.5, 4.0) * (gentle ? 0.8 : 1);
        const double D = uniform(-0.3, 0.3);
        // Dividing by the life left after the burst makes the whole sideways drift add up to D *
        // U(). A gentle seed lives at least 2 s, so the divisor stays above 1.6.
        seed.drift = {D * U() / (seed.T - 0.35), 0.15 * U()};
        seed.spin = calm ? 0 : uniform(0.25, 0.45) * sign();
        seed.period = uniform(1.4, 2.2);
        seed.ph = uniform(0, 6.28);
        seed.layer = moteLayer(seedImg_, seedSize);
        seeds.push_back(std::move(seed));
    }
}

// Three motes of pollen leave the flower as it opens.
void PetDandelion::pollenPuff() {
    const gfx::Point top = topAt(1);
    for (int i = 0; i < 3; ++i) {
        Seed mote;
        const double d = k * uniform(1.0, 1.5);
        mote.layer = moteLayer(nullptr, {d, d});
        mote.layer->setCornerRadius(d / 2);
        mote.layer->setBackgroundColor(gfx::Color::rgba(1, 1, 0.94, 0.95));
        mote.layer->setBorderColor(gfx::Color::rgba(0.17, 0.14, 0.21, 0.35));
        mote.layer->setBorderWidth(0.25);
        // Steps of 2.1 radians spread the three motes about evenly around the flower, each off by
        // up to 0.4.
        const double alpha = 2.1 * i + 0.5 + uniform(-0.4, 0.4);
        mote.p0 = top + gfx::Point{std::cos(alpha), std::sin(alpha)} * (0.7 * R);
        mote.burst = {3 * k * std::cos(alpha), 3 * k * std::sin(alpha) + 1.5 * k};
        mote.drift = {0, 2 * k};
        mote.T = 0.6;
        pollen.push_back(std::move(mote));
    }
}

void PetDandelion::ageSeeds(std::vector<Seed>& list, double dt) {
    for (Seed& seed : list) seed.t += dt;
    std::erase_if(list, [](const Seed& seed) {
        if (seed.t < seed.T) return false;
        // Erasing the record doesn't detach its layer from seedRoot, so that is done first.
        seed.layer->removeFromSuperlayer();
        return true;
    });
}

// ---- The frame

void PetDandelion::update(double dt, const std::vector<Range>& zones,
                          const std::optional<Range>& notch, double barH, bool isCalm) {
    // Set before anything else, since the shape, flight and pop code all read it. The clocks
    // advance next, so each phase step sees this frame's time.
    calm = isCalm;
    t += dt;
    if (stemOutT >= 0) stemOutT += dt;
    switch (phase) {
        case Phase::grow:
            growStep();
            break;
        case Phase::stand: {
            const gfx::Point top = topNow();
            x = top.x;
            y = top.y;
            break;
        }
        case Phase::fly:
            flightSteps(dt, zones, notch, barH);
            break;
        case Phase::pop:
            popStep(dt);
            break;
        case Phase::away:
        case Phase::done:
            break;
    }
    // Seeds age in every phase, so those shed by a bump fly on. Ageing follows the phase step, so
    // popStep() notices the last seed's end one frame later.
    ageSeeds(seeds, dt);
    ageSeeds(pollen, dt);
}

void PetDandelion::growStep() {
    if (!pollenDone && t >= 0.45) {
        // Marked even when calm, so that no late puff follows if calm ends during growth.
        pollenDone = true;
        if (!calm) pollenPuff();
    }
    if (t >= 0.7) phase = Phase::stand;
    const gfx::Point top = topNow();
    x = top.x;
    y = top.y;
}

void PetDandelion::flightSteps(double dt, const std::vector<Range>& zones,
                               const std::optional<Range>& notch, double barH) {
    if (dt > 0.0001) {
        double remaining = dt;
        while (remaining > 0.0001) {
            // Long frames are cut up to keep the motion even: 0.05 s runs as 0.02, 0.02 and 0.01.
            // The 0.0001 limit ignores rounding leftovers.
            const double h = std::min(remaining, 0.02);
            if (!flightStep(h, zones, notch, barH)) break;
            remaining -= h;
        }
    }
    rot = calm ? 0 : 0.12 * std::sin(kTau * flyT / 2.7);
}

namespace {

// The zone the head floats in: the first that holds it (with its radius and 2 pt of slack),
// else the one whose nearer end is closest (the earlier on ties).
const BarGeometry::Range& flightZone(const std::vector<BarGeometry::Range>& zones, double x,
                                     double R) {
    for (const auto& zone : zones)
        if (zone.lower - R - 2 <= x && x <= zone.upper + R + 2) return zone;
    // The list must not be empty; flightStep() tests that before it calls.
    const BarGeometry::Range* best = &zones.front();
    double bestD = INFINITY;
    for (const auto& zone : zones) {
        const double d = std::min(std::fabs(x - zone.lower), std::fabs(x - zone.upper));
        if (d < bestD) {
            bestD = d;
            best = &zone;
        }
    }
    return *best;
}

}  // namespace

// One sub-step of at most 0.02 s; false once the head has left the bar.
bool PetDandelion::flightStep(double h, const std::vector<Range>& zones,
                              const std::optional<Range>& notch, double barH) {
    flyT += h;
    double wind =
        0.22 * U() * std::sin(kTau * flyT / 5.3) + 0.1 * U() * std::sin(kTau * flyT / 1.9 + 1.3);
    if (calm) wind /= 2;
    if (zones.empty()) {
        phase = Phase::away;
        awayEdge = x;
        return false;
    }
    const auto [lo, hi] = flightZone(zones, x, R);
    // The first drift heads for the roomier side: at 100 in a zone from 0 to 300 it goes right. It
    // turns round within 30 * k of the end it is heading for.
    if (drift == 0) drift = (x - lo < hi - x ? 1 : -1) * (calm ? 0.09 : 0.18) * U();
    if ((drift > 0 && x > hi - 30 * k) || (drift < 0 && x < lo + 30 * k)) drift = -drift;
    double tv = wind + drift;
    if (leaving) {
        // The nearer end is chosen once and kept, so a head that is leaving can't turn back
        // halfway. Its target speed is at least U().
        if (leaveDir == 0) leaveDir = hi - x > x - lo ? -1 : 1;
        tv = leaveDir * std::max(U(), 2.5 * std::fabs(tv));
    }
    // Speeds ease towards their targets, closing 2.4 % of the sideways gap in a 0.02 s step. Left
    // alone, the head sinks slowly.
    vx += h * 1.2 * (tv - vx);
    vy += h * 1.8 * (-0.28 * U() - vy);
    x += h * vx;
    y += h * vy;
    const double floor = R + 2 * k;
    // On a low bar the ceiling is raised to the floor so the limits never cross: with k = 1 and a
    // bar of 12, both are 7.2. Touching the floor sends the head up again; the ceiling merely
    // stops its rise.
    const double ceiling = std::max(floor, barH - R - 1);
    if (y < floor) {
        y = floor;
        vy = (calm ? 0.25 : 0.5) * U();
    } else if (y > ceiling) {
        y = ceiling;
        vy = std::min(vy, 0.0);
    }
    const bool leftNotch = notch && std::fabs(lo - notch->upper) < kNotchTouch;
    const bool rightNotch = notch && std::fabs(hi - notch->lower) < kNotchTouch;
    const double leftLine = leftNotch ? notch->upper : lo;
    const double rightLine = rightNotch ? notch->lower : hi;
    // A closed end throws the head back at half speed, unless it is leaving on that side. The
    // speed is reversed only while it points outwards.
    if (!leftNotch && !(leaving && leaveDir < 0) && x < lo + R + 1) {
        x = lo + R + 1;
        if (vx < 0) vx = -0.5 * vx;
    }
    if (!rightNotch && !(leaving && leaveDir > 0) && x > hi - R - 1) {
        x = hi - R - 1;
        if (vx > 0) vx = -0.5 * vx;
    }
    // The head is away once all of it is over 1 past the line: with R = 5.2 and a line at 300,
    // beyond x = 306.2. awayEdge keeps the line it crossed.
    if (x + R < leftLine - 1 || x - R > rightLine + 1) {
        phase = Phase::away;
        awayEdge = x + R < leftLine - 1 ? leftLine : rightLine;
        return false;
    }
    return true;
}

void PetDandelion::popStep(double dt) {
    if (baldOnStem) {
        const gfx::Point top = topNow();
        x = top.x;
        y = top.y;
        // The bald head sways on the stem for 1.5 s, then the stem retracts for a second and the
        // head is gone with it.
        if (stemOutT < 0 && t - popAtT > 1.5) stemOutT = 0;
        if (stemOutT >= 1) baldGone = true;
    }
    if (baldFalling) {
        vy -= 20 * U() * dt;
        y += dt * vy;
        x += dt * vx;
        // Air drag; the max keeps a long frame from reversing the direction.
        vx *= std::max(0.0, 1 - 1.5 * dt);
        if (!calm) rot += (baldRotTo - rot) * std::min(5 * dt, 1.0);
        // The height of the stub's tip after turning by rot. On contact the head is lifted by just
        // the depth it sank below 0.3.
        const double tip = y + stub.x * std::sin(rot) + stub.y * std::cos(rot);
        if (tip <= 0.3) {
            y += 0.3 - tip;
            // One bounce at most, and only from a fast enough fall; otherwise the head comes to
            // rest. It then lies there until startFade() has been called and 0.6 s have passed.
            if (!calm && !bounced && vy < -0.9 * U()) {
                vy = -0.3 * vy;
                bounced = true;
            } else {
                baldFalling = false;
                vx = vy = 0;
                baldResting = true;
            }
        }
    }
    if (fadeT >= 0) {
        fadeT += dt;
        if (fadeT >= 0.6) baldGone = true;
    }
    // The plant ends when the head is gone, the last seed has expired and the stem isn't partway
    // through retracting.
    if (baldGone && seeds.empty() && (stemOutT < 0 || stemOutT >= 1)) phase = Phase::done;
}

}  // namespace tessaline
