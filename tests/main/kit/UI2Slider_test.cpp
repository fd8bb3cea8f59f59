// The kit's slider: the value under the pointer (ends, narrow sliders, equal bounds), the steps
// of the arrow keys and adjust actions from inside and outside the range, the announced
// percentage, and presses on a hosted slider that write the bound exactly.
#include <gtest/gtest.h>

#include "main/kit/UI2Slider.h"
#include "platform/views/Host.h"

namespace {

using namespace tessaline;

// Both static-helper tests use this range; with a span of 100, a step of one part in 20 is 5 and a
// fraction reads straight off as a percentage.
const UI2Slider::Range percentRange{0, 100};

// `parts` is how many steps cross the whole range, so the distance moved is span / parts: 100 / 20
// = 5 for the arrow keys and 100 / 10 = 10 for an adjust action.
struct StepCase {
    const char* what;
    double from;
    bool up;
    double parts;
    double to;
};

TEST(UI2SliderStepTest, KeysMoveFivePercentAndAdjustTenClampedAtTheEndTheyMoveTo) {
    // Only the end being moved towards limits a step. From 150, up is cut back to 100, but down
    // gives 150 - 5 = 145, which is still above the range and is left there.
    const StepCase cases[] = {
        {"Right from 99 stops at the top", 99, true, 20, 100},
        {"Left from 99 goes down five", 99, false, 20, 94},
        {"Up from 150, above the range, comes back to the top", 150, true, 20, 100},
        {"Down from 150 moves five from where it is", 150, false, 20, 145},
        {"Down from 2 stops at the bottom", 2, false, 20, 0},
        {"an adjust increment from 95 stops at the top", 95, true, 10, 100},
        {"an adjust decrement from 50 goes down ten", 50, false, 10, 40},
    };
    for (const StepCase& c : cases) {
        EXPECT_DOUBLE_EQ(UI2Slider::step(c.from, percentRange, c.up, c.parts), c.to) << c.what;
    }
}

// `x` is measured in points from the slider's left edge and may lie outside 0 to `width`, as it
// does when a drag leaves the slider.
struct PointerCase {
    const char* what;
    double x;
    double width;
    UI2Slider::Range range;
    double value;
};

TEST(UI2SliderPointerTest, ThePointerMapsOntoTheRangeAndNeverLeavesIt) {
    // The rows fit a knob 20 points wide whose centre travels from 10 to width - 10. At 110 of 220
    // the fraction is (110 - 10) / 200 = 0.5. At width 20 no travel is left, so the offset itself
    // is the fraction: 10.25 - 10 = 0.25. The result is then held inside the bounds, which matters
    // when they are closer together than the least span of 0.0001.
    const PointerCase cases[] = {
        {"the far right of a 220-point slider is the top", 220, 220, {0, 1}, 1},
        {"within half a knob of the left edge is the bottom", 9, 220, {0, 1}, 0},
        {"the middle of the knob's travel is the middle", 110, 220, {0, 100}, 50},
        {"a slider narrower than the knob maps without dividing", 10.5, 20, {0, 1}, 0.5},
        {"equal bounds write the bound, at the left", 0, 220, {5, 5}, 5},
        {"equal bounds write the bound, at the right", 220, 220, {5, 5}, 5},
        {"a range narrower than the least span stays inside it", 220, 220, {1, 1.00001}, 1.00001},
        {"left of the track is the bottom", -40, 220, {0, 100}, 0},
        {"right of the track is the top", 400, 220, {0, 100}, 100},
        {"a slider as wide as its knob maps the offset directly", 10.25, 20, {0, 1}, 0.25},
        {"equal bounds write the bound, in the middle", 110, 220, {5, 5}, 5},
        {"reversed bounds write the lower one", 110, 220, {5, 3}, 5},
    };
    for (const PointerCase& c : cases) {
        EXPECT_DOUBLE_EQ(UI2Slider::valueAt(c.x, c.width, c.range), c.value) << c.what;
    }
}

TEST(UI2SliderPercentTest, TheAnnouncedValueIsTheWholePercent) {
    // The percentage is cut, not rounded: 99.9 becomes 99%, so 100% is announced only at the very
    // top.
    EXPECT_EQ(UI2Slider::percent(UI2Slider::fraction(0.999, {0, 1})), "99%");
    EXPECT_EQ(UI2Slider::percent(UI2Slider::fraction(1, {0, 1})), "100%");
    EXPECT_EQ(UI2Slider::percent(UI2Slider::fraction(150, percentRange)), "100%") << "clamped";
    EXPECT_EQ(UI2Slider::percent(UI2Slider::fraction(-3, percentRange)), "0%");
}

class UI2SliderHostTest : public ::testing::Test {
  protected:
    // The closures reach `value_` through `this`, so a test can set the member directly and read
    // back whatever the slider wrote.
    views::Binding<double> binding() {
        return views::Binding<double>([this] { return value_; }, [this](double v) { value_ = v; });
    }
    // A slider 220 × 28 at the top-left of the host.
    views::Host& host(UI2Slider::Range range, std::optional<std::string> valueText = std::nullopt) {
        // Each call replaces the previous host, so a reference from an earlier call must not be
        // used afterwards. The frame fills the host exactly, which makes host coordinates the
        // slider's own; y = 14 is its middle.
        host_ = std::make_unique<views::Host>(
            views::View(UI2Slider{.value = binding(), .range = range, .label = "Громкость",
                                  .valueText = std::move(valueText)})
                .frame(220, 28, views::Alignment::topLeading()));
        host_->setSize({220, 28});
        host_->update();
        return *host_;
    }
    const views::AxElement* slider(const views::AxElement& tree) { return tree.find("Громкость"); }

    // The start value lies outside 5...5 and differs from 100, so the drag and click tests cannot
    // pass without a write. It is declared before `host_` and therefore outlives the bindings held
    // there.
    double value_ = 0.5;
    std::unique_ptr<views::Host> host_;
};

TEST_F(UI2SliderHostTest, ADragToTheFarRightWritesExactlyTheUpperBound) {
    views::Host& h = host({0, 100});
    h.mouseDown({100, 14});
    h.mouseDragged({180, 14});
    h.mouseDragged({300, 14});
    h.mouseUp({300, 14});
    h.update();
    // The comparison is exact on purpose. The pointer ends at 300, past the 220-point edge, and
    // the clamped result must be the bound itself, not a value rounded near it.
    EXPECT_EQ(value_, 100);
}

TEST_F(UI2SliderHostTest, AClickOnASliderWithEqualBoundsWritesTheBound) {
    views::Host& h = host({5, 5});
    h.mouseDown({200, 14});
    h.mouseUp({200, 14});
    h.update();
    EXPECT_EQ(value_, 5);
}

TEST_F(UI2SliderHostTest, ADragAcrossASliderWithEqualBoundsWritesOnlyTheBound) {
    views::Host& h = host({5, 5});
    std::vector<double> written;
    // The new root swaps in a binding that also records each write, because the final value alone
    // would hide a wrong one made in the middle of the drag.
    h.setRoot(views::View(UI2Slider{.value = views::Binding<double>([this] { return value_; },
                                                                    [&written, this](double v) {
                                                                        value_ = v;
                                                                        written.push_back(v);
                                                                    }),
                                    .range = {5, 5},
                                    .label = "Громкость"})
                  .frame(220, 28, views::Alignment::topLeading()));
    h.update();
    h.mouseDown({1, 14});
    for (const double x : {0.0, 60.0, 110.0, 219.0, 500.0}) h.mouseDragged({x, 14});
    h.mouseUp({500, 14});
    h.update();
    // Without this check the loop below would pass on a slider that wrote nothing.
    ASSERT_FALSE(written.empty());
    for (const double v : written) EXPECT_EQ(v, 5) << "never 5 + 0.0001 × fraction";
}

TEST_F(UI2SliderHostTest, VoiceOverHearsThePercentageOrTheCallersTextAndCanAdjust) {
    value_ = 0.999;
    views::Host& h = host({0, 1});
    const views::AxElement tree = h.accessibility();
    const views::AxElement* element = slider(tree);
    ASSERT_NE(element, nullptr) << tree.dump();
    EXPECT_EQ(element->value, "99%");
    // `adjust` can be empty, and calling it then would end the run instead of failing this test.
    ASSERT_TRUE(element->adjust);
    value_ = 0.95;
    // One step is a tenth of the range: 0.95 + 0.1 = 1.05, held at 1. This has to come before the
    // next `host()` call, which destroys the host that `element` was read from.
    element->adjust(views::AdjustDirection::Increment);
    EXPECT_DOUBLE_EQ(value_, 1.0);
    // The plain member is not observed: a new host reads it afresh.
    const views::AxElement after = host({0, 1}).accessibility();
    EXPECT_EQ(slider(after)->value, "100%");
    const views::AxElement given = host({0, 1}, "громко").accessibility();
    EXPECT_EQ(slider(given)->value, "громко");
}

}  // namespace
