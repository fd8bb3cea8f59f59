// The titled slider row: the title as looked up (the Russian text itself when untranslated),
// the kit slider between the two end symbols writing the binding, and no value text anywhere.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "main/panel/CCSliderRow.h"
#include "platform/views/Host.h"
#include "platform/views/Views.h"

namespace {

using namespace tessaline;

// Hosts the slider row in a small dark window of known size and checks it from outside, through
// the accessibility tree and simulated mouse events. The slider writes through a binding into
// value_, so the tests compare value_ with the ends of the range after a press or a drag. A test
// mounts the row first, then takes a copy of the tree and reads labels and frames from it. The
// mounted host stays in the fixture, which keeps the returned reference usable for the rest of the
// test.
class CCSliderRowTest : public ::testing::Test {
  protected:
    // Both closures capture the fixture, so a row made with this binding must not outlive it.
    views::Binding<double> binding() {
        return views::Binding<double>([this] { return value_; }, [this](double v) { value_ = v; });
    }
    // The frame and the host are both 300 by 60, so an x read from the tree is also a distance
    // from the row's left edge. A second call would destroy the first host and leave its reference
    // dangling.
    views::Host& mount(const CCSliderRow& row) {
        host_ = std::make_unique<views::Host>(
            views::View(row).frame(300, 60, views::Alignment::topLeading()),
            views::HostOptions{.environment = views::Environment{}.with(
                                   views::env::colorScheme, views::ColorScheme::Dark)});
        host_->setSize({300, 60});
        host_->update();
        return *host_;
    }
    static void collectTexts(const views::AxElement& at, std::vector<std::string>& out) {
        if (at.role == views::AxRole::StaticText) out.push_back(at.label);
        for (const auto& child : at.children) collectTexts(child, out);
    }
    // Searches depth first and returns a pointer into the tree it was given, or null. The caller
    // has to keep that tree in a named variable while it uses the result.
    static const views::AxElement* adjustable(const views::AxElement& at) {
        if (at.role == views::AxRole::Adjustable) return &at;
        for (const auto& child : at.children) {
            if (const auto* found = adjustable(child)) return found;
        }
        return nullptr;
    }
    // Starts away from both ends of the tested range, 0.2 and 3, so either expected value proves
    // that a write happened.
    double value_ = 0.5;
    std::unique_ptr<views::Host> host_;
};

TEST_F(CCSliderRowTest, AnUntranslatedTitleShowsTheRussianTextAndLabelsTheSlider) {
    const std::string title = "Строка без перевода для проверки";
    const CCSliderRow row = CCSliderRow::make(title, binding(), {0, 1}, "tortoise", "hare");
    EXPECT_EQ(row.title, title);
    views::Host& h = mount(row);
    const views::AxElement tree = h.accessibility();
    const views::AxElement* slider = adjustable(tree);
    ASSERT_NE(slider, nullptr) << tree.dump();
    EXPECT_EQ(slider->label, title);
    std::vector<std::string> texts;
    collectTexts(tree, texts);
    EXPECT_EQ(texts, std::vector<std::string>{title})
        << "the title is the only text: no value is written beside the slider\n"
        << tree.dump();
}

TEST_F(CCSliderRowTest, TheSliderSitsBetweenTheSymbolsAndWritesTheBindingOverTheRange) {
    views::Host& h = mount(CCSliderRow::make("Скорость", binding(), {0.2, 3}, "tortoise", "hare"));
    const views::AxElement tree = h.accessibility();
    const views::AxElement* slider = adjustable(tree);
    ASSERT_NE(slider, nullptr) << tree.dump();
    // 18 + 10 = 28 on the left, and the same on the right, so the slider runs from 28 to 272.
    EXPECT_DOUBLE_EQ(slider->frame.origin.x, 28) << "an 18-point symbol and a 10-point gap";
    EXPECT_DOUBLE_EQ(slider->frame.maxX(), 300 - 28);
    const double y = slider->frame.center().y;
    // One point inside the left edge must still give exactly 0.2, not a value slightly above it.
    h.mouseDown({slider->frame.origin.x + 1, y});
    h.mouseUp({slider->frame.origin.x + 1, y});
    h.update();
    EXPECT_DOUBLE_EQ(value_, 0.2) << "the low end writes the range's bottom";
    h.mouseDown({slider->frame.center().x, y});
    // The drag ends at 272 + 40 = 312, outside the 300-point host, so the value has to be held at
    // the top of the range.
    h.mouseDragged({slider->frame.maxX() + 40, y});
    h.mouseUp({slider->frame.maxX() + 40, y});
    h.update();
    EXPECT_DOUBLE_EQ(value_, 3) << "past the high end writes the range's top";
}

}  // namespace
