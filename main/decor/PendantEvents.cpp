// The pendant events that run over the whole row: sparkles sweeping along it, the stars' shooting
// star, and sequins dropping from foil ornaments; then the turning of every turning ornament.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "main/decor/DecorFX.h"
#include "main/decor/Pendants.h"
#include "platform/layers/AnimationGroup.h"
#include "platform/layers/KeyframeAnimation.h"

namespace tessaline::DecorBuild {
namespace {

using namespace PendantBuild;
constexpr double kPi = std::numbers::pi;

// Moments within one repeating period, in seconds from its start. Sparkles and shooting star share
// them and the timing, so their order holds on each repeat.
struct Marks {
    double m0 = 3, m1 = 0, m2 = 0, m3 = 0;
    DecorKit::RareTiming timing;
};

// The first three draws space the marks; the fourth is the wait from m3 to the next repeat's m0.
// Draws of 7, 8, 6 and 9 give m1 = 10, m2 = 18, m3 = 24 and a period of 30, so the next m0 falls
// at 33, nine seconds after m3.
Marks marks(Run& run) {
    double a[4];
    for (double& v : a) v = run.rng.next(6, 9);
    Marks m;
    m.m1 = m.m0 + a[0];
    m.m2 = m.m1 + a[1];
    m.m3 = m.m2 + a[2];
    m.timing = {.period = a[0] + a[1] + a[2] + a[3], .start = 0, .end = 1, .begin = run.now};
    return m;
}

void sparkles(Run& run, const Marks& m) {
    const double k = run.k;
    const auto colour = DecorFX::RGB::hex(run.s.stars ? 0xFFE7A8 : 0xDCEBFF);
    for (const Sparkle& entry : run.sparkles) {
        // entry.size already carries k from hang, so k is not applied again.
        const gfx::ImageRef image =
            DecorFX::blob(colour, 2.2 * entry.size, 0.22 * entry.size, run.scale);
        const layers::LayerRef layer =
            DecorFX::spriteLayer(image, 2.2 * entry.size, entry.c, run.scale);
        layer->setOpacity(0);
        entry.holder->addSublayer(layer);
        const double xk = entry.x / k;
        // A flash travels at 600 unscaled points a second, rightward from m0 and leftward from m1.
        // With k = 1, W = 1440, m1 = 10 and x = 600, the ornament lights at 600 / 600 + 3 = 4 s
        // and again at 840 / 600 + 10 = 11.4 s.
        const double t1 = xk / 600 + m.m0;
        const double t2 = (run.W / k - xk) / 600 + m.m1;
        std::vector<std::pair<double, double>> points{
            {t1, 0}, {t1 + 0.175, 0.95}, {t1 + 0.7, 0},
            {t2, 0}, {t2 + 0.175, 0.95}, {t2 + 0.7, 0}};
        // A stray flash for about 55 in 100 ornaments. It ends by m2 + 2.7, ahead of m3, which is
        // at least 6 after m2.
        if (run.rng.chance(0.55)) {
            const double t3 = m.m2 + run.rng.next(0, 2.2);
            points.insert(points.end(), {{t3, 0}, {t3 + 0.125, 1}, {t3 + 0.5, 0}});
        }
        // Without stars the whole row flashes together at m3; with stars that slot belongs to the
        // shooting star.
        if (!run.s.stars)
            points.insert(points.end(), {{m.m3, 0}, {m.m3 + 0.275, 1}, {m.m3 + 1.1, 0}});
        layers::KeyframeAnimation fade =
            DecorKit::keyed("opacity", 0, points, 0, m.timing.period, false);
        DecorKit::apply(fade, *layer, "events", m.timing);
    }
}

void shootingStar(Run& run, const Marks& m) {
    const double k = run.k;
    // drawGlint reaches 40k to the left of its centre, so a square of 84k holds the tail with 2k
    // to spare.
    const gfx::ImageRef image = DecorFX::sprite(84 * k, run.scale, [k, &run](auto& c, auto at) {
        PendantKit::drawGlint(c, at, k, run.scale);
    });
    const double x0 = run.W * run.rng.next(0.15, 0.45);
    const gfx::Point from{x0, run.T - 8 * k};
    const layers::LayerRef star = DecorFX::spriteLayer(image, 84 * k, from, run.scale);
    star->setOpacity(0);
    star->setName("shooting star");
    star->setTransform(layers::Transform3D::rotation(-0.16, 0, 0, 1));
    run.box.addSublayer(star);
    gfx::Path path;
    path.moveTo(from);
    path.lineTo({x0 + 560 * k, run.T - 21 * k});
    layers::AnimationGroup group;
    group.add(DecorFX::pathOnce(path, 1.5, m.m3, m.timing, false));
    group.add(DecorKit::keyed("opacity", 0,
                              {{m.m3, 0}, {m.m3 + 0.15, 1}, {m.m3 + 1.2, 1}, {m.m3 + 1.5, 0}}, 0,
                              m.timing.period, false));
    DecorKit::apply(group, *star, "shoot", m.timing);
}

void sequins(Run& run) {
    const DecorSprite* art = run.pack.sprite("sequin");
    if (run.s.sequin == nullptr || art == nullptr || run.foils.empty()) return;
    const Range read = evRange(run.s.sequin->find("every_s"), {30, 70});
    int n = std::min(static_cast<int>(std::lround(3 * run.wf)),
                     static_cast<int>(run.foils.size()));
    if (n <= 0) n = 1;
    // Stretching by n / wf makes the row's rate independent of n. At W = 2880, wf = 2 and n = 6
    // turn 30 to 70 s into 90 to 210 s a layer, about one drop in 15 to 35 s overall.
    const Range every{read.lower * n / run.wf, read.upper * n / run.wf};
    const double k = run.k;
    for (int s = 0; s < n; ++s) {
        const Foil& foil = run.foils[uniformIndex(run.foils.size(), run.rng)];
        const layers::LayerRef layer = DecorKit::layer(*art, foil.c, k, run.scale);
        layer->setOpacity(0);
        // Index 1 lies just above the thread, which hang adds first, and behind bead and body, so
        // the sequin comes out from behind the ornament.
        foil.holder->insertSublayer(layer, 1);
        const double fall = std::clamp(24.5 - foil.depth, 4.0, 15.0) * k;
        const double angle = run.rng.next(-70, 70);
        DecorKit::rare(*layer, "sequin", every, 1.5,
                       [fall, angle, k](double period, double start, double) {
                           std::vector<std::pair<double, double>> y, x, turn;
                           for (int i = 0; i <= 18; ++i) {
                               const double l = i * 1.5 / 18;
                               // At l = 1.5 the bracket is 7.875 + 9, about 16.9, so the last key
                               // is the full fall; it is negative because y grows upward.
                               y.emplace_back(l, -(3.5 * l * l + 6 * l) * fall / 16.9);
                               x.emplace_back(l, 1.5 * k * std::sin(1.8 * kPi * l));
                               turn.emplace_back(l, angle * l * kPi / 180);
                           }
                           auto group = std::make_shared<layers::AnimationGroup>();
                           // Position keys are offsets from foil.c, hence true here and false for
                           // rotation and opacity.
                           group->add(DecorKit::keyed("position.y", 0, y, start, period, true));
                           group->add(DecorKit::keyed("position.x", 0, x, start, period, true));
                           group->add(DecorKit::keyed("transform.rotation.z", 0, turn, start,
                                                      period, false));
                           group->add(DecorKit::keyed("opacity", 0,
                                                      {{0, 0}, {0.15, 1}, {1.5, 0}}, start,
                                                      period, false));
                           return group;
                       },
                       run.now, run.draw);
    }
}

}  // namespace

namespace PendantBuild {

// Call after the whole row is hung, since the sparkles, foils and turning entries come from lists
// that hang and ownMotion fill. A preview skips the marks and their random draws but still turns
// ornaments and drops sequins.
void wholeSetMotion(Run& run) {
    if (!preview && !run.sparkles.empty()) {
        const Marks m = marks(run);
        sparkles(run, m);
        if (run.s.stars) shootingStar(run, m);
    }
    turningOf(run);
    sequins(run);
}

}  // namespace PendantBuild

}  // namespace tessaline::DecorBuild
