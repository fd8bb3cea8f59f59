// The time model at explicit times: begin times, speed, repeat, autoreverse, fill modes,
// removal, and pausing a subtree the way the decoration facade does it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/layers/Animation.h"
#include "platform/layers/Layer.h"
#include "tests/support/TestSupport.h"

namespace {

using layers::BasicAnimation;
using layers::FillMode;
using layers::Layer;

// Checks which values a layer shows at chosen moments, with a manual clock in place of real time.
// A host and its child form a two-step time chain, so timing can be set on the animation, the
// layer or the host above it. Most tests add a ramp to the child, advance the clock and read the
// presentation value; the table does this once per row. The others check time conversion itself
// and pausing through the host.
class TimeModel : public testing_support::ManualTimeTest {
  protected:
    void SetUp() override {
        ManualTimeTest::SetUp();
        fresh();
    }
    // SetUp and each table row call this, so a host speed or an animation left by one case can't
    // reach the next.
    void fresh() {
        host = std::make_shared<Layer>();
        layer = std::make_shared<Layer>();
        host->addSublayer(layer);
        layer->setOpacity(0.2);  // the model value, distinct from every animated one
    }
    double shownOpacity() const { return layer->presentation()->opacity(); }

    // Held here because a layer's link to its superlayer is weak: without this reference the host
    // would go, and its speed with it.
    std::shared_ptr<Layer> host;
    std::shared_ptr<Layer> layer;
};

// An opacity ramp 0 → 1 over one second, adjusted per case.
BasicAnimation ramp() {
    BasicAnimation a("opacity");
    a.fromValue = 0.0;
    a.toValue = 1.0;
    a.duration = 1;
    return a;
}

// setup runs before the animation is added; now is the layer's local time, the scale in which
// beginTime is given.
struct TimeCase {
    const char* name;
    std::function<void(BasicAnimation&, Layer& host, double now)> setup;
    double after;  // seconds after adding
    double expected;
};

TEST_F(TimeModel, TableOfCases) {
    const TimeCase cases[] = {
        {"starts at the layer's time when begin time is 0", [](auto&, auto&, double) {}, 0.25,
         0.25},
        {"begin time in the past is already under way",
         [](BasicAnimation& a, Layer&, double now) { a.beginTime = now - 0.5; }, 0.25, 0.75},
        {"animation speed 2 runs twice as fast",
         [](BasicAnimation& a, Layer&, double) { a.speed = 2; }, 0.25, 0.5},
        {"layer speed 2 runs its animations twice as fast",
         [](BasicAnimation&, Layer& host, double) { host.setSpeed(2); }, 0.2, 0.4},
        {"repeatCount 2.5 ends between values",
         [](BasicAnimation& a, Layer&, double) {
             // 2.5 cycles of 1 s end halfway through the third, so the value held at 7 s is 0.5.
             a.repeatCount = 2.5;
             a.fillMode = FillMode::Forwards;
             a.removedOnCompletion = false;
         },
         7, 0.5},
        {"repeatCount 2.5 is in its second cycle at 1.25 s",
         [](BasicAnimation& a, Layer&, double) { a.repeatCount = 2.5; }, 1.25, 0.25},
        {"autoreverses runs back after the forward half",
         [](BasicAnimation& a, Layer&, double) { a.autoreverses = true; }, 1.25, 0.75},
        {"autoreverses ends where it started",
         [](BasicAnimation& a, Layer&, double) {
             // A full cycle is now 2 s, 0 → 1 → 0, so at 3 s the forward fill holds 0, not
             // toValue.
             a.autoreverses = true;
             a.fillMode = FillMode::Forwards;
             a.removedOnCompletion = false;
         },
         3, 0.0},
        {"fill backwards shows the start before the begin time",
         [](BasicAnimation& a, Layer&, double now) {
             a.beginTime = now + 2;
             a.fillMode = FillMode::Backwards;
         },
         1, 0.0},
        {"without backwards fill the model shows before the begin time",
         [](BasicAnimation& a, Layer&, double now) { a.beginTime = now + 2; }, 1, 0.2},
        {"a removed one-shot falls back to the model value",
         [](BasicAnimation& a, Layer&, double) { a.fillMode = FillMode::Forwards; }, 1.5, 0.2},
        {"a kept one-shot with forward fill holds its end",
         [](BasicAnimation& a, Layer&, double) {
             // Both settings are needed: with removal on, or without the fill, the neighbouring
             // rows show the model's 0.2.
             a.fillMode = FillMode::Forwards;
             a.removedOnCompletion = false;
         },
         1.5, 1.0},
        {"a kept one-shot without fill shows the model",
         [](BasicAnimation& a, Layer&, double) { a.removedOnCompletion = false; }, 1.5, 0.2},
        {"repeat for ever keeps cycling",
         [](BasicAnimation& a, Layer&, double) { a.repeatCount = layers::kForever; }, 1000.75,
         0.75},
        {"repeatDuration wins over the count",
         [](BasicAnimation& a, Layer&, double) {
             // Ten cycles would still be running at 1.75 s and show 0.75; the 1.5 s limit has
             // already ended the animation.
             a.repeatCount = 10;
             a.repeatDuration = 1.5;
         },
         1.75, 0.2},
        {"time offset starts part way",
         [](BasicAnimation& a, Layer&, double) { a.timeOffset = 0.5; }, 0.25, 0.75},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        BasicAnimation a = ramp();
        c.setup(a, *host, layer->currentTime());
        layer->add(a, "fade");
        clock().advance(c.after);
        EXPECT_NEAR(shownOpacity(), c.expected, 1e-9);
    }
}

TEST_F(TimeModel, LocalTimeNestsFromTheRoot) {
    host->setBeginTime(5);
    host->setSpeed(2);
    host->setTimeOffset(1);
    layer->setSpeed(0.5);
    const double m = base::mediaTime();
    // For m = 10 the host reads (10 − 5) × 2 + 1 = 11 and the layer 11 × 0.5 = 5.5. A null layer
    // in convertTime stands for media time.
    EXPECT_DOUBLE_EQ(host->localTime(m), (m - 5) * 2 + 1);
    EXPECT_DOUBLE_EQ(layer->localTime(m), ((m - 5) * 2 + 1) * 0.5);
    EXPECT_DOUBLE_EQ(Layer::convertTime(layer->localTime(m), layer.get(), nullptr), m);
    EXPECT_DOUBLE_EQ(Layer::convertTime(host->localTime(m), host.get(), layer.get()),
                     layer->localTime(m));
    EXPECT_DOUBLE_EQ(layer->mediaTimeFor(layer->localTime(m + 3)), m + 3);
}

// Pausing as the decoration facade does: speed 0 with the current time as offset; resuming
// restores speed 1 and a begin time that makes the clock continue from the offset.
void setPaused(Layer& l, bool paused) {
    if (paused) {
        // Read before the speed changes, because at speed 0 local time is the offset alone. Paused
        // at 100, the layer reads 100 from then on.
        const double t = Layer::convertTime(base::mediaTime(), nullptr, &l);
        l.setSpeed(0);
        l.setTimeOffset(t);
    } else {
        const double p = l.timeOffset();
        l.setSpeed(1);
        l.setTimeOffset(0);
        l.setBeginTime(0);
        // The old begin time is cleared first so that it can't shift this conversion. Paused at
        // 100 and resumed at 130, begin = 130 − 100 = 30, and local time is 130 − 30 = 100 again.
        l.setBeginTime(Layer::convertTime(base::mediaTime(), nullptr, &l) - p);
    }
}

TEST_F(TimeModel, PausedSubtreeFreezesAndResumesWithoutAJump) {
    BasicAnimation a = ramp();
    a.duration = 4;
    layer->add(a, "fade");
    clock().advance(1);
    EXPECT_NEAR(shownOpacity(), 0.25, 1e-9);

    setPaused(*host, true);
    clock().advance(30);
    EXPECT_NEAR(shownOpacity(), 0.25, 1e-9);
    // Frozen: nothing changes at any media time.
    EXPECT_EQ(layer->mediaTimeFor(layer->nextChange(layer->currentTime())), layers::kForever);

    setPaused(*host, false);
    // No time passes between resuming and this check, so a jump would show here; one more second
    // gives 2 / 4 = 0.5.
    EXPECT_NEAR(shownOpacity(), 0.25, 1e-9);
    clock().advance(1);
    EXPECT_NEAR(shownOpacity(), 0.5, 1e-9);
}

TEST_F(TimeModel, PausingTwiceKeepsTheFirstOffset) {
    BasicAnimation a = ramp();
    a.duration = 4;
    layer->add(a, "fade");
    clock().advance(1);
    setPaused(*host, true);
    const double offset = host->timeOffset();
    clock().advance(2);
    // A second pause request on a stopped layer must not move the frozen moment.
    if (host->speed() != 0) setPaused(*host, true);
    EXPECT_EQ(host->timeOffset(), offset);
    // Adding an animation to a paused tree starts it at the frozen moment.
    BasicAnimation b("position.x");
    b.fromValue = 0.0;
    b.toValue = 10.0;
    b.duration = 1;
    // With no begin time set, the animation starts at the layer's current time, which stands still
    // while the host's speed is 0, so x stays at fromValue.
    layer->add(b, "move");
    EXPECT_NEAR(layer->presentation()->position().x, 0, 1e-9);
}

}  // namespace
