/*
 * Turns bar parameters and explicit frame times into shader uniforms and checks them lane by lane.
 * Most tests change the parameters between calls to frameAt(), which runs them through one
 * BarFrameState. That state carries colours, edges, cursor glow, energy and the animation clock
 * from frame to frame, so the order and spacing of the calls are part of each test: the first
 * frame snaps to its targets and later ones move by the time elapsed. The last tests call
 * beatPhaseWord() directly, which takes all it needs as arguments.
 */
#include "main/render/BarFrameState.h"

#include <gtest/gtest.h>

#include "main/model/DayHues.h"
#include "main/model/TimeOfDay.h"

namespace tessaline {
namespace {

constexpr double kWidth = 1512;
constexpr double kHeight = 37;

// A bar view 1512 × 37 pt drawn at 2 px per point, its frames at explicit media times.
class BarFrameStateTest : public ::testing::Test {
  protected:
    // Defaults shared by the tests: a red and blue palette, a layout with its inner edges at 400
    // and 1100, and a notch from 662 to 850. The screen frame puts the strip at y 900, which
    // matters to the cursor tests.
    BarFrameStateTest() {
        params.opacity = 0.8;
        params.spec.palette = {RGB{1, 0, 0}, RGB{0, 0, 1}};
        params.geometry =
            BarGeometry::make(kWidth, kHeight, 400, 1100, BarGeometry::Range{662, 850});
        params.screenFrame = gfx::Rect{0, 900, kWidth, kHeight};
    }

    // Times must not run backwards within a test, since the gap to the previous call is the step
    // that everything eases by. The date is fixed, so results do not depend on the day of the run.
    // The drawable is twice the view, which gives the scale of 2.
    FilledFrame frameAt(double now) {
        FrameInputs in;
        in.now = now;
        in.date = 1'750'000'000;
        in.drawableWidth = kWidth * 2;
        in.drawableHeight = kHeight * 2;
        in.viewWidth = kWidth;
        in.viewHeight = kHeight;
        in.cursor = cursor;
        return state.makeUniforms(params, in);
    }

    BarFrameState state;
    FrameParams params = FrameParams::idle();
    std::optional<gfx::Point> cursor;
};

// There is no earlier frame to ease from, so every value is exact and easing is false. In several
// lanes -1 stands for something absent, such as a ripple, a wave or progress.
TEST_F(BarFrameStateTest, FirstFrameSnapsEverythingToItsTargets) {
    params.beat = {0.7, 120, 3};
    const FilledFrame out = frameAt(100);
    const BarUniforms& u = out.uniforms;
    EXPECT_EQ(u.time, (Float4{0, 100, 1, 0}));
    EXPECT_EQ(u.res, (Float4{kWidth * 2, kHeight * 2, 2, 0.8f}));
    // The outer edges lie 5 pt inside the view (1512 − 5 = 1507), and the right island starts 2 pt
    // before 1100.
    EXPECT_EQ(u.islands, (Float4{5, 400, 1098, 1507}));
    // The third value flags a notch. The fourth is the middle of the space between the left edge
    // and the notch: (400 + 662) ÷ 2 = 531.
    EXPECT_EQ(u.notch, (Float4{662, 850, 1, 531}));
    EXPECT_EQ(u.zones, (Float4{400, 1100, 0, 0}));
    EXPECT_EQ(u.c0, (Float4{1, 0, 0, 1}));
    EXPECT_EQ(u.c1, (Float4{0, 0, 1, 1}));
    EXPECT_EQ(u.c2, Float4{});
    EXPECT_EQ(u.misc.x, 2);
    EXPECT_EQ(u.tr, (Float4{-1, 0.7f, 120, 3}));
    EXPECT_EQ(u.rip0, (Float4{-1, -1, -1, -1}));
    EXPECT_EQ(u.ev, (Float4{-1, kWidth - 4, 1, 0}));
    EXPECT_EQ(u.mouse, (Float4{-1000, 0, -1, 0}));
    EXPECT_EQ(u.prog, (Float4{-1, 0, 0, 0}));
    EXPECT_EQ(u.fest, (Float4{0, -1, 0, -1}));
    EXPECT_EQ(u.dlx, Float4{});
    EXPECT_FALSE(out.easing);
}

TEST_F(BarFrameStateTest, StyleLaneCarriesSceneEffectsShapeAndLightText) {
    params.spec.style = RenderStyle::flight;
    params.spec.effects = {Effect::sparkles, Effect::rim};
    params.shape = BarShape::islands;
    params.lightText = true;
    // The scene arrives as 19, the two effects folded into the one number 10, the shape as 3 and
    // light text as 1.
    EXPECT_EQ(frameAt(100).uniforms.style, (Float4{19, 10, 3, 1}));
}

TEST_F(BarFrameStateTest, AnimationClockFollowsSpeedAndReducedMotion) {
    params.spec.speed = 2;
    frameAt(100);
    // The clock moves by elapsed time times speed: 0.05 × 2 = 0.1. The next gap is 4.95 s but
    // counts as 0.1 s, which adds 0.2 and gives 0.3.
    EXPECT_NEAR(frameAt(100.05).uniforms.time.x, 0.1, 1e-6);
    // A long pause moves the clock by at most a tenth of a second.
    EXPECT_NEAR(frameAt(105).uniforms.time.x, 0.3, 1e-6);
    params.reduceMotion = true;
    // Reduced motion slows the clock to 35 % and does not stop it: 0.1 × 2 × 0.35 adds 0.07. The
    // second call at the same time has a step of zero and just reads the flag.
    EXPECT_NEAR(frameAt(105.1).uniforms.time.x, 0.3 + 0.1 * 2 * 0.35, 1e-6);
    EXPECT_EQ(frameAt(105.1).uniforms.misc.y, 1);
}

TEST_F(BarFrameStateTest, PaletteSizes) {
    struct Case {
        std::vector<RGB> palette;
        float count;
        Float4 c0, c5;
    };
    const RGB grey{0.5, 0.5, 0.5};
    // An empty palette is drawn as one black colour, and eight colours are cut to the six that the
    // lanes c0 to c5 can hold.
    const Case cases[] = {
        {{}, 1, {0, 0, 0, 1}, {}},
        {std::vector<RGB>(8, grey), 6, {0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 1}},
    };
    for (const Case& c : cases) {
        // A new state for each case makes its palette snap on the first frame; a shared one would
        // still be easing from the case before.
        BarFrameState fresh;
        params.spec.palette = c.palette;
        FrameInputs in;
        in.now = 100;
        in.viewWidth = kWidth;
        in.viewHeight = kHeight;
        const BarUniforms u = fresh.makeUniforms(params, in).uniforms;
        EXPECT_EQ(u.misc.x, c.count);
        EXPECT_EQ(u.c0, c.c0);
        EXPECT_EQ(u.c5, c.c5);
    }
}

TEST_F(BarFrameStateTest, ColoursEaseTowardsANewPaletteAndSnap) {
    frameAt(100);
    params.spec.palette = {RGB{0, 1, 0}};
    FilledFrame out = frameAt(100.1);
    // One step of 0.1 s moves 35 % of the way.
    EXPECT_NEAR(out.uniforms.c0.x, 0.65, 1e-6);
    EXPECT_NEAR(out.uniforms.c0.y, 0.35, 1e-6);
    EXPECT_TRUE(out.easing);
    // The number of colours switches at once, from 2 to 1, while the colours themselves are still
    // on their way.
    EXPECT_EQ(out.uniforms.misc.x, 1);
    double now = 100.1;
    // The limit of 100 frames keeps easing that never ends from hanging the test.
    for (int i = 0; i < 100 && out.easing; ++i) out = frameAt(now += 0.1);
    EXPECT_FALSE(out.easing);
    // Covering a share of the rest each time never quite reaches the target, so this exact match
    // holds only because the state snaps once it is close enough.
    EXPECT_EQ(out.uniforms.c0, (Float4{0, 1, 0, 1}));
}

TEST_F(BarFrameStateTest, IslandsGlideToANewLayout) {
    frameAt(100);
    params.geometry = BarGeometry::make(kWidth, kHeight, 500, 1100, BarGeometry::Range{662, 850});
    // One frame at 60 per second must leave the edge strictly between the old and the new place,
    // neither jumping nor standing still.
    FilledFrame out = frameAt(100 + 1.0 / 60);
    EXPECT_GT(out.uniforms.islands.y, 400);
    EXPECT_LT(out.uniforms.islands.y, 500);
    EXPECT_EQ(out.uniforms.zones.x, out.uniforms.islands.y);  // the menu end moves alike
    EXPECT_TRUE(out.easing);
    double now = 100 + 1.0 / 60;
    for (int i = 0; i < 200 && out.easing; ++i) out = frameAt(now += 1.0 / 60);
    EXPECT_EQ(out.uniforms.islands, (Float4{5, 500, 1098, 1507}));

    // With reduced motion a new layout is taken at once.
    params.reduceMotion = true;
    params.geometry = BarGeometry::make(kWidth, kHeight, 400, 1100, BarGeometry::Range{662, 850});
    // A single frame is enough here, where the glide above needed many.
    EXPECT_EQ(frameAt(now + 1.0 / 60).uniforms.islands, (Float4{5, 400, 1098, 1507}));
}

TEST_F(BarFrameStateTest, GeometryFollowsTheViewWidth) {
    FrameInputs in;
    in.now = 100;
    // The view is half as wide as the one the geometry was made for, so every edge is halved: 400
    // becomes 200 and 1507 becomes 753.5.
    in.viewWidth = kWidth / 2;
    in.viewHeight = kHeight;
    in.drawableWidth = kWidth;
    const BarUniforms u = state.makeUniforms(params, in).uniforms;
    EXPECT_EQ(u.islands, (Float4{2.5f, 200, 549, 753.5f}));
    EXPECT_EQ(u.notch, (Float4{331, 425, 1, 265.5f}));
    // The 4 pt margin is taken from the actual view width and is not scaled: 756 − 4 = 752.
    EXPECT_EQ(u.ev.y, kWidth / 2 - 4);
    EXPECT_EQ(u.res.z, 2);
}

TEST_F(BarFrameStateTest, NoNotchLane) {
    params.geometry = BarGeometry::make(kWidth, kHeight, 400, 1100, std::nullopt);
    // Without a notch both its edges are -1 and the flag is 0. The middle is then taken between
    // the two inner edges: (400 + 1100) ÷ 2 = 750.
    EXPECT_EQ(frameAt(100).uniforms.notch, (Float4{-1, -1, 0, 750}));
}

TEST_F(BarFrameStateTest, CursorOverTheBarFadesIn) {
    frameAt(100);
    cursor = gfx::Point{756, 938.5};  // 1.5 pt above the strip's top: within the 2 pt allowance
    BarUniforms u = frameAt(100.05).uniforms;
    EXPECT_EQ(u.mouse.x, 756);
    // The glow covers 8 times the step of what is left: 0.05 s gives 0.4. The next step takes 0.8
    // of the remaining 0.6, which makes 0.88.
    EXPECT_NEAR(u.mouse.y, 0.4, 1e-6);
    u = frameAt(100.175).uniforms;  // the step is capped at 0.1 s: 80 % of the rest
    EXPECT_NEAR(u.mouse.y, 0.88, 1e-6);

    cursor = gfx::Point{100, 800};  // below the strip: away, x is kept
    u = frameAt(100.225).uniforms;
    // x stays where the cursor was last over the bar, so the glow fades out in place.
    EXPECT_EQ(u.mouse.x, 756);
    EXPECT_NEAR(u.mouse.y, 0.88 * 0.6, 1e-6);

    // This cursor would lie within the strip if there were a frame, so the unchanged x shows that
    // a missing frame counts as away.
    params.screenFrame.reset();  // no frame: away
    cursor = gfx::Point{10, 910};
    EXPECT_EQ(frameAt(100.275).uniforms.mouse.x, 756);
}

// The strip is 0…1512 × 900…937 in screen points (y up); the cursor counts as over it up to
// 2 pt above its top and 4 pt below its bottom, edges included.
TEST_F(BarFrameStateTest, CursorAllowanceAroundTheStrip) {
    struct Case {
        const char* name;
        gfx::Point at;
        bool over;
    };
    // The offsets just past each limit are quarters, which a double holds exactly, so rounding
    // cannot move a case across the edge.
    const Case cases[] = {
        {"inside", {756, 920}, true},
        {"2 pt above the top", {756, 939}, true},
        {"past 2 pt above", {756, 939.25}, false},
        {"4 pt below the bottom", {756, 896}, true},
        {"past 4 pt below", {756, 895.75}, false},
        {"on the left edge", {0, 920}, true},
        {"left of the strip", {-0.25, 920}, false},
        {"on the right edge", {kWidth, 920}, true},
        {"right of the strip", {kWidth + 0.25, 920}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a new state and a first frame without a cursor. Otherwise the glow and
        // the x of the case before would carry over, and the -1000 expected for a miss would not
        // hold.
        state = BarFrameState();
        cursor.reset();
        frameAt(100);
        cursor = c.at;
        const BarUniforms u = frameAt(100.05).uniforms;
        EXPECT_NEAR(u.mouse.y, c.over ? 0.4 : 0, 1e-6);
        EXPECT_EQ(u.mouse.x, c.over ? static_cast<float>(c.at.x) : -1000);
    }
}

TEST_F(BarFrameStateTest, RipplesAndWavesReachTheirLanes) {
    frameAt(100);
    state.addRipple(300, 100);
    state.notificationWave(100);
    state.notificationWave(100.5);
    BarUniforms u = frameAt(101).uniforms;
    // Lanes carry ages, not start times: at 101 the ripple at x 300 is 1 s old and its second slot
    // is empty. The first wave is 1 s old in ev.x and the second 0.5 s in mouse.z.
    EXPECT_EQ(u.rip0, (Float4{300, 1, -1, -1}));
    EXPECT_EQ(u.ev.x, 1);
    EXPECT_EQ(u.mouse.z, 0.5f);
    // At 102.4 the ripple and the first wave are 2.4 s old and have run out. The second wave, at
    // 1.9 s, is still alive and keeps its own lane.
    u = frameAt(102.4).uniforms;
    EXPECT_EQ(u.rip0, (Float4{-1, -1, -1, -1}));
    EXPECT_EQ(u.ev.x, -1);
    EXPECT_NEAR(u.mouse.z, 1.9, 1e-5);
}

TEST_F(BarFrameStateTest, VeilAndLeftTextLight) {
    params.veil = Veil{true, 0.4};
    BarUniforms u = frameAt(100).uniforms;
    EXPECT_EQ(u.zones.z, 0.4f);
    EXPECT_EQ(u.zones.w, 1);
    EXPECT_EQ(u.ev.w, 1);  // from the veil
    // An explicit value for the left text wins over the veil, which is still set here. With both
    // removed, the lane follows the general light text setting.
    params.lightTextLeft = false;
    EXPECT_EQ(frameAt(100.1).uniforms.ev.w, 0);
    params.lightTextLeft.reset();
    params.veil.reset();
    params.lightText = true;
    EXPECT_EQ(frameAt(100.2).uniforms.ev.w, 1);
}

TEST_F(BarFrameStateTest, SceneOverlaysAndFestiveLane) {
    params.spec.progress = 0.3;
    params.spec.shimmer = true;
    params.spec.flash = 0.5;
    params.isNight = true;
    params.festive = true;
    params.festiveFor = 9;
    params.fireworks = 2.5;
    params.spec.dayHue = DayHue{302, 0.07};
    params.increaseContrast = true;
    const BarUniforms u = frameAt(100).uniforms;
    EXPECT_EQ(u.prog, (Float4{0.3f, 1, 0.5f, 1}));
    // The last value packs the day hue into one number: 0.07 × 1,000,000 + 302 = 70302, small
    // enough for a float to hold exactly.
    EXPECT_EQ(u.fest, (Float4{1, 2.5f, 0.2f, 70302}));
    EXPECT_EQ(u.misc.w, 1);
}

TEST_F(BarFrameStateTest, DayLaneFromTheDate) {
    const BarUniforms u = frameAt(100).uniforms;
    // The same date as in frameAt(). The expected values come from the same TimeOfDay functions,
    // so the test checks which lane each one reaches, not the astronomy.
    const double date = 1'750'000'000;
    const SunTimes sun = TimeOfDay::sunTimes(date);
    EXPECT_FLOAT_EQ(u.day.x, static_cast<float>(TimeOfDay::minutes(date) / 1440));
    EXPECT_FLOAT_EQ(u.day.y, static_cast<float>(sun.rise));
    EXPECT_FLOAT_EQ(u.day.z, static_cast<float>(sun.set));
    EXPECT_FLOAT_EQ(u.day.w, static_cast<float>(TimeOfDay::moonPhase(date)));
}

TEST_F(BarFrameStateTest, EnergyAttacksFastAndReleasesSlowly) {
    params.beat = {0.2, 120, 3};
    frameAt(100);
    params.beat[0] = 1;
    // A rise covers 80 % of the gap in 0.02 s, from 0.2 to 0.84.
    EXPECT_NEAR(frameAt(100.02).uniforms.tr.y, 0.2 + 0.8 * 0.8, 1e-6);
    params.beat[0] = 0;
    // Read before the next frame changes it. The fall takes just 2.5 × 0.02 = 5 % in the same
    // time, from 0.84 to 0.798.
    const double before = state.shownEnergy();
    EXPECT_NEAR(frameAt(100.04).uniforms.tr.y, before * (1 - 2.5 * 0.02), 1e-6);
}

TEST_F(BarFrameStateTest, SlowCounterWrapsAtFortyEight) {
    params.spec.speed = 1;
    frameAt(100);
    double now = 100;
    // 2.5 s × 48 of animation time brings the counter back to 0.
    for (int i = 0; i < 1920; ++i) frameAt(now += 0.0625);
    EXPECT_EQ(state.animTime(), 120);
    EXPECT_EQ(frameAt(now).uniforms.misc.z, 0);
    // 40 × 0.0625 s = 2.5 s, one more count. The calls at an unchanged time read the lane without
    // moving the clock.
    for (int i = 0; i < 40; ++i) frameAt(now += 0.0625);
    EXPECT_EQ(frameAt(now).uniforms.misc.z, 1);
}

struct BeatCase {
    double tempo;
    double beatStart;
    double expectedWord;
};

TEST(BeatPhaseWord, PeriodFromTheTempo) {
    FrameParams p = FrameParams::idle();
    p.spec.speed = 1;
    // The period is 240 ÷ tempo seconds, with the tempo held between 60 and 140. At 120 it is 2 s,
    // so a start 0.5 s ago is a quarter; at 50 it would be 4.8 s but stays 4.
    const BeatCase cases[] = {
        {60, 99, 7.25},                         // 4 s period: 1 s in is a quarter
        {50, 99, 7.25},                         // slower tempos keep the 4 s period
        {120, 99.5, 7.25},                      // 2 s period
        {200, 100 - 0.25 * 240 / 140.0, 7.25},  // taken as 140
    };
    for (const BeatCase& c : cases) {
        // Only the whole part of 7.6 survives; its fraction gives way to the phase, hence 7.25.
        p.beat = {0.5, c.tempo, 7.6};
        p.beatStart = c.beatStart;
        const auto word = beatPhaseWord(p, 100, 0);
        ASSERT_TRUE(word) << c.tempo;
        EXPECT_NEAR(*word, c.expectedWord, 1e-9) << c.tempo;
    }
}

TEST(BeatPhaseWord, NeedsAStartATempoAndSpeed) {
    FrameParams p = FrameParams::idle();
    p.beat = {0.5, 120, 7};
    EXPECT_FALSE(beatPhaseWord(p, 100, 0));
    // Each gap is filled before the next is opened: the start is given before the speed goes to 0,
    // and the speed is back before the tempo does.
    p.beatStart = 99;
    p.spec.speed = 0;
    EXPECT_FALSE(beatPhaseWord(p, 100, 0));
    p.spec.speed = 1;
    p.beat[1] = 0;
    EXPECT_FALSE(beatPhaseWord(p, 100, 0));
}

TEST(BeatPhaseWord, AnimationClockShiftsThePhaseAndTheFractionStaysBelowOne) {
    FrameParams p = FrameParams::idle();
    p.spec.speed = 2;
    p.beat = {0.5, 60, 3};
    p.beatStart = 96;
    // (100 − 96 − 2 ÷ 2) ÷ 4 = 0.75
    EXPECT_NEAR(*beatPhaseWord(p, 100, 2), 3.75, 1e-9);
    // The true phase, about 0.99999999975, would round up to a whole 4 in a float and read as the
    // next value, so the fraction is held at 0.999.
    p.beatStart = 100 - 4 + 1e-9;  // a phase just short of a whole period
    EXPECT_NEAR(*beatPhaseWord(p, 100, 0), 3.999, 1e-9);
}

}  // namespace
}  // namespace tessaline
