// Resizing and the frame autosave on the simulated Mac: the user drags the grip at the
// bottom-right corner of a resizable window, the top edge stays and the window never gets
// smaller than its minimum size; the content hears nothing of it. A window with an autosave name
// stores every frame it takes and a window of that name in a later run starts with it.
#include "platform/base/UserDefaults.h"
#include "platform/desk/Window.h"
#include "tests/platform/desktop/DesktopFixture.h"

namespace {

using namespace desk;

// Drives window resizing through simulated mouse events and checks how frames are saved and
// restored. Each window from open() starts at the same frame with a minimum of 300 × 250 and
// reports the mouse events its content receives into heard_, which the windows of one test share.
// dragGrip() sends a whole press, drag and release through the desktop, so the desktop decides
// whether the frame or the content gets it. The autosave tests go through the user defaults:
// setFrameAutosaveName reads a stored frame back, and later frame changes write it. The parser of
// the stored text is also tested by itself, without a desktop.
class WindowResizeTest : public DesktopTest {
  protected:
    void SetUp() override {
        DesktopTest::SetUp();
        load("macbook-notch.json");
    }
    std::unique_ptr<Window> open(StyleMask style) {
        auto window = std::make_unique<Window>(Rect{200, 100, 400, 300}, style);
        window->setMinSize({300, 250});
        // The handler holds a pointer to the fixture, so a window must not outlive it; the tests
        // keep theirs in local variables.
        window->setMouseHandler([this](const Event& e) { heard_.push_back(e.type); });
        window->orderFront();
        return window;
    }
    // A drag from the grip's middle by (dx, dy), y up.
    void dragGrip(const Window& window, double dx, double dy) {
        // The grip is looked up from the window's present frame, so the helper works wherever the
        // window stands. The window must be resizable, or the rectangle is empty.
        const Rect grip = desktop::Desktop::resizeGrip(window);
        const Point from{grip.midX(), grip.midY()};
        desktop_->mouseDown(from);
        // The drag goes by way of the halfway point, so a resize that added each step's full
        // distance from the start to an already changed frame would miss the expected result.
        desktop_->mouseDragged({from.x + dx / 2, from.y + dy / 2});
        desktop_->mouseDragged({from.x + dx, from.y + dy});
        desktop_->mouseUp({from.x + dx, from.y + dy});
    }
    std::vector<EventType> heard_;
};

TEST_F(WindowResizeTest, TheGripResizesWithTheTopEdgeKeptAndNeverBelowTheMinimum) {
    const auto window = open(kStyleTitled | kStyleResizable);
    struct Case {
        const char* what;
        double dx, dy;
        Rect expected;
    };
    // The window starts at 200, 100, 400 × 300: its top edge is at y 400.
    for (const Case& c : {
             // With the top at 400, dy of -40 makes the height 340 and y 400 - 340 = 60. The
             // second case would leave a width of 0 and a height of -100; both stop at the
             // minimum, and y is 400 - 250 = 150. In the third only the width is held, while the
             // height still grows to 310.
             Case{"wider and taller", 50, -40, {200, 60, 450, 340}},
             Case{"far too small stops at the minimum", -400, 400, {200, 150, 300, 250}},
             Case{"narrower only down to the minimum width", -350, -10, {200, 90, 300, 310}},
         }) {
        // Back to the starting frame, so that no case builds on the one before.
        window->setFrame({200, 100, 400, 300});
        dragGrip(*window, c.dx, c.dy);
        EXPECT_EQ(window->frame(), c.expected) << c.what;
    }
    EXPECT_TRUE(heard_.empty()) << "the grip belongs to the frame, not the content";
    EXPECT_TRUE(window->isKeyWindow());
}

TEST_F(WindowResizeTest, AWindowThatIsNotResizableHasNoGripItsCornerIsContent) {
    const auto window = open(kStyleTitled);
    EXPECT_TRUE(desktop::Desktop::resizeGrip(*window).isEmpty());
    // Five points inside the bottom-right corner, which lies at 600, 100. The drag ends outside
    // the window, and its events still go to the window that took the press.
    desktop_->mouseDown({595, 105});
    desktop_->mouseDragged({645, 65});
    desktop_->mouseUp({645, 65});
    EXPECT_EQ(window->frame(), (Rect{200, 100, 400, 300}));
    EXPECT_EQ(heard_, (std::vector<EventType>{EventType::LeftMouseDown, EventType::LeftMouseDragged,
                                              EventType::LeftMouseUp}));
}

TEST_F(WindowResizeTest, AnAutosavedFrameComesBackInTheNextWindowOfThatName) {
    {
        // The inner scope destroys this window before the next one opens, so the frame can only
        // come back through the defaults.
        const auto window = open(kStyleTitled | kStyleResizable);
        ASSERT_TRUE(window->setFrameAutosaveName("Main").ok());
        dragGrip(*window, 60, -20);
        window->setFrame({10, 20, 500, 320});  // a move by the program is remembered too
    }
    // The text is x, y, width and height. The drag alone would have given 200 80 460 320, so the
    // later setFrame has replaced it.
    EXPECT_EQ(base::UserDefaults::standard().stringValue("NSWindow Frame Main"), "10 20 500 320");
    const auto next = open(kStyleTitled | kStyleResizable);
    EXPECT_TRUE(next->setFrameAutosaveName("Main").ok());
    // open() made this window at 200, 100, 400 × 300; giving it the name is what moved it.
    EXPECT_EQ(next->frame(), (Rect{10, 20, 500, 320}));
    const auto other = open(kStyleTitled | kStyleResizable);
    EXPECT_TRUE(other->setFrameAutosaveName("Other").ok());
    EXPECT_EQ(other->frame(), (Rect{200, 100, 400, 300})) << "no frame saved under that name";
}

TEST_F(WindowResizeTest, ASavedFrameBelowTheMinimumIsHeldToItAndABrokenOneIsRefused) {
    auto& defaults = base::UserDefaults::standard();
    defaults.set("NSWindow Frame Small", std::string("10 500 100 50"));
    const auto small = open(kStyleTitled | kStyleResizable);
    EXPECT_TRUE(small->setFrameAutosaveName("Small").ok());
    // The saved top is 500 + 50 = 550. Raising the height from 50 to the minimum 250 puts y at 550
    // - 250 = 300, and the width goes from 100 to 300.
    EXPECT_EQ(small->frame(), (Rect{10, 300, 300, 250})) << "the saved top edge stays";

    defaults.set("NSWindow Frame Broken", std::string("10 20 wide 300"));
    const auto broken = open(kStyleTitled | kStyleResizable);
    // A stored text that does not parse gives an error naming the defaults key, and the window
    // keeps the frame it had.
    const base::Status status = broken->setFrameAutosaveName("Broken");
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error(), "NSWindow Frame Broken: not four numbers");
    EXPECT_EQ(broken->frame(), (Rect{200, 100, 400, 300}));
    // Here the stored value is a number rather than a string, which is reported apart from a
    // string that cannot be parsed.
    defaults.set("NSWindow Frame Number", 42.0);
    const auto number = open(kStyleTitled | kStyleResizable);
    const base::Status notText = number->setFrameAutosaveName("Number");
    ASSERT_FALSE(notText.ok());
    EXPECT_EQ(notText.error(), "NSWindow Frame Number: not a text");
    EXPECT_EQ(number->frame(), (Rect{200, 100, 400, 300}));

    // The name stays attached to the window although reading failed, so this change is saved under
    // it.
    broken->setFrame({0, 0, 500, 400});
    EXPECT_EQ(defaults.stringValue("NSWindow Frame Broken"), "0 0 500 400")
        << "the next change overwrites what could not be read";
}

TEST(SavedWindowFrameTest, OnlyFourFiniteNumbersWithASizeAreAFrame) {
    struct Case {
        const char* text;
        const char* error;  // nullptr: a frame
    };
    // Origins may be negative or fractional, but width and height must both be above zero. 1e999
    // is beyond the range of a double and counts as no number, and a fifth number is refused
    // rather than ignored.
    for (const Case& c :
         {Case{"10 20 300 400", nullptr}, Case{"-5.5 0 1 1", nullptr},
          Case{"10 20 300", "not four numbers"}, Case{"", "not four numbers"},
          Case{"a b c d", "not four numbers"}, Case{"1e999 0 10 10", "not four numbers"},
          Case{"10 20 0 400", "no size"}, Case{"10 20 300 -4", "no size"},
          Case{"10 20 300 400 5", "more than four numbers"}}) {
        const auto frame = Window::parseSavedFrame(c.text);
        if (!c.error) {
            EXPECT_TRUE(frame.ok()) << c.text;
        } else {
            // ASSERT, since error() is only meaningful on a failed result; the text names the row
            // that broke.
            ASSERT_FALSE(frame.ok()) << c.text;
            EXPECT_EQ(frame.error(), c.error) << c.text;
        }
    }
}

}  // namespace
