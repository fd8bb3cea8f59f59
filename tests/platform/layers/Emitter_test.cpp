// Emitters: particles are a function of seed and time, birth-rate changes keep earlier particles,
// and the pictures repeat exactly.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/gfx/ImageIO.h"
#include "platform/layers/EmitterLayer.h"
#include "platform/layers/Renderer.h"
#include "tests/support/TestSupport.h"

namespace {

using layers::EmitterCell;
using layers::EmitterLayer;
using layers::Layer;

EmitterCell snowCell() {
    EmitterCell c;
    c.contents = gfx::Image::filled(8, 8, gfx::Color::white());
    c.contentsScale = 2;
    c.birthRate = 20;
    c.lifetime = 3;
    c.lifetimeRange = 0.5;
    c.velocity = 20;
    c.velocityRange = 8;
    c.emissionLongitude = -M_PI / 2;
    c.emissionRange = M_PI / 6;
    c.yAcceleration = -5;
    c.spin = 0.8;
    c.spinRange = 1.6;
    c.scale = 1;
    c.scaleRange = 0.3;
    c.alphaSpeed = -0.2;
    c.color = gfx::Color::rgba(0.8, 0.9, 1);
    c.redRange = 0.2;
    return c;
}

std::shared_ptr<Layer> scene(std::uint32_t seed) {
    auto root = std::make_shared<Layer>();
    root->setBounds({0, 0, 200, 60});
    root->setBackgroundColor(gfx::Color::rgba(0.1, 0.1, 0.2));
    auto emitter = std::make_shared<EmitterLayer>();
    emitter->setFrame({0, 0, 200, 60});
    emitter->setEmitterShape(layers::EmitterShape::Line);
    emitter->setEmitterPosition({100, 62});
    emitter->setEmitterSize({200, 1});
    emitter->setSeed(seed);
    emitter->setCells({snowCell()});
    root->addSublayer(emitter);
    return root;
}

class Emitters : public testing_support::ManualTimeTest {};

TEST_F(Emitters, SameSeedAndTimeGiveTheSamePictureAnotherSeedAnother) {
    const double t = base::mediaTime() + 2.5;
    auto a = layers::Renderer::renderImage(*scene(7), 2, {t});
    auto b = layers::Renderer::renderImage(*scene(7), 2, {t});
    auto c = layers::Renderer::renderImage(*scene(8), 2, {t});
    ASSERT_TRUE(a && b && c);
    EXPECT_TRUE(gfx::writePNG(*a, testing_support::shotsDir("layers") / "emitter-seed7.png").ok());
    const auto pa = a->rgbaBytes(), pb = b->rgbaBytes(), pc = c->rgbaBytes();
    EXPECT_EQ(pa, pb);
    EXPECT_NE(pa, pc);
    // Particles did land in the picture: some pixels are lighter than the background.
    int lit = 0;
    for (int y = 0; y < a->height(); ++y) {
        for (int x = 0; x < a->width(); ++x) lit += a->color(x, y).b > 0.5;
    }
    EXPECT_GT(lit, 50);
}

TEST_F(Emitters, ParticlesFollowTheirMotion) {
    EmitterLayer e;
    EmitterCell cell;
    cell.birthRate = 1;
    cell.lifetime = 10;
    cell.velocity = 10;
    cell.emissionLongitude = M_PI / 2;  // straight up
    cell.yAcceleration = -2;
    cell.alphaSpeed = -0.05;
    e.setCells({cell});
    e.setEmitterPosition({5, 5});
    e.setStartTime(100);
    // At 102.5: particles born at 0, 1 and 2 s after the start.
    const auto list = e.particles(102.5);
    ASSERT_EQ(list.size(), 3u);
    const double age = 2.5;
    EXPECT_NEAR(list[0].position.x, 5, 1e-9);
    EXPECT_NEAR(list[0].position.y, 5 + 10 * age - age * age, 1e-9);
    EXPECT_NEAR(list[0].color.a, 1 - 0.05 * age, 1e-9);
    EXPECT_NEAR(list[2].birth, 2, 1e-9);
    EXPECT_TRUE(e.particles(99).empty());
}

TEST_F(Emitters, StoppingBirthsKeepsTheLivingParticlesUntilTheyDie) {
    auto root = std::make_shared<Layer>();
    auto e = std::make_shared<EmitterLayer>();
    EmitterCell cell;
    cell.birthRate = 10;
    cell.lifetime = 2;
    e->setCells({cell});
    root->addSublayer(e);  // starts now
    const double start = *e->startTime();
    clock().advance(1.6);
    e->setBirthRate(0);
    const auto at = [&](double t) { return e->particles(start + t).size(); };
    EXPECT_EQ(at(1.6), 17u);  // born at 0, 0.1 ... 1.6
    EXPECT_EQ(at(2.5), 11u);  // those born from 0.6 on
    EXPECT_EQ(at(3.7), 0u);
    // The picture needs frames while particles live, none afterwards.
    EXPECT_EQ(layers::Renderer::nextFrame(*root, base::mediaTime() + 1).time,
              base::mediaTime() + 1);
    EXPECT_EQ(layers::Renderer::nextFrame(*root, base::mediaTime() + 3).time, layers::kForever);
    // Restarting emits again from then on; the earlier stretch stays empty.
    clock().advance(3);
    e->setBirthRate(1);
    EXPECT_EQ(at(4.0), 0u);
    EXPECT_EQ(at(4.65), 0u);  // the count of births carries on: the next is due at 4.7
    EXPECT_EQ(at(4.75), 1u);
}

}  // namespace
