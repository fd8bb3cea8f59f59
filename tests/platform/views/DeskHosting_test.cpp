// The desk adapter: a popover takes the host's ideal height at its fixed width and grows with
// its content; a window proposes its content size and routes mouse events in view space.
#include "platform/desk/Popover.h"
#include "platform/desk/Window.h"
#include "platform/views/DeskHosting.h"
#include "tests/platform/views/ViewHarness.h"

namespace views_test {
namespace {

struct Rows {
    struct State {
        int rows = 2;
    };
    View body(Ctx<Rows>& ctx) const {
        auto h = ctx.handle();
        std::vector<int> ids;
        for (int i = 0; i < ctx.state().rows; ++i) ids.push_back(i);
        return VStack({Button("add", [h] { h.update([](State& s) { ++s.rows; }); }).frame(FrameSpec{.height = 30}),
                       ForEach(ids, [](int i) { return i; }, [](int i) { return Text("row " + std::to_string(i)).frame(FrameSpec{.height = 40}); })},
                      HAlign::Center, 10)
            .padding(12);
    }
};

TEST_F(ViewTest, APopoverRootGets364ByItsIdealHeightAndGrowsWhenARowAppears) {
    desk::Popover popover;
    PopoverHosting hosting(popover, Rows{}, 364);
    // 12 + 30 + 2 × (10 + 40) + 12
    EXPECT_EQ(popover.contentSize(), (Size{364, 154}));
    EXPECT_EQ(hosting.host().size(), (Size{364, 154}));
    EXPECT_EQ(popover.contentWindow()->rootLayer(), hosting.host().contentLayer());
    // A click through the popover's window: y up in the window, so the top row is high up.
    desk::Event down{.type = desk::EventType::LeftMouseDown, .locationInWindow = {182, 154 - 27}};
    desk::Event up = down;
    up.type = desk::EventType::LeftMouseUp;
    popover.contentWindow()->deliverMouse(down);
    popover.contentWindow()->deliverMouse(up);
    settle();
    EXPECT_EQ(popover.contentSize(), (Size{364, 204}));
    EXPECT_EQ(hosting.host().size(), (Size{364, 204}));
}

TEST_F(ViewTest, AWindowProposesItsContentSize) {
    desk::Window window({100, 100, 300, 200});
    int taps = 0;
    WindowHosting hosting(window, Fill(gfx::Color::black()).onTapGesture([&] { ++taps; }));
    EXPECT_EQ(hosting.host().size(), (Size{300, 200}));
    window.setFrame({100, 100, 400, 250});
    hosting.windowResized();
    settle();
    EXPECT_EQ(hosting.host().size(), (Size{400, 250}));
    desk::Event down{.type = desk::EventType::LeftMouseDown, .locationInWindow = {10, 10}};
    desk::Event up = down;
    up.type = desk::EventType::LeftMouseUp;
    window.deliverMouse(down);
    window.deliverMouse(up);
    EXPECT_EQ(taps, 1);
}

TEST_F(ViewTest, DeskKeysBecomeViewKeys) {
    struct Row {
        std::uint16_t code;
        desk::ModifierFlags mods;
        Key key;
        std::string chars;
        Modifiers want;
    } rows[] = {
        {0, 0, Key::Character, "a", 0},
        {0, desk::kShift, Key::Character, "A", 0},
        {18, desk::kShift, Key::Character, "!", kShiftKey},
        {9, desk::kCommand, Key::Character, "v", kCommandKey},
        {36, 0, Key::Return, "", 0},
        {53, 0, Key::Escape, "", 0},
        {51, 0, Key::Backspace, "", 0},
        {123, desk::kShift, Key::Left, "", kShiftKey},
    };
    for (auto& r : rows) {
        auto k = keyPressFor({.type = desk::EventType::KeyDown, .modifiers = r.mods, .keyCode = r.code});
        ASSERT_TRUE(k) << r.code;
        EXPECT_EQ(k->key, r.key) << r.code;
        EXPECT_EQ(k->characters, r.chars) << r.code;
        EXPECT_EQ(k->modifiers, r.want) << r.code;
    }
    EXPECT_FALSE(keyPressFor({.type = desk::EventType::KeyDown, .keyCode = 122}));
}

}  // namespace
}  // namespace views_test
