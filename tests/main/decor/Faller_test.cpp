// The falling sprite: one animation group, sampled once, that plays a whole fall inside the
// window of a repeating cycle. Strip phases come from a fixed draw, so every frame is known.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "main/decor/HangingDecor.h"
#include "platform/layers/AnimationGroup.h"
#include "platform/layers/KeyframeAnimation.h"

namespace tessaline {
namespace {

// Runs DecorBuild::faller on a bare layer and checks the resulting "fall" group by reading the key
// times and values of its members and by sampling the layer at clock times. Each test starts from
// the same basic fall, changes the fields it is about and passes it to the helper that builds the
// layer. Most expected numbers follow from one sum: begin plus whole periods, plus start times
// period, plus delay, plus the time within the fall. For the basic fall that puts the first moment
// of falling at 100 + 2 + 1 = 103 s.
constexpr double kFallDegree = std::numbers::pi / 180;

// Each frame is 4 by 6 pixels in a horizontal strip, so four frames make an image 16 pixels wide.
// The pixels are all white because the tests tell frames apart by contentsRect, not by colour.
DecorSprite fallerStrip(int frames, double fps, std::optional<bool> loop = std::nullopt) {
    DecorSprite s{.image = gfx::Image::filled(frames * 4, 6, gfx::Color::white()),
                  .frames = frames,
                  .fps = fps,
                  .sizePt = {2, 3}};
    // Without a value the "loop" entry stays absent, which is a case of its own: a strip that says
    // nothing about looping must loop.
    if (loop) s.info.set("loop", *loop);
    return s;
}

// The range asked for is ignored, so a test must pass a draw that makes sense for the strip it
// uses.
DecorKit::Uniform constantUniform(double value) {
    return [value](double, double) { return value; };
}

// A fall 1 s into a 10-second cycle whose window starts at 0.2, begun at 100.
DecorBuild::Fall basicFall() {
    // The window lasts from 2 s to 5 s of each cycle, but the fall runs from 3 s to 5.4 s, because
    // delay and life count in seconds and end does not cut the fall short. With k = 2 the offsets
    // in points double: after 1 s the sprite is 5 × 2 = 10 lower and 3 × 2 = 6 to the side.
    return {.timing = {.period = 10, .start = 0.2, .end = 0.5, .begin = 100},
            .delay = 1,
            .life = 2.4,
            .depth = 4,
            .maxDepth = 20,
            .k = 2,
            .fall = [](double t) { return 5 * t; },
            .drift = [](double t) { return 3 * t; },
            .spinDeg = 90,
            .fadeIn = 0.25,
            .fadeOut = {1.6, 2.4}};
}

// The group pointer owns nothing and is usable only while the layer keeps its "fall" animation, so
// both travel together. It stays null if that animation is missing or is no group, and child()
// must not be called then.
struct Built {
    layers::LayerRef layer = std::make_shared<layers::Layer>();
    const layers::AnimationGroup* group = nullptr;

    // Null means that the group has no keyframe member for this key path, which is the expected
    // result for a strip with one frame.
    const layers::KeyframeAnimation* child(const std::string& path) const {
        for (const auto& a : group->animations) {
            const auto* k = dynamic_cast<const layers::KeyframeAnimation*>(a.get());
            if (k != nullptr && k->keyPath == path) return k;
        }
        return nullptr;
    }
    // Reads the value as shown at that time, with additive motions already added to the layer's
    // own position, unlike the raw offsets that child() gives access to.
    double at(const std::string& path, double time) const {
        return layers::asNumber(*layer->presentationAt(time)->value(path));
    }
};

// The resting position is away from zero so that an additive offset can't be mistaken for an
// absolute position. The resting opacity of 0 is what the sprite has whenever no animation shows
// it.
Built fall(const DecorBuild::Fall& f, double draw = 0) {
    Built b;
    b.layer->setPosition({50, 30});
    b.layer->setOpacity(0);
    DecorBuild::faller(*b.layer, f, constantUniform(draw));
    b.group = dynamic_cast<const layers::AnimationGroup*>(b.layer->animation("fall").get());
    return b;
}

TEST(Faller, TheFallIsOneGroupThatRepeatsWithItsCycle) {
    const Built b = fall(basicFall());
    ASSERT_NE(b.group, nullptr);
    EXPECT_EQ(b.layer->animationKeys(), std::vector<std::string>{"fall"});
    EXPECT_DOUBLE_EQ(b.group->duration, 10);
    EXPECT_DOUBLE_EQ(b.group->beginTime, 100);
    EXPECT_EQ(b.group->repeatCount, layers::kForever);
    // The range reads minimum 8, maximum 24, preferred 24.
    EXPECT_EQ(b.group->preferredFrameRateRange, (layers::FrameRateRange{8, 24, 24}));
    ASSERT_EQ(b.group->animations.size(), 4u);  // no strip given
    for (const char* path : {"position.y", "position.x", "transform.rotation.z", "opacity"})
        EXPECT_NE(b.child(path), nullptr) << path;
}

TEST(Faller, EachSampledMotionHasTwentySevenKeyTimesAndTheOpacitySix) {
    const Built b = fall(basicFall());
    struct Case {
        const char* path;
        std::size_t keys;
        bool additive;
    };
    // The 27 keys are the rest value at 0, 25 samples of the fall and the rest value at 1. The
    // samples lie 2.4 / 24 = 0.1 s apart, so index 25 is the end of the fall, at key time 0.3 +
    // 0.24 = 0.54. Position is additive because it is an offset from wherever the layer lies.
    for (const Case& c : {Case{"position.y", 27, true}, Case{"position.x", 27, true},
                          Case{"transform.rotation.z", 27, false}, Case{"opacity", 6, false}}) {
        const auto* a = b.child(c.path);
        ASSERT_NE(a, nullptr) << c.path;
        EXPECT_EQ(a->keyTimes.size(), c.keys) << c.path;
        EXPECT_EQ(a->values.size(), c.keys) << c.path;
        EXPECT_EQ(a->additive, c.additive) << c.path;
        EXPECT_DOUBLE_EQ(a->keyTimes.front(), 0) << c.path;
        EXPECT_DOUBLE_EQ(a->keyTimes.back(), 1) << c.path;
        // The fall starts `delay` seconds into the window: 0.2 + 1 / 10.
        EXPECT_NEAR(a->keyTimes[1], 0.3, 1e-12) << c.path;
    }
    // The sampled values: drop 5t, drift 3t, spin 90°/s, all at size factor 2, at t = 2.4.
    EXPECT_NEAR(layers::asNumber(b.child("position.y")->values[25]), -5 * 2.4 * 2, 1e-9);
    EXPECT_NEAR(layers::asNumber(b.child("position.x")->values[25]), 3 * 2.4 * 2, 1e-9);
    // The size factor does not touch the angle: 2.4 s at 90° per second is 216°, or about 3.77
    // radians, whatever k is.
    EXPECT_NEAR(layers::asNumber(b.child("transform.rotation.z")->values[25]),
                2.4 * 90 * kFallDegree, 1e-9);
}

TEST(Faller, TheDropIsHeldAtTheFloorButNeverBelowTwoPoints) {
    struct Case {
        double depth, maxDepth, fallBy, expectedDrop;
        const char* why;
    };
    // The allowed drop is maxDepth − depth, but at least 2 points. From 4 to 20 a fall of 100 is
    // held at 16; from 19 only 1 point is left and from 30 it is −10, so both are raised to 2.
    const Case cases[] = {
        {4, 20, 5, 5, "a short fall stays above the floor"},
        {4, 20, 100, 16, "a long fall lands on the floor and stays there"},
        {19, 20, 100, 2, "one point above the floor still falls 2 points"},
        {30, 20, 100, 2, "starting below the floor falls 2 points"},
    };
    for (const Case& c : cases) {
        DecorBuild::Fall f = basicFall();
        f.depth = c.depth;
        f.maxDepth = c.maxDepth;
        // Reaches fallBy exactly at t = 2.4, the end of the life, which is where the position is
        // sampled.
        f.fall = [c](double t) { return c.fallBy * t / 2.4; };
        const Built b = fall(f);
        // Midway through the window's last sample (t = 2.4 s after the delay): 100 + 2 + 1 + 2.4.
        EXPECT_NEAR(b.at("position.y", 100 + 2 + 1 + 2.4), 30 - c.expectedDrop * 2, 1e-6) << c.why;
        // The drift goes on along the floor.
        EXPECT_NEAR(b.at("position.x", 100 + 2 + 1 + 2.4), 50 + 3 * 2.4 * 2, 1e-6) << c.why;
    }
}

TEST(Faller, OutsideItsFallTheSpriteIsInvisibleAndEveryCycleStartsAtRest) {
    const Built b = fall(basicFall());
    // Two moments of the first cycle before its fall begins at 103, then the same two in the
    // second cycle, so a value left over from the first fall would show.
    for (double t : {100.0, 102.5, 110.0, 112.5}) {
        const auto p = b.layer->presentationAt(t);
        EXPECT_EQ(p->position(), (gfx::Point{50, 30})) << t;
        EXPECT_NEAR(b.at("transform.rotation.z", t), 0, 1e-12) << t;
    }
    // Here 102.9 is just before the fall and 105.5 just after its end at 105.4; the later times
    // cover the rest of the cycle.
    for (double t : {100.0, 102.9, 105.5, 108.0, 109.9, 112.5})
        EXPECT_DOUBLE_EQ(b.layer->presentationAt(t)->opacity(), 0) << t;
    // During the fall it shows, fully from fadeIn to the start of the fade-out.
    EXPECT_NEAR(b.layer->presentationAt(100 + 3 + 1)->opacity(), 1, 1e-9);
    // Halfway through the fade-out from 1.6 s to 2.4 s.
    EXPECT_NEAR(b.layer->presentationAt(100 + 3 + 2.0)->opacity(), 0.5, 1e-9);
}

TEST(Faller, AZeroSpinKeepsTheSpriteUpright) {
    DecorBuild::Fall f = basicFall();
    f.spinDeg = 0;
    const Built b = fall(f);
    for (const auto& v : b.child("transform.rotation.z")->values) EXPECT_EQ(layers::asNumber(v), 0);
}

TEST(Faller, AWindowLateInItsCycleIsCutAtTheLastKeyTimeBeforeTheEnd) {
    DecorBuild::Fall f = basicFall();
    // The fall would begin at 0.95 + 1 / 10 = 1.05, past the end of the cycle. Key times have to
    // stay in order and within 0 to 1, so the samples collapse onto 0.999 and leave the last key
    // at 1 for the return to rest. Equal neighbours are allowed, a step back is not.
    f.timing.start = 0.95;
    const Built b = fall(f);
    const auto* y = b.child("position.y");
    for (std::size_t i = 1; i + 1 < y->keyTimes.size(); ++i) {
        EXPECT_LE(y->keyTimes[i], 0.999);
        EXPECT_GE(y->keyTimes[i], y->keyTimes[i - 1]);
    }
    EXPECT_DOUBLE_EQ(y->keyTimes[25], 0.999);
}

// contentsRect is in unit coordinates, so frame i of n begins at i / n: an x of 0.75 in a strip of
// 4 is frame 3. Rounding absorbs the error of the division.
std::vector<int> frames(const layers::KeyframeAnimation& steps, int n) {
    std::vector<int> out;
    for (const auto& v : steps.values)
        out.push_back(static_cast<int>(std::lround(std::get<gfx::Rect>(v).origin.x * n)));
    return out;
}

TEST(Faller, AStripThatDoesNotLoopPlaysOnceAndHoldsItsLastFrame) {
    const DecorSprite once = fallerStrip(4, 5, false);
    DecorBuild::Fall f = basicFall();
    f.strip = &once;
    const Built b = fall(f, 2.5);  // the start frame a loop would use: ignored
    const auto* steps = b.child("contentsRect");
    ASSERT_NE(steps, nullptr);
    EXPECT_EQ(steps->calculationMode, layers::CalculationMode::Discrete);
    // life 2.4 s at 5 fps: 12 steps after frame 0.
    EXPECT_EQ(frames(*steps, 4), (std::vector<int>{0, 0, 1, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3}));
    // Discrete mode needs one key time more than values, since each value holds from its own key
    // to the next. The first 0 covers the wait before the fall, and the second begins at 0.3 as
    // the strip's first step.
    ASSERT_EQ(steps->keyTimes.size(), steps->values.size() + 1);
    EXPECT_DOUBLE_EQ(steps->keyTimes[0], 0);
    EXPECT_NEAR(steps->keyTimes[1], 0.2 + 1 / 10.0, 1e-12);
    // One step at 5 fps is 0.2 s, or 0.02 of the cycle, which gives 0.32.
    EXPECT_NEAR(steps->keyTimes[2], 0.2 + (0.2 + 1) / 10.0, 1e-12);
    EXPECT_DOUBLE_EQ(steps->keyTimes.back(), 1);
    // The last stepped frame holds to the cycle's end.
    const auto late = b.layer->presentationAt(100 + 9.5);
    EXPECT_EQ(late->contentsRect(), DecorKit::frameRect(3, 4));
}

TEST(Faller, ALoopingStripStartsAtTheDrawnFrameAndWraps) {
    for (const std::optional<bool> loop : {std::optional<bool>{}, std::optional<bool>{true}}) {
        const DecorSprite looping = fallerStrip(4, 5, loop);
        DecorBuild::Fall f = basicFall();
        f.life = 1.2;
        f.strip = &looping;
        // Six steps, 1.2 s at 5 fps, follow the waiting frame 0. The draw of 2.7 is cut to 2, and
        // from there the frames count on modulo 4.
        const Built b = fall(f, 2.7);  // r = 2
        EXPECT_EQ(frames(*b.child("contentsRect"), 4), (std::vector<int>{0, 2, 3, 0, 1, 2, 3}));
    }
}

TEST(Faller, StillSpritesAndTooShortFallsStepNoFrames) {
    struct Case {
        int frames;
        double fps, life;
        std::size_t values;  // 0: no strip animation at all
        const char* why;
    };
    // The steps are the whole part of life × fps, so 2.4 × 0.3 = 0.72 gives none. A rate that
    // isn't finite must give none as well, since no usable count can come out of it. What remains
    // is one value held from key 0 to key 1.
    const Case cases[] = {
        {1, 12, 2.4, 0, "a one-frame strip keeps the frame its layer shows"},
        {4, 0.3, 2.4, 1, "under one step: the single frame 0"},
        {4, std::numeric_limits<double>::infinity(), 2.4, 1, "an endless rate steps nothing"},
        {4, std::nan(""), 2.4, 1, "a rate that is no number steps nothing"},
    };
    for (const Case& c : cases) {
        const DecorSprite s = fallerStrip(c.frames, c.fps);
        DecorBuild::Fall f = basicFall();
        f.life = c.life;
        f.strip = &s;
        const Built b = fall(f);
        const auto* steps = b.child("contentsRect");
        if (c.values == 0) {
            EXPECT_EQ(steps, nullptr) << c.why;
            continue;
        }
        ASSERT_NE(steps, nullptr) << c.why;
        EXPECT_EQ(steps->values.size(), c.values) << c.why;
        EXPECT_EQ(steps->keyTimes, (std::vector<double>{0, 1})) << c.why;
    }
}

}  // namespace
}  // namespace tessaline
