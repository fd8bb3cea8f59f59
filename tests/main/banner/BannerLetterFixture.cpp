/*
 * Puts the switches that all banners share, the simulated device state and the log into a known
 * state around each letter test. Banners come from one helper that fixes their random draws, and
 * the free functions read a letter's pose from its model layers, so a running animation does not
 * show in them.
 */
#include "tests/main/banner/BannerLetterFixture.h"

#include <cmath>

#include "main/infra/Log.h"
#include "main/sensing/DevSim.h"

namespace tessaline::testing {

void BannerLetterTest::SetUp() {
    ManualTimeTest::SetUp();
    Log::reloadForTesting();
    DevSim::resetForTesting();
    BannerLayer::devReduceMotion() = false;
    BannerLayer::devIgnite() = false;
}

void BannerLetterTest::TearDown() {
    BannerLayer::devReduceMotion() = false;
    // On again, not off as in SetUp: the neon tests in BannerLife_test.cpp count on the ignition
    // without setting it first.
    BannerLayer::devIgnite() = true;
    DevSim::resetForTesting();
    ManualTimeTest::TearDown();
    Log::reloadForTesting();
}

std::shared_ptr<BannerLayer> BannerLetterTest::banner(const std::string& text, BannerStyle style,
                                                      double draw, BannerLayer::Range zone) {
    auto layer = std::make_shared<BannerLayer>();
    layer->update(text, style, zone, 0, 24, 2, false, false);
    // Set after update(), so it governs the motions a test starts later. With draw 0.5 a range of
    // 2 to 6 gives 4.
    layer->setUniform([draw](double lo, double hi) { return lo + (hi - lo) * draw; });
    return layer;
}

std::vector<std::string> BannerLetterTest::letterLines() const {
    std::vector<std::string> out;
    if (auto url = Log::url())
        for (const std::string& line : testing_support::logMessages(*url))
            if (line.rfind("letters:", 0) == 0) out.push_back(line);
    return out;
}

double angleOf(const BannerArt::GlyphActor& actor) {
    // atan2 gives an angle from -π to π, so whole turns are lost.
    const auto& m = actor.inner->transform().m;
    return std::atan2(m[0][1], m[0][0]);
}

gfx::Rect inkNow(const BannerArt::GlyphActor& actor) {
    // inner's space → outer's bounds → letter space.
    const gfx::Point moved = actor.outer->position() - actor.home;
    const gfx::Point pivot{actor.ink.midX(), actor.ink.minY()};
    const gfx::AffineTransform turn =
        gfx::AffineTransform::translation(-pivot.x, -pivot.y)
            .concat(gfx::AffineTransform::rotation(angleOf(actor)))
            .concat(gfx::AffineTransform::translation(pivot.x + actor.base.x + moved.x,
                                                      pivot.y + actor.base.y + moved.y));
    return actor.path ? actor.path->transformed(turn).boundingBox() : turn.apply(actor.ink);
}

}  // namespace tessaline::testing
