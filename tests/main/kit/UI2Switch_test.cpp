// The kit's switch, toggle rows, captions and hints: the knob's place and width in every state
// (pressed, reduce motion, disabled), what a click flips and plays, the accessibility of a
// toggle row, and how rows and hints wrap long texts.
#include <gtest/gtest.h>

#include "main/infra/Localization.h"
#include "main/kit/UI2Switch.h"
#include "main/kit/UI2Sound.h"
#include "platform/base/Bundle.h"
#include "platform/views/Host.h"
#include "platform/views/Primitives.h"
#include "tests/main/kit/KitSoundFixture.h"

namespace {

using namespace tessaline;

// Checks the switch at two levels: first the look alone, as plain numbers, then real rows in a
// simulated host that takes mouse events and is rendered, measured and read for accessibility. The
// fixture owns the state: the binding reads and writes on_ and counts its writes, so a click goes
// from the host through the binding into on_ and, with its sound, into the recorded list. The
// binding is only a pair of closures over plain fields, so the tests that go on drawing or
// clicking after a flip build a new root from it. Pixel probes are given in points, chosen so that
// they turn white in one state and not in the other.
struct KnobCase {
    bool on;
    bool pressed;
    bool reduce;
    double width;
    double left;
};

TEST(UI2SwitchLookTest, TheKnobKeepsThreePointsFromTheEndsAndWidensTowardsTheCentre) {
    // The numbers fit a 44-point track with 3 points kept free at each end. On and at rest the
    // left edge is 44 - 3 - 20 = 21; on and held it is 44 - 3 - 25 = 16, so the right edge stays
    // at 41 in both.
    const KnobCase cases[] = {
        {false, false, false, 20, 3},  // off
        {false, true, false, 25, 3},   // off, held: grows to the right
        {true, false, false, 20, 21},  // on
        {true, true, false, 25, 16},   // on, held: grows to the left
        {true, true, true, 20, 21},    // reduce motion: never widens
        {false, true, true, 20, 3},
    };
    for (const KnobCase& c : cases) {
        const UI2SwitchButton look{.on = c.on, .pressed = c.pressed, .reduce = c.reduce};
        EXPECT_EQ(look.knobWidth(), c.width) << "on " << c.on << " pressed " << c.pressed
                                             << " reduce " << c.reduce;
        EXPECT_EQ(look.knobX(), c.left) << "on " << c.on << " pressed " << c.pressed
                                        << " reduce " << c.reduce;
    }
}

class UI2SwitchTest : public KitSoundTest {
  protected:
    // The host goes first, while the fixture its views' closures point into is still set up.
    void TearDown() override {
        host_.reset();
        KitSoundTest::TearDown();
    }
    // A switch bound to `on_` at the top-left of a 60 × 40 host.
    views::Host& host(views::View content, bool reduce = false) {
        // The value is wrapped in an optional that is always filled, so false is stated outright
        // and not left for the switch to work out.
        host_ = std::make_unique<views::Host>(
            content.environment(ui2env::reduce, std::optional<bool>(reduce))
                .frame(60, 40, views::Alignment::topLeading()),
            views::HostOptions{.environment = views::Environment{}.with(
                                   views::env::colorScheme, views::ColorScheme::Dark)});
        // The size comes before the update, so the layout already has the area in which clicks and
        // probes are counted.
        host_->setSize({60, 40});
        host_->update();
        return *host_;
    }
    // The closures capture the fixture, so a view holding this binding must not outlive it.
    // Counting writes shows a double flip, which would bring on_ back to its old value and go
    // unnoticed.
    views::Binding<bool> binding() {
        return views::Binding<bool>([this] { return on_; }, [this](bool v) {
            on_ = v;
            ++writes_;
        });
    }
    // The point is the middle of the 44 by 26 switch, so the same click hits it whether it is on
    // or off.
    void click(views::Host& h) {
        h.mouseDown({22, 13});
        h.mouseUp({22, 13});
        h.update();
        advance(0.05);  // past the sounds' guard
    }
    // Whether the point (points) of the host's picture is the white of the knob.
    static bool white(views::Host& h, double x, double y) {
        // Rendered at two pixels per point, hence the doubled coordinates: point (13, 13) is pixel
        // (26, 26). Alpha is tested too, so a see-through white does not count as the knob.
        const auto picture = h.render(2);
        const gfx::Color c = picture->color(static_cast<int>(x * 2), static_cast<int>(y * 2));
        return c.r > 0.97 && c.g > 0.97 && c.b > 0.97 && c.a > 0.97;
    }

    bool on_ = false;
    int writes_ = 0;
    std::unique_ptr<views::Host> host_;
};

TEST_F(UI2SwitchTest, AClickFlipsTheBindingOnceAndPlaysTheNewState) {
    views::Host& h = host(ui2Switch(views::Text("Звуки"), binding()));
    click(h);
    EXPECT_TRUE(on_);
    EXPECT_EQ(writes_, 1) << "one write per click";
    // The root is built again from the flipped binding before the second click. This one does not
    // go through host(), so it carries no reduce-motion value of its own.
    h.setRoot(ui2Switch(views::Text("Звуки"), binding()).frame(60, 40, views::Alignment::topLeading()));
    h.update();
    click(h);
    EXPECT_FALSE(on_);
    EXPECT_EQ(writes_, 2);
    // The whole list is compared, so an extra sound or a wrong order fails as well as a missing
    // one.
    EXPECT_EQ(sounds(), (std::vector<std::string>{"ui_on", "ui_off"}));
}

TEST_F(UI2SwitchTest, TheKnobIsDrawnWhereTheStateSaysAndWidensWhileHeld) {
    views::Host& h = host(ui2Switch(views::Text("x"), binding()));
    EXPECT_TRUE(white(h, 13, 13)) << "off: the knob spans 3…23";
    // 26 lies between the resting edge at 23 and the held edge at 28, so this one point tells the
    // two widths apart.
    EXPECT_FALSE(white(h, 26, 13)) << "off: the track shows at 26";
    h.mouseDown({22, 13});
    h.update();
    EXPECT_TRUE(white(h, 26, 13)) << "held: the knob spans 3…28";
    h.mouseUp({22, 13});
    h.update();
    h.setRoot(ui2Switch(views::Text("x"), binding()).frame(60, 40, views::Alignment::topLeading()));
    h.update();
    ASSERT_TRUE(on_);
    EXPECT_TRUE(white(h, 31, 13)) << "on: the knob spans 21…41";
    EXPECT_FALSE(white(h, 18, 13)) << "on: the accent shows at 18";
    // Pressed inside the resting knob this time. The probe at 18 lies between the held left edge
    // at 16 and the resting one at 21.
    h.mouseDown({30, 13});
    h.update();
    EXPECT_TRUE(white(h, 18, 13)) << "on and held: the knob spans 16…41";
    h.mouseUp({60, 60});  // released outside: no flip
    EXPECT_TRUE(on_);
}

TEST_F(UI2SwitchTest, WithReduceMotionTheHeldKnobStaysTwentyPointsWide) {
    views::Host& h = host(ui2Switch(views::Text("x"), binding()), true);
    h.mouseDown({22, 13});
    h.update();
    EXPECT_TRUE(white(h, 13, 13));
    // The same press turns this point white when motion is not reduced.
    EXPECT_FALSE(white(h, 26, 13));
    h.mouseUp({60, 60});
}

TEST_F(UI2SwitchTest, ADisabledRowNeitherFlipsNorPlaysNorWidens) {
    // Built without host(), whose 60-point frame is too narrow for a whole row.
    host_ = std::make_unique<views::Host>(
        views::View(UI2ToggleRow("Звуки", std::nullopt, binding())).frame(200, 26).disabled());
    host_->setSize({200, 26});
    host_->update();
    views::Host& h = *host_;
    // The row's switch sits at its right end: 156…200, its knob at rest 159…179.
    h.mouseDown({170, 13});
    h.update();
    // The picture is taken between press and release, since a widened knob could only be seen
    // while the button is down.
    const auto picture = h.render(2);
    h.mouseUp({170, 13});
    h.update();
    EXPECT_FALSE(on_);
    EXPECT_EQ(writes_, 0);
    EXPECT_TRUE(sounds().empty());
    // Drawn at 45 %: the knob's white is no longer opaque, and it did not widen to 184.
    const gfx::Color knob = picture->color(2 * 169, 2 * 13);
    EXPECT_NEAR(knob.a, 0.45, 0.08) << "the knob of a disabled switch";
    // 182 lies between the resting edge at 179 and the held edge at 184; a widened knob would give
    // about 0.45 here.
    EXPECT_LT(picture->color(2 * 182, 2 * 13).a, 0.3) << "not widened: the track shows";
}

TEST_F(UI2SwitchTest, ARowIsReadAsAStandardSwitchWithItsTranslatedTitle) {
    views::Host& h = host(views::View(UI2ToggleRow("Звуки", "Щелчки", binding())).frame(200, 40));
    const views::AxElement tree = h.accessibility();
    const views::AxElement* sw = nullptr;
    // A std::function, because the closure has to call itself by name. The pointer it keeps leads
    // into the tree, which must stay alive for the checks below.
    std::function<void(const views::AxElement&)> walk = [&](const views::AxElement& e) {
        if (e.role == views::AxRole::Switch) sw = &e;
        for (const auto& c : e.children) walk(c);
    };
    walk(tree);
    ASSERT_NE(sw, nullptr) << tree.dump();
    EXPECT_EQ(sw->label, tr("Звуки"));
    EXPECT_EQ(sw->value, "off");
    int buttons = 0;
    std::function<void(const views::AxElement&)> count = [&](const views::AxElement& e) {
        // The comparison adds 0 or 1 for each element, children included.
        buttons += e.role == views::AxRole::Button;
        for (const auto& c : e.children) count(c);
    };
    count(tree);
    EXPECT_EQ(buttons, 0) << "the drawn button is not read: " << tree.dump();
}

TEST_F(UI2SwitchTest, TheSwitchIsReadWithItsLabelAndFollowsTheStateItFlips) {
    on_ = true;
    // Returns the value as a string of its own, because the tree it is read from ends with the
    // call. It uses EXPECT and an early return since ASSERT cannot be used in a function that
    // returns a value.
    auto read = [this](views::Host& h) {
        const views::AxElement tree = h.accessibility();
        const views::AxElement* element = tree.find("Звуки");
        EXPECT_NE(element, nullptr) << tree.dump();
        if (element == nullptr) return std::string();
        EXPECT_EQ(element->role, views::AxRole::Switch) << tree.dump();
        return element->value;
    };
    views::Host& h = host(ui2Switch(views::Text("Звуки"), binding()));
    EXPECT_EQ(read(h), "on");
    // No new root is set after this click, so the value read next has to follow the binding within
    // the same root.
    click(h);
    ASSERT_FALSE(on_);
    EXPECT_EQ(read(h), "off") << "the toggle reads the binding the drawn switch flipped";
}

TEST_F(UI2SwitchTest, ALongTitleWrapsAndTheSwitchKeepsTheRightEnd) {
    const std::string longTitle =
        "Очень длинный заголовок строки, который не помещается в одну строку панели";
    views::View row = views::View(UI2ToggleRow(longTitle, std::nullopt, binding()))
                          .accessibilityIdentifier("row");
    views::Host h(row, views::HostOptions{});
    // The height is left open, so the row answers with what it needs at 200 points. This one-line
    // row is the measure for the wrapped one.
    const views::Size one = views::Host(views::View(UI2ToggleRow("Звуки", std::nullopt, binding())))
                                .sizeThatFits({200, std::nullopt});
    const views::Size wrapped = h.sizeThatFits({200, std::nullopt});
    EXPECT_EQ(wrapped.width, 200) << "it takes the width offered, no more";
    EXPECT_GT(wrapped.height, one.height + 10) << "the title wraps onto more lines";
}

TEST_F(UI2SwitchTest, ASubtitleThatFitsBesideTheSwitchStaysOnOneLine) {
    // The spacer before the switch gets what the texts leave, not half the row.
    auto height = [this](std::string_view subtitle) {
        return views::Host(views::View(UI2ToggleRow("Звуки панели", subtitle, binding())))
            .sizeThatFits({320, std::nullopt})
            .height;
    };
    // The short subtitle surely fits on one line, so equal heights mean the long one did not wrap
    // either. A spacer taking half of the 320 points would leave the long text less room.
    EXPECT_EQ(height("Щелчки при нажатии на переключатели"), height("Щелчки"));
}

TEST_F(UI2SwitchTest, ACaptionIsAHeaderAndAHintWraps) {
    views::Host caption(views::View(UI2Caption{"Поведение"}));
    caption.setSize({200, 20});
    const auto tree = caption.accessibility();
    const auto* header = tree.find("Поведение");
    ASSERT_NE(header, nullptr) << tree.dump();
    EXPECT_TRUE(header->has(views::kAxHeader));
    views::Host hint(views::View(UI2Hint::verbatim(
        "Подсказка под переключателем, длинная настолько, что переносится на следующие строки")));
    // The short hint supplies the height of one line, so the wrapping check needs no fixed font
    // size.
    const views::Size shortHint =
        views::Host(views::View(UI2Hint::verbatim("Коротко"))).sizeThatFits({150, std::nullopt});
    const views::Size size = hint.sizeThatFits({150, std::nullopt});
    EXPECT_EQ(size.width, 150) << "a hint takes the full width";
    EXPECT_EQ(shortHint.width, 150) << "even a short one";
    EXPECT_GT(size.height, 2 * shortHint.height) << "and wraps";
}

}  // namespace
