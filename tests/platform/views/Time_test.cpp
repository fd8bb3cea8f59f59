// Time: immediate and animated removals, moves in an animated pass, springs, a view's own
// animation for changes of its value, periodic and wall-clock timelines (a clock shown again
// shows the time at once), and an idle host that schedules nothing.
#include <cmath>
#include <numbers>

#include "platform/layers/TimingFunction.h"
#include "tests/platform/views/ViewHarness.h"

namespace views_test {
namespace {

// The red square sits in the middle and is the view that goes away; the black one, moved 30 pt
// right, stays and lies clear of the pixel that redness() probes. The state belongs to the mounted
// component, so the test can change it only through the handle that onAppear passes to `expose`.
struct Removable {
    struct State {
        bool shown = true;
    };
    std::function<void(StateHandle<State>)> expose;
    View body(Ctx<Removable>& ctx) const {
        auto h = ctx.handle();
        return ZStack({Fill(gfx::Color::white()),
                       If(ctx.state().shown, Fill(gfx::Color::rgba(1, 0, 0)).frame(40, 40).id("red")),
                       Fill(gfx::Color::black()).frame(10, 10).offset(30, 0).id("other")})
            .onAppear([h, e = expose] { e(h); });
    }
};

class TimeTest : public ViewTest {
  protected:
    // Must come before hide(): `handle` refers to the mounted state only once onAppear has run.
    void mountRemovable() {
        mount(Removable{[this](StateHandle<Removable::State> h) { handle = h; }}, Size{100, 100});
        settle();
    }
    // The state change is made inside withAnimation so that the pass it causes carries `a`;
    // nullopt asks for a pass without animation. settle() then runs that pass, but the manual
    // clock stands still, so an animation is left at its very start.
    void hide(std::optional<Animation> a) {
        withAnimation(a, [&] { handle.update([](Removable::State& s) { s.shown = false; }); });
        settle();
    }
    // The red channel at the middle: white behind, so full red shows as (255, 0, 0).
    double redness() {
        // Green is what tells the two apart: white has 255 and gives 0, full red has 0 and gives
        // 1, and red at 32% opacity over white gives 0.32.
        auto p = pixel(render(), 50, 50);
        return 1.0 - p.g / 255.0;
    }
    StateHandle<Removable::State> handle;
};

TEST_F(TimeTest, AnImmediateRemovalIsImmediate) {
    mountRemovable();
    EXPECT_NEAR(redness(), 1, 0.01);
    hide(std::nullopt);
    EXPECT_NEAR(redness(), 0, 0.01);
    // An infinite deadline means that the main loop has neither a timer nor a frame waiting.
    EXPECT_EQ(base::RunLoop::main().nextDeadline(), kInfinity);
}

TEST_F(TimeTest, AnEaseOutRemovalFadesAndIsGoneAtItsEnd) {
    mountRemovable();
    hide(Animation::easeOut(0.2));
    EXPECT_FALSE(host().frameOf("red")) << "the node is gone at once; only its picture fades";
    EXPECT_NEAR(redness(), 1, 0.02);
    // Half of the 0.2 s has passed. The curve is at about 0.68 there, so about 0.32 of the red is
    // left; a linear fade would leave 0.5 and fail.
    advance(0.1);
    double expected = 1 - layers::TimingFunction::easeOut()(0.5);
    EXPECT_NEAR(expected, 0.32, 0.02);
    EXPECT_NEAR(redness(), expected, 0.02);
    advance(0.1);
    EXPECT_NEAR(redness(), 0, 0.01);
    advance(0.05);
    EXPECT_EQ(base::RunLoop::main().nextDeadline(), kInfinity) << "frames stop when nothing moves";
}

TEST_F(TimeTest, PersistingViewsMoveToTheirNewPlaceInAnAnimatedPass) {
    // When `top` turns true, a white block takes the upper half and pushes the blue one from y
    // 0…50 to y 50…100. The blue view keeps its id and its place in the tree, so it moves instead
    // of being replaced.
    struct Column {
        struct State {
            bool top = false;
        };
        std::function<void(StateHandle<State>)> expose;
        View body(Ctx<Column>& ctx) const {
            auto h = ctx.handle();
            return VStack({If(ctx.state().top, Fill(gfx::Color::white()).frame(100, 50)),
                           Fill(gfx::Color::rgba(0, 0, 1)).frame(100, 50).id("blue")},
                          HAlign::Center, 0)
                .frame(100, 100, Alignment::top())
                .onAppear([h, e = expose] { e(h); });
        }
    };
    StateHandle<Column::State> h;
    mount(Column{[&](StateHandle<Column::State> s) { h = s; }}, Size{100, 100});
    settle();
    withAnimation(Animation::linear(1), [&] { h.update([](Column::State& s) { s.top = true; }); });
    settle();
    EXPECT_TRUE(rectNear(frame("blue"), {0, 50, 100, 50})) << "layout takes the new place at once";
    advance(0.5);
    auto image = render();
    EXPECT_EQ(pixel(image, 50, 30).b, 255) << "half way down, the blue view covers y 25…75";
    // At half time the blue view ends at y 75, so y 90 is not covered yet. It is once the full
    // second has passed.
    EXPECT_LT(pixel(image, 50, 90).b, 255);
    advance(0.6);
    EXPECT_EQ(pixel(render(), 50, 90).b, 255);
}

TEST_F(ViewTest, APeriodicTimelineRunsTwelveTimesASecondAndNeverWhileHidden) {
    int runs = 0;
    // The content closure runs each time the timeline makes its view, so counting its calls counts
    // the ticks.
    mount(TimelineView(1.0 / 12, [&](double) {
        ++runs;
        return Text("tick");
    }));
    settle();
    advance(0.001);  // count over a second that does not start on a tick
    int start = runs;
    advance(1.0);
    EXPECT_EQ(runs - start, 12);
    host().setVisible(false);
    settle();
    int hidden = runs;
    advance(1.0);
    EXPECT_EQ(runs, hidden);
    EXPECT_EQ(base::RunLoop::main().nextDeadline(), kInfinity);
    host().setVisible(true);
    // The window holds twelve ticks of 1/12 s with a millisecond to spare. Exactly twelve also
    // means that the ticks missed while hidden are not made up for.
    advance(1.001);
    EXPECT_EQ(runs - hidden, 12) << "it resumes when shown again";
}

TEST_F(ViewTest, AWallClockTimelineRunsOnTheMinuteNotInBetweenAndAtOnceWhenShownAgain) {
    // The next minute is 20 s away: 19.9 s stops just short of it, and 0.2 s more crosses it.
    clock().setWallTime(60 * 29'166'666 + 40);  // 40 s past a whole minute
    std::vector<double> made;
    mount(WallClockTimelineView(60, [&](double wall) {
        made.push_back(wall);
        return Text("clock");
    }));
    settle();
    ASSERT_EQ(made.size(), 1u);
    advance(19.9);
    EXPECT_EQ(made.size(), 1u) << "nothing before the minute";
    advance(0.2);
    ASSERT_EQ(made.size(), 2u) << "once on the minute";
    // The clock stands a fraction of a second past the minute, so the time is floored before the
    // remainder is taken.
    EXPECT_EQ(std::fmod(std::floor(made.back()), 60), 0) << "the content sees the new minute";
    advance(59.5);
    EXPECT_EQ(made.size(), 2u);
    advance(1);
    EXPECT_EQ(made.size(), 3u);
    host().setVisible(false);
    settle();
    // Three minute marks pass while hidden, and the clock ends about 0.6 s past the last of them.
    // The 10 s that follow make it 10.6 s past, which floors to 10.
    advance(180);
    EXPECT_EQ(made.size(), 3u) << "nothing while hidden";
    EXPECT_EQ(base::RunLoop::main().nextDeadline(), kInfinity);
    // Shown again at 10 s past a minute: made at once with the time it is, then on the minute.
    advance(10);
    host().setVisible(true);
    settle();
    ASSERT_EQ(made.size(), 4u) << "made when shown, not at the next minute";
    EXPECT_EQ(std::fmod(std::floor(made.back()), 60), 10);
    // 49 s more brings the clock to 59.6 s past the minute, still short of the mark; the next 2 s
    // cross it.
    advance(49);
    EXPECT_EQ(made.size(), 4u);
    advance(2);
    EXPECT_EQ(made.size(), 5u);
}

TEST_F(ViewTest, AnIdleHostSchedulesNothing) {
    mount(VStack({Text("a"), Toggle("b", Binding<bool>::constant(true)), ProgressView(0.5)}));
    settle();
    EXPECT_EQ(base::RunLoop::main().nextDeadline(), kInfinity) << "no timer, no frame";
    int passes = host().passCount();
    advance(5);
    // An unchanged pass count shows that the host did no work in those 5 s, beyond having no
    // deadline at the start.
    EXPECT_EQ(host().passCount(), passes);
    EXPECT_TRUE(host().lastDamage().size() <= 1);
}

TEST_F(ViewTest, OneChangeRedrawsOnlyWhereItShows) {
    struct Two {
        struct State {
            int n = 0;
        };
        View body(Ctx<Two>& ctx) const {
            auto h = ctx.handle();
            // Only the text depends on `n`. The large black square is there to be expensive:
            // redrawing it by mistake would show clearly in the damaged area.
            return VStack({Button("more", [h] { h.update([](State& s) { ++s.n; }); }).frame(100, 20),
                           Text("n " + std::to_string(ctx.state().n)).frame(100, 20).id("n"),
                           Fill(gfx::Color::black()).frame(300, 300)},
                          HAlign::Center, 0);
        }
    };
    mount(Two{}, Size{360, 400});
    click("more");
    settle();
    auto dmg = host().lastDamage();
    // Without this check an empty damage list would add up to area 0 and pass the limit below.
    ASSERT_FALSE(dmg.empty());
    double area = 0;
    for (auto& r : dmg) area += r.size.width * r.size.height;
    // The limit is 36,000 square points. The black square alone covers 90,000, while the button
    // and the text cover 2,000 each.
    EXPECT_LT(area, 360.0 * 400 / 4) << "a small part of the host is redrawn";
    EXPECT_NE(element("n 1"), nullptr);
}

TEST(AnimationTest, AnUnderdampedSpringOvershootsOnceAndSettlesAtItsEnd) {
    // Period 0.42 s, damping fraction 0.48: the first peak comes after half a damped period and
    // overshoots by exp(−π ζ / √(1 − ζ²)).
    const Animation spring = Animation::spring(0.42, 0.48);
    const double zeta = 0.48;
    // The damped angular frequency is about 13.1 rad/s, which puts the first peak at about 0.24 s,
    // with an overshoot of about 0.18.
    const double wd = 2 * std::numbers::pi / 0.42 * std::sqrt(1 - zeta * zeta);
    const double peak = std::numbers::pi / wd;
    EXPECT_NEAR(spring.progress(peak), 1 + std::exp(-std::numbers::pi * zeta / std::sqrt(1 - zeta * zeta)), 1e-3);
    EXPECT_NEAR(spring.progress(peak), 1.18, 0.01);
    EXPECT_EQ(spring.progress(0), 0);
    EXPECT_GT(spring.duration, 0.6) << "it rings for a while";
    EXPECT_LT(spring.duration, 2.0);
    EXPECT_NEAR(spring.progress(spring.duration - 0.01), 1, 2e-3);
    // A spring only nears its target, so the end is checked for exactly 1: just before it, a
    // remainder of up to 0.002 is accepted.
    EXPECT_EQ(spring.progress(spring.duration), 1);
    // An ease-out follows its curve and stays within 0…1.
    const Animation ease = Animation::easeOut(0.18);
    EXPECT_NEAR(ease.progress(0.09), layers::TimingFunction::easeOut()(0.5), 1e-9);
    EXPECT_EQ(ease.progress(0.5), 1);
}

// A red square, scaled and faded by `big`, with its own animation for changes of `big`.
struct Pulsing {
    struct State {
        bool big = false;
    };
    // Nullopt makes the view change at once, even in a pass that has an animation.
    std::optional<Animation> own;
    std::function<void(StateHandle<State>)> expose;
    View body(Ctx<Pulsing>& ctx) const {
        auto h = ctx.handle();
        const bool big = ctx.state().big;
        // The small state shows a 20 pt wide square at opacity 0.2, the big one 40 pt at full
        // opacity. The string given to animation() changes together with `big`, and that change is
        // what sets off `own`.
        return ZStack({Fill(gfx::Color::white()),
                       Fill(gfx::Color::rgba(1, 0, 0))
                           .frame(40, 40)
                           .opacity(big ? 1 : 0.2)
                           .scaleEffect(big ? 1 : 0.5)
                           .animation(own, big ? "big" : "small")})
            .frame(100, 100)
            .onAppear([h, e = expose] { e(h); });
    }
};

class OwnAnimationTest : public ViewTest {
  protected:
    void mountPulsing(std::optional<Animation> own) {
        mount(Pulsing{own, [this](StateHandle<Pulsing::State> s) { handle = s; }}, Size{100, 100});
        settle();
    }
    // `pass` is the animation of the whole pass, kept apart from the view's `own` so that the
    // tests can set one against the other.
    void grow(std::optional<Animation> pass) {
        withAnimation(pass, [&] { handle.update([](Pulsing::State& s) { s.big = true; }); });
        settle();
    }
    // Across the middle row: how wide the tinted square is, and how red its middle.
    std::pair<double, double> widthAndRedness() {
        auto image = render();
        double width = 0;
        // A step of half a point is one pixel at scale 2. The faintest square, at opacity 0.2 over
        // white, has a green of about 204, so a limit of 250 counts it and leaves the white out.
        for (double x = 0; x < 100; x += 0.5) {
            if (pixel(image, x, 50).g < 250) width += 0.5;
        }
        return {width, 1.0 - pixel(image, 50, 50).g / 255.0};
    }
    StateHandle<Pulsing::State> handle;
};

TEST_F(OwnAnimationTest, AChangeOfTheValuePlaysTheViewsOwnAnimationInAPassThatHasNone) {
    mountPulsing(Animation::linear(1));
    EXPECT_NEAR(widthAndRedness().first, 20, 1);
    grow(std::nullopt);
    EXPECT_NEAR(widthAndRedness().first, 20, 1) << "it starts where it was";
    advance(0.5);
    const auto [width, red] = widthAndRedness();
    // The scale is 0.75 at half time, and 0.75 × 40 = 30. Opacity runs on the same animation and
    // has reached 0.2 + 0.8 / 2 = 0.6.
    EXPECT_NEAR(width, 30, 1) << "half way from 0.5 to 1";
    EXPECT_NEAR(red, 0.6, 0.03) << "half way from 0.2 to 1";
    advance(0.6);
    EXPECT_NEAR(widthAndRedness().first, 40, 1);
    EXPECT_NEAR(widthAndRedness().second, 1, 0.02);
    advance(0.1);
    EXPECT_EQ(base::RunLoop::main().nextDeadline(), kInfinity) << "frames stop when it has arrived";
}

TEST_F(OwnAnimationTest, AViewWhoseOwnAnimationIsNoneChangesAtOnceInAnAnimatedPass) {
    mountPulsing(std::nullopt);
    grow(Animation::linear(1));
    // The clock has not moved since the change, so the full size can only come from a jump: the
    // view's own nullopt wins over the linear animation of the pass.
    EXPECT_NEAR(widthAndRedness().first, 40, 1);
    EXPECT_NEAR(widthAndRedness().second, 1, 0.02);
}

TEST_F(OwnAnimationTest, ASpringOvershootsTheScaleAndComesBack) {
    const Animation spring = Animation::spring(0.42, 0.48);
    mountPulsing(spring);
    grow(std::nullopt);
    advance(0.24);  // near the first peak: 0.5 + 0.5 × 1.18
    // That is 43.6 pt, and the tolerance of 1.2 keeps out the resting width of 40, so the
    // overshoot must really be drawn.
    EXPECT_NEAR(widthAndRedness().first, 40 * 1.09, 1.2);
    advance(spring.duration);
    EXPECT_NEAR(widthAndRedness().first, 40, 1);
}

}  // namespace
}  // namespace views_test
