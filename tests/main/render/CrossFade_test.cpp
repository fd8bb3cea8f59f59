/*
 * Checks the fade between two looks of the bar: its easing curve, what starts it, how long it runs
 * and the uniforms that draw the outgoing look. A test records the drawn frame with markDrawn,
 * offers the next one to trigger with a time in seconds, then polls progress. While a fade runs,
 * previous() holds the frame it started from, and previousBlock turns such a frame into uniforms
 * based on the current ones.
 */
#include "main/render/CrossFade.h"

#include <gtest/gtest.h>

namespace tessaline {
namespace {

FrameParams frame(RenderStyle style, std::string themeKey = "theme|aurora||") {
    FrameParams p = FrameParams::idle();
    p.spec.style = style;
    p.themeKey = std::move(themeKey);
    return p;
}

TEST(CrossFade, FactorIsTheSmoothstepOfTime) {
    // Smoothstep is 3t² - 2t³, so 0.25 gives 0.1875 - 0.03125 = 0.15625.
    const std::pair<double, double> cases[] = {{0, 0}, {0.25, 0.15625}, {0.5, 0.5}, {1, 1}};
    for (auto [t, factor] : cases) EXPECT_DOUBLE_EQ(crossFadeFactor(t), factor) << t;
}

// Without an earlier markDrawn there is no frame to fade from.
TEST(CrossFade, FirstFrameNeverFades) {
    CrossFade fade;
    EXPECT_FALSE(fade.trigger(frame(RenderStyle::aurora), 10));
    EXPECT_FALSE(fade.running());
}

struct TriggerCase {
    const char* name;
    FrameParams drawn;
    FrameParams next;
    bool fades;
};

// A key that becomes empty starts nothing, while a new style is enough even when both keys are
// empty. Reduced motion suppresses a style change that would otherwise fade.
TEST(CrossFade, StartsOnAChangeOfStyleOrOfANonEmptyThemeKey) {
    FrameParams reduced = frame(RenderStyle::city);
    reduced.reduceMotion = true;
    const TriggerCase cases[] = {
        {"style change", frame(RenderStyle::aurora), frame(RenderStyle::city), true},
        {"same look", frame(RenderStyle::aurora), frame(RenderStyle::aurora), false},
        {"theme key change", frame(RenderStyle::aurora), frame(RenderStyle::aurora, "theme|b||"),
         true},
        {"key emptied", frame(RenderStyle::aurora), frame(RenderStyle::aurora, ""), false},
        {"style change without keys", frame(RenderStyle::aurora, ""), frame(RenderStyle::city, ""),
         true},
        {"reduced motion", frame(RenderStyle::aurora), reduced, false},
    };
    for (const TriggerCase& c : cases) {
        // A fresh object per case, since a fade still running would block the next trigger.
        CrossFade fade;
        fade.markDrawn(c.drawn);
        EXPECT_EQ(fade.trigger(c.next, 10), c.fades) << c.name;
        EXPECT_EQ(fade.running(), c.fades) << c.name;
        EXPECT_EQ(fade.previous().has_value(), c.fades) << c.name;
        if (c.fades) {
            EXPECT_EQ(fade.previous()->spec.style, c.drawn.spec.style) << c.name;
        }
    }
}

TEST(CrossFade, RunsForItsDurationAndEnds) {
    CrossFade fade;
    fade.markDrawn(frame(RenderStyle::aurora));
    ASSERT_TRUE(fade.trigger(frame(RenderStyle::city), 10));
    EXPECT_DOUBLE_EQ(*fade.progress(10), 0);
    // 0.2375 s into a fade of 0.95 s is a quarter of the way; adding 10 rounds the time, hence the
    // tolerance.
    EXPECT_NEAR(*fade.progress(10 + 0.25 * 0.95), 0.25, 1e-12);
    EXPECT_TRUE(fade.progress(10.94));
    EXPECT_FALSE(fade.progress(10.96));
    // running() takes no time, so it is the progress call past 10.95 that ends the fade and drops
    // the previous frame.
    EXPECT_FALSE(fade.running());
    EXPECT_FALSE(fade.previous());
}

TEST(CrossFade, ASecondChangeDoesNotRestartIt) {
    CrossFade fade;
    fade.markDrawn(frame(RenderStyle::aurora));
    ASSERT_TRUE(fade.trigger(frame(RenderStyle::city), 10));
    // Marking the city as drawn during the fade must not replace aurora as the frame being faded
    // out.
    fade.markDrawn(frame(RenderStyle::city));
    EXPECT_FALSE(fade.trigger(frame(RenderStyle::snow), 10.3));
    EXPECT_EQ(fade.previous()->spec.style, RenderStyle::aurora);
    EXPECT_TRUE(fade.progress(10.94));
    EXPECT_FALSE(fade.progress(10.96));  // ends 0.95 s after the first change
    // Only now does the next change start a fade of its own.
    EXPECT_TRUE(fade.trigger(frame(RenderStyle::snow), 11));
}

TEST(CrossFade, PreviousBlockTakesTheOldStyleAndPalette) {
    BarUniforms current;
    current.style = {22, 2, 3, 1};
    current.setColors({RGB::white, RGB::white, RGB::white});
    current.misc = {3, 1, 7, 0};
    current.tr = {0.4f, 0.8f, 120, 5.5f};
    current.time = {12, 34, 1, 0};

    FrameParams old = frame(RenderStyle::city);
    old.spec.effects = {Effect::sheen, Effect::glow};
    old.spec.palette = {RGB{1, 0, 0}, RGB{0, 1, 0}};
    const BarUniforms prev = previousBlock(current, old);
    EXPECT_EQ(prev.style,
              (Float4{static_cast<float>(RenderStyle(RenderStyle::city).index()), 20, 3, 1}));
    EXPECT_EQ(prev.c0, (Float4{1, 0, 0, 1}));
    EXPECT_EQ(prev.c1, (Float4{0, 1, 0, 1}));
    EXPECT_EQ(prev.c2, current.c2);  // higher lanes keep this frame's colours
    // Two palette colours set x to 2; the other three values come from the current block.
    EXPECT_EQ(prev.misc, (Float4{2, 1, 7, 0}));
    EXPECT_EQ(prev.tr, (Float4{-1, 0.8f, 120, 5.5f}));
    EXPECT_EQ(prev.time, current.time);

    // An empty palette counts as one opaque black colour, so the count is 1 and not 0.
    old.spec.palette.clear();
    EXPECT_EQ(previousBlock(current, old).c0, (Float4{0, 0, 0, 1}));
    EXPECT_EQ(previousBlock(current, old).misc.x, 1);
}

}  // namespace
}  // namespace tessaline
