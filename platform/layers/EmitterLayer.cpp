/*
 * Computes particles directly from the time asked for, with no stepping and no stored particles.
 * The shared state is the start time and the history of the birth-rate multiplier, kept as
 * segments in seconds since that start. born() counts births up to a time and birthOf() turns a
 * count back into a time; particles() uses both to find who may be alive, then rebuilds them from
 * seeded draws. drawContent() paints that list, and nextChange() tells whether it still varies.
 * Without a start time nothing is emitted.
 */
#include "platform/layers/EmitterLayer.h"

#include <algorithm>
#include <cmath>

namespace layers {

namespace {

// A well-mixed 64-bit hash (splitmix64's finaliser).
std::uint64_t mix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// Independent uniform draws in [0, 1) for one particle, addressed by what it is.
class ParticleRandom {
  public:
    // Cell index and serial are part of the key, so a particle gets the same draws at whatever
    // time it is rebuilt; reordering the cells gives their particles other values.
    ParticleRandom(std::uint32_t seed, std::size_t cell, std::uint64_t serial)
        : key_(mix(mix(seed) ^ mix(cell + 0x51ed27ull) ^ mix(serial * 0x2545f491ull))) {}
    // The top 53 bits, scaled by 2^-53, fit a double exactly, so the result never rounds up to 1.
    double next() { return static_cast<double>(mix(key_ + ++n_) >> 11) * 0x1.0p-53; }
    // value ± range
    double spread(double value, double range) { return value + range * (2 * next() - 1); }

  private:
    std::uint64_t key_;
    std::uint64_t n_ = 0;
};

// Keeps a runaway birth rate from drawing for ever.
constexpr double kMaxParticlesPerCell = 20000;

}  // namespace

// Seed, rate history and start are copied too, so the copy emits the same particles at the same
// local time.
EmitterLayer::EmitterLayer(const EmitterLayer& other, CloneKey key)
    : Layer(other, key),
      position_(other.position_),
      size_(other.size_),
      shape_(other.shape_),
      mode_(other.mode_),
      renderMode_(other.renderMode_),
      seed_(other.seed_),
      cells_(other.cells_),
      lifetime_(other.lifetime_),
      rates_(other.rates_),
      start_(other.start_) {}

void EmitterLayer::setStartTime(double localTime) {
    assign(start_, localTime);
}

void EmitterLayer::didMoveToSuperlayer() {
    if (!start_) setStartTime(currentTime());
}

void EmitterLayer::setBirthRate(double multiplier) {
    if (!start_) {
        rates_ = {{0, multiplier}};
    } else {
        // Past births must keep their times, so a new rate goes at the end of the history, never
        // before the last segment's start. With segments at 0 and 2, a change at 1.5 is moved to 2
        // and replaces that segment.
        const double at = std::max(currentTime() - *start_, rates_.back().from);
        while (!rates_.empty() && rates_.back().from >= at && rates_.size() > 1) rates_.pop_back();
        if (rates_.back().from >= at) {
            rates_.back().rate = multiplier;
        } else {
            rates_.push_back({at, multiplier});
        }
    }
    touch();
}

// Adds up rate times duration over the segments before t, a negative multiplier counting as 0. At
// 10 births a second, with multiplier 1 from 0 and 0.5 from 2, t = 4 gives 20 + 10 = 30.
double EmitterLayer::born(double t, double cellRate) const {
    if (t < 0) return 0;
    double n = 0;
    for (std::size_t i = 0; i < rates_.size(); ++i) {
        const double from = rates_[i].from;
        const double to = i + 1 < rates_.size() ? rates_[i + 1].from : kForever;
        if (t <= from) break;
        n += std::max(rates_[i].rate, 0.0) * cellRate * (std::min(t, to) - from);
    }
    return n;
}

// Inverse of born(): finds the segment in which the running count passes n, then divides the
// remainder by its rate. In born()'s example n = 25 gives 2 + 5 / 5 = 3. Empty when emission stops
// before reaching n.
std::optional<double> EmitterLayer::birthOf(double n, double cellRate) const {
    double before = 0;
    for (std::size_t i = 0; i < rates_.size(); ++i) {
        const double from = rates_[i].from;
        const double to = i + 1 < rates_.size() ? rates_[i + 1].from : kForever;
        const double r = std::max(rates_[i].rate, 0.0) * cellRate;
        const double here = r * (to - from);
        if (r > 0 && n < before + here) return from + (n - before) / r;
        before += here;
    }
    return std::nullopt;
}

std::vector<Particle> EmitterLayer::particles(double localTime) const {
    std::vector<Particle> out;
    if (!start_) return out;
    const double tau = localTime - *start_;
    if (tau < 0) return out;
    for (std::size_t c = 0; c < cells_.size(); ++c) {
        const EmitterCell& cell = cells_[c];
        if (!cell.enabled || cell.birthRate <= 0) continue;
        const double longest = (cell.lifetime + std::fabs(cell.lifetimeRange)) * lifetime_;
        if (longest <= 0) continue;
        // Particle n is born when the count of births reaches n; the first at the start.
        const double firstAlive = std::ceil(born(tau - longest, cell.birthRate));
        // With 10 births a second, a longest life of 2 and tau = 5, the candidates are 30 to 50.
        const double lastBorn = std::floor(born(tau, cell.birthRate));
        const double first = std::max(firstAlive, lastBorn - kMaxParticlesPerCell);
        for (double n = std::max(first, 0.0); n <= lastBorn; n += 1) {
            const auto birth = birthOf(n, cell.birthRate);
            // Emission that stopped after exactly 20 births has lastBorn = 20 but no birth time
            // for serial 20.
            if (!birth || *birth > tau) continue;
            const double age = tau - *birth;
            const auto serial = static_cast<std::uint64_t>(n);
            // Draws are taken in a fixed order, even those the shape ignores; adding or moving one
            // changes the look of existing particles.
            ParticleRandom rng(seed_, c, serial);
            const double life = rng.spread(cell.lifetime, cell.lifetimeRange) * lifetime_;
            const double u = rng.next(), v = rng.next();
            // emissionRange is the full width of the cone, unlike the ranges given to spread(),
            // which reach that far to both sides.
            const double direction =
                cell.emissionLongitude + (rng.next() - 0.5) * cell.emissionRange;
            const double speed = rng.spread(cell.velocity, cell.velocityRange);
            const double spin = rng.spread(cell.spin, cell.spinRange);
            const double scale0 = rng.spread(cell.scale, cell.scaleRange);
            const double r = rng.spread(cell.color.r, cell.redRange);
            const double g = rng.spread(cell.color.g, cell.greenRange);
            const double b = rng.spread(cell.color.b, cell.blueRange);
            const double a = rng.spread(cell.color.a, cell.alphaRange);
            if (life <= 0 || age >= life) continue;
            gfx::Point origin = position_;
            if (shape_ == EmitterShape::Line) {
                origin.x += (u - 0.5) * size_.width;
            } else if (shape_ == EmitterShape::Rectangle) {
                origin.x += (u - 0.5) * size_.width;
                origin.y += (v - 0.5) * size_.height;
            }
            Particle p;
            p.cell = c;
            p.serial = serial;
            p.birth = *birth;
            p.position = {
                origin.x + std::cos(direction) * speed * age + 0.5 * cell.xAcceleration * age * age,
                origin.y + std::sin(direction) * speed * age +
                    0.5 * cell.yAcceleration * age * age};
            p.angle = spin * age;
            p.scale = std::max(scale0 + cell.scaleSpeed * age, 0.0);
            p.color = gfx::Color{r + cell.redSpeed * age, g + cell.greenSpeed * age,
                                 b + cell.blueSpeed * age, a + cell.alphaSpeed * age}
                          .clamped();
            if (p.color.a <= 0 || p.scale <= 0) continue;
            out.push_back(p);
        }
    }
    // The cells were handled one after another; sorting by birth interleaves their particles, and
    // ties keep cell order.
    std::stable_sort(out.begin(), out.end(),
                     [](const Particle& x, const Particle& y) { return x.birth < y.birth; });
    return out;
}

void EmitterLayer::drawContent(gfx::BitmapContext& context, double localTime) const {
    std::vector<Particle> list = particles(localTime);
    if (renderMode_ == EmitterRenderMode::OldestLast) std::reverse(list.begin(), list.end());
    context.save();
    if (renderMode_ == EmitterRenderMode::Additive)
        context.setBlendMode(gfx::BlendMode::PlusLighter);
    context.setInterpolation(gfx::Interpolation::Low);
    for (const Particle& p : list) {
        const EmitterCell& cell = cells_[p.cell];
        if (!cell.contents) continue;
        const double cs = cell.contentsScale > 0 ? cell.contentsScale : 1;
        const double w = cell.contents->width() / cs * p.scale;
        const double h = cell.contents->height() / cs * p.scale;
        context.save();
        // Moving before turning makes the particle spin about its own centre, on which r is
        // centred.
        context.translate(p.position.x, p.position.y);
        if (p.angle != 0) context.rotate(p.angle);
        const gfx::Rect r{-w / 2, -h / 2, w, h};
        const bool white = p.color.r >= 1 && p.color.g >= 1 && p.color.b >= 1;
        if (white) {
            // Untinted: the image's own colours at the particle's alpha.
            context.setAlpha(p.color.a);
            context.drawImage(*cell.contents, r);
        } else {
            // Tinted: the particle colour through the image's alpha (particle images are white).
            context.setFillColor(p.color);
            context.fillMask(*cell.contents, r);
        }
        context.restore();
    }
    context.restore();
}

double EmitterLayer::nextChange(double localTime) const {
    const double animated = Layer::nextChange(localTime);
    if (!start_) return animated;
    const double tau = localTime - *start_;
    if (tau < 0) return std::min(animated, *start_);
    for (const EmitterCell& cell : cells_) {
        if (!cell.enabled || cell.birthRate <= 0) continue;
        const double longest = (cell.lifetime + std::fabs(cell.lifetimeRange)) * lifetime_;
        // Still emitting, or the last particles still alive.
        if (rates_.back().rate > 0 ||
            born(tau, cell.birthRate) > born(tau - longest, cell.birthRate)) {
            // Returning the time asked about means the picture is changing now. Births within the
            // longest possible life count as alive, so this may go on slightly after the last
            // particle has gone.
            return localTime;
        }
    }
    return animated;
}

}  // namespace layers
