// Input as a user gives it: clicks by accessibility label, drags, keys, paste, focus, hover.
#include "platform/text/Unicode.h"
#include "tests/platform/views/ViewHarness.h"

namespace views_test {
namespace {

// A bound value shown in a label (so tests read it back through accessibility too).
template <class T>
struct Box {
    // Value-initialised, so a Box<bool> starts off and a Box<std::string> starts empty unless the
    // test gives a value.
    T value{};
    int writes = 0;
    // Both closures capture this, so the Box must outlive the view that uses the binding and must
    // stay where it is in memory. Every set is counted, even one that stores the value already
    // there, which lets a test tell one write from two that cancel out.
    Binding<T> binding() {
        return Binding<T>([this] { return value; }, [this](T v) {
            value = std::move(v);
            ++writes;
        });
    }
};

TEST_F(ViewTest, ASwitchToggleFlipsOncePerClick) {
    Box<bool> on;
    mount(Toggle("Wi-Fi", on.binding()).frame(200, std::nullopt));
    EXPECT_EQ(element("Wi-Fi")->value, "off");
    EXPECT_EQ(element("Wi-Fi")->role, AxRole::Switch);
    click("Wi-Fi");
    EXPECT_TRUE(on.value);
    EXPECT_EQ(on.writes, 1);
    click("Wi-Fi");
    EXPECT_FALSE(on.value);
    EXPECT_EQ(on.writes, 2);
}

// A later child of a ZStack lies above the earlier ones, so the disabled button covers part of the
// tappable fill. Two counters tell the possible wrong results apart: the button firing, or the
// press passing through it.
TEST_F(ViewTest, ADisabledButtonSwallowsTheClick) {
    int fired = 0, below = 0;
    mount(ZStack({Fill(gfx::Color::white()).onTapGesture([&] { ++below; }),
                  Button("Go", [&] { ++fired; }).disabled()}));
    click("Go");
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(below, 0) << "the click does not fall through to the view below";
}

TEST_F(ViewTest, AButtonFiresOnMouseUpInsideOnly) {
    int fired = 0;
    mount(Button("Go", [&] { ++fired; }));
    // The accessibility frame is in the host's coordinates, so its centre can be passed straight
    // to the mouse calls.
    Point c = element("Go")->frame.center();
    host().mouseDown(c);
    EXPECT_EQ(fired, 0);
    // The press starts on the button and the drag carries it 200 pt to the right before the
    // release. The full click afterwards shows that an abandoned press leaves the button usable.
    host().mouseDragged({c.x + 200, c.y});
    host().mouseUp({c.x + 200, c.y});
    EXPECT_EQ(fired, 0) << "released outside";
    click("Go");
    EXPECT_EQ(fired, 1);
}

// A slider as the kit draws it: the drag maps the pointer's x to the bound value.
struct Slider {
    // The slider keeps no state of its own. The pointer's x goes through the closure to the
    // binding, and the caller's storage holds the result.
    Binding<double> value;
    double knob = 18;
    View body(Ctx<Slider>&) const {
        // The closures copy the binding and the knob size instead of capturing this, so they do
        // not depend on how long this Slider value lives.
        auto v = value;
        double k = knob;
        return GeometryReader([v, k](const GeometryProxy& g) {
                   double w = g.size.width;
                   // With a minimum distance of 0 a plain press already reports a change, so a
                   // click without any movement sets the value. A larger distance would make the
                   // slider ignore clicks.
                   DragGesture onDrag{.minimumDistance = 0, .onChanged = [v, k, w](const DragValue& d) {
                                          // The value follows the knob's centre, which can travel
                                          // from half a knob inside the left edge to half a knob
                                          // inside the right one. At 220 wide with an 18 pt knob
                                          // the track is 202, and x = 110 gives (110 - 9) / 202 =
                                          // 0.5.
                                          double t = d.location.x - k * 0.5;
                                          double track = w - k;
                                          // A track under 1 pt would make the division blow up or
                                          // change sign, so the offset is then used as it is and
                                          // left to the clamp below.
                                          double f = track >= 1 ? t / track : t;
                                          v.set(std::clamp(f, 0.0, 1.0));
                                      }};
                   // The content shape makes the whole rectangle take the press, including the
                   // corners that the capsule leaves unpainted.
                   return Capsule().fill(gfx::Color::grey(0.8)).contentShape(Rectangle()).gesture(onDrag);
               })
            .frame(220, k)
            .accessibilityElement(AxChildren::Ignore)
            .accessibilityLabel("slider");
    }
};

TEST_F(ViewTest, AClickAtTheFarRightOfASliderWritesOne) {
    // Starting in the middle means that neither end can pass without a write.
    Box<double> v{0.5};
    mount(Slider{v.binding()});
    Rect f = element("slider")->frame;
    EXPECT_NEAR(f.size.width, 220, 0.01);
    // Half a point inside the right edge, x = 219.5 gives 210.5 / 202, about 1.04, which clamps to
    // exactly 1. At the left edge x = 0.5 gives -8.5 / 202, which clamps to exactly 0. That is why
    // both comparisons can be strict.
    clickAt({f.maxX() - 0.5, f.midY()});
    EXPECT_DOUBLE_EQ(v.value, 1.0);
    clickAt({f.minX() + 0.5, f.midY()});
    EXPECT_DOUBLE_EQ(v.value, 0.0);
    // 9 is half the knob and 101 is half of the 202 pt track, so this is the exact middle.
    clickAt({f.minX() + 9 + 101, f.midY()});
    EXPECT_NEAR(v.value, 0.5, 1e-9);
}

TEST_F(ViewTest, ADragWaitsForItsMinimumDistance) {
    std::vector<DragValue> changes;
    int ended = 0;
    mount(Fill(gfx::Color::black()).frame(200, 100).gesture(
        {.minimumDistance = 10, .onChanged = [&](const DragValue& d) { changes.push_back(d); }, .onEnded = [&](const DragValue&) { ++ended; }}));
    // This is where the mounted 200 by 100 view must lie in the host. It is written out by hand,
    // so it has to change if the view's size or the size mount uses by default does.
    Rect f{80, 270, 200, 100};
    clickAt(f.center());
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(ended, 0) << "a click is no drag when it must move 10 pt";
    // The drag covers 40 pt, well past the 10 pt threshold. The reported translation is the full
    // 40, measured from the press and not from the point where the threshold was crossed. The
    // start is 100 - 80 = 20 in the view's space, and even the first change carries it.
    drag({100, 300}, {140, 300});
    ASSERT_FALSE(changes.empty());
    EXPECT_NEAR(changes.back().translation().width, 40, 1e-9);
    EXPECT_NEAR(changes.front().startLocation.x, 20, 1e-9) << "in the view's own space";
    EXPECT_EQ(ended, 1);
}

TEST_F(ViewTest, AKeyboardShortcutPressesItsButton) {
    int saved = 0;
    mount(Button("Save", [&] { ++saved; }).keyboardShortcut(KeyEquivalent::of("s")));
    // No text field is mounted, so the plain "s" typed afterwards has no other taker and can only
    // show whether the shortcut ignores the missing modifier.
    command("s");
    EXPECT_EQ(saved, 1);
    type("s");
    EXPECT_EQ(saved, 1) << "without ⌘ it is just a key";
}

TEST_F(ViewTest, EscapeReachesACancelHandlerOnlyWhileItExists) {
    struct Sheet {
        int* cancelled;
        struct State {
            bool shown = true;
        };
        View body(Ctx<Sheet>& ctx) const {
            auto h = ctx.handle();
            // The pointer is copied out so that the button's action captures it and not this.
            int* c = cancelled;
            return VStack({Button("hide", [h] { h.update([](State& s) { s.shown = false; }); }),
                           If(ctx.state().shown, Button("Cancel", [c] { ++*c; }).keyboardShortcut(KeyEquivalent::cancelAction()))});
        }
    };
    int cancelled = 0;
    mount(Sheet{&cancelled});
    // keyDown reports whether anything handled the key. True while the Cancel button is in the
    // tree, it turns false once the state change removes the button, because the shortcut goes
    // with it.
    EXPECT_TRUE(host().keyDown(KeyPress::special(Key::Escape)));
    EXPECT_EQ(cancelled, 1);
    click("hide");
    EXPECT_FALSE(host().keyDown(KeyPress::special(Key::Escape)));
    EXPECT_EQ(cancelled, 1);
}

// Each grapheme is two code points, two UTF-16 units and four UTF-8 bytes, so 60 of them are 120
// units or 240 bytes. Code that counted units, code points or bytes instead of graphemes would cut
// at a visibly different place.
std::string graphemes(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += "е\u0301";  // a letter and a combining accent
    return out;
}

// Cluster starts are offsets into the UTF-16 text, so the cut is made there and converted back.
// The start of cluster n is the end of the first n: for 48 two-unit graphemes it is 96. The early
// return for short text also keeps the index c[n] in range.
std::string firstGraphemes(const std::string& s, int n) {
    auto u = text::toUTF16(s);
    auto c = text::graphemeClusters(u);
    if (static_cast<int>(c.size()) <= n) return s;
    return text::toUTF8(u.substr(0, static_cast<std::size_t>(c[static_cast<std::size_t>(n)].start)));
}

TEST_F(ViewTest, PastingSixtyGraphemesThroughAFortyEightGraphemeBindingKeepsFortyEight) {
    std::string stored;
    // The setter stores less than it is given, so after a write the getter returns something other
    // than what the field sent. The field has to read the binding back instead of trusting its own
    // text.
    Binding<std::string> cut([&] { return stored; }, [&](std::string v) { stored = firstGraphemes(v, 48); });
    mount(TextField("Banner", cut).frame(300, std::nullopt));
    click("Banner");
    // Typing and pasting go to the focused node, so without focus the checks below would fail for
    // an unrelated reason.
    ASSERT_NE(host().focusedNode(), nullptr);
    pasteboard = graphemes(60);
    command("v");
    EXPECT_EQ(text::graphemeClusters(text::toUTF16(stored)).size(), 48u);
    EXPECT_EQ(element("Banner")->value, stored) << "the field shows the cut text";
    // One more letter hands the setter 49 graphemes, and it cuts them to 48 again wherever the
    // letter went in.
    type("x");
    EXPECT_EQ(text::graphemeClusters(text::toUTF16(stored)).size(), 48u);
}

TEST_F(ViewTest, TheTextFieldEditsByGraphemes) {
    Box<std::string> t;
    mount(TextField("Name", t.binding()).frame(300, std::nullopt));
    click("Name");
    type("ab");
    // The letter and its accent arrive in one call and form one grapheme, which later edits must
    // treat as a unit.
    type("е\u0301");
    type("c");
    EXPECT_EQ(t.value, "abе\u0301c");
    // Left puts the caret between the accented letter and the "c", so Backspace has to remove two
    // code points at once. Removing only the accent would leave four letters.
    key(Key::Left);
    key(Key::Backspace);
    EXPECT_EQ(t.value, "abc") << "Backspace takes the whole accented letter";
    // From the start of "abc", Delete works forwards and takes the "a".
    key(Key::Home);
    key(Key::Delete);
    EXPECT_EQ(t.value, "bc");
    command("a");
    type("z");
    EXPECT_EQ(t.value, "z") << "typing replaces the selection";
}

TEST_F(ViewTest, FocusedTrueFocusesTheFieldAndReturnSubmits) {
    struct Form {
        std::string* text;
        int* submits;
        struct State {
            // Focus is asked for from the very first pass, before any click or key.
            bool focused = true;
        };
        View body(Ctx<Form>& ctx) const {
            // The pointers are copied so that the binding and the submit action do not capture
            // this. The text and the counter belong to the test and must outlive the mounted form.
            std::string* t = text;
            int* s = submits;
            return VStack({Text(ctx.state().focused ? "focused" : "not focused"),
                           TextField("Title", Binding<std::string>([t] { return *t; }, [t](std::string v) { *t = v; }))
                               .focused(ctx.binding(&State::focused))
                               .onSubmit([s] { ++*s; })});
        }
    };
    std::string text;
    int submits = 0;
    mount(Form{&text, &submits});
    // Lets the requested focus take effect before it is checked.
    settle();
    ASSERT_NE(host().focusedNode(), nullptr);
    type("hi");
    EXPECT_EQ(text, "hi");
    key(Key::Return);
    EXPECT_EQ(submits, 1);
    key(Key::Tab);  // the only focusable view keeps focus
    // The label is built from the state behind the focus binding, so finding "focused" shows that
    // Tab neither moved focus away nor wrote false through the binding.
    EXPECT_NE(element("focused"), nullptr);
}

TEST_F(ViewTest, TabMovesFocusInTreeOrder) {
    Box<std::string> a, b;
    mount(VStack({TextField("first", a.binding()), TextField("second", b.binding())}));
    // With nothing focused yet, the first Tab goes to the first field. The second moves on, and
    // Shift-Tab comes back. The "3" then lands after the "1", giving "13", so returning by
    // keyboard neither clears the field nor leaves its old text selected.
    key(Key::Tab);
    type("1");
    key(Key::Tab);
    type("2");
    key(Key::Tab, kShiftKey);
    type("3");
    EXPECT_EQ(a.value, "13");
    EXPECT_EQ(b.value, "2");
}

TEST_F(ViewTest, HoverReportsExitsBeforeEntersAndHelpAppearsAfterOneSecond) {
    std::vector<std::string> events;
    // With a spacing of 0 the two squares touch at x = 50, so the pointer goes from one to the
    // other without crossing a gap.
    mount(HStack({Fill(gfx::Color::black()).frame(50, 50).onHover([&](bool in) { events.push_back(in ? "enter a" : "exit a"); }).help("left"),
                  Fill(gfx::Color::black()).frame(50, 50).onHover([&](bool in) { events.push_back(in ? "enter b" : "exit b"); })},
                 VAlign::Center, 0),
          Size{100, 50});
    hover({25, 25});
    hover({75, 25});
    EXPECT_EQ(events, (std::vector<std::string>{"enter a", "exit a", "enter b"}));
    // The second's rest is timed from this move: 0.9 s is too early, and 0.9 + 0.2 = 1.1 s is past
    // it. The events were compared before this line, so the extra exit and enter do not matter.
    hover({25, 25});
    advance(0.9);
    EXPECT_FALSE(host().tooltip());
    advance(0.2);
    EXPECT_EQ(host().tooltip(), "left");
    hover({26, 25});
    EXPECT_FALSE(host().tooltip()) << "moving hides it and starts the rest again";
}

TEST_F(ViewTest, AnEmptyHelpShowsNoTooltipAndLeavesTheOuterOne) {
    mount(HStack({Fill(gfx::Color::black()).frame(50, 50).help(""),
                  Fill(gfx::Color::black()).frame(50, 50).help("").help("outer")},
                 VAlign::Center, 0),
          Size{100, 50});
    hover({25, 25});
    advance(1.1);
    EXPECT_FALSE(host().tooltip()) << "an empty help";
    hover({75, 25});
    advance(1.1);
    EXPECT_EQ(host().tooltip(), "outer");
}

TEST_F(ViewTest, AStrokedOutlineOverAControlIsHitOnlyOnItsLine) {
    struct Case {
        const char* what;
        bool border;  // drawn inside the outline, else centred on it
        Point onLine;
    };
    // The 20 pt padding puts the control at x = 20 to 120 and y = 20 to 80. A 2 pt border drawn
    // inside covers x = 20 to 22 on the left, so 21 is on it. A centred stroke covers 19 to 21, so
    // 20.5 is on it and still over the control.
    const Case cases[] = {{"a border", true, {21, 50}}, {"a stroke", false, {20.5, 50}}};
    for (const Case& c : cases) {
        int taps = 0, lines = 0;
        const Shape shape = RoundedRectangle(10);
        const View outline = c.border ? shape.strokeBorder(gfx::Color::black(), 2) : shape.stroke(gfx::Color::black(), 2);
        // The outline is an overlay, so it lies above the control and gets the first chance at
        // each click. Only its unpainted middle lets the click reach the fill.
        mount(Fill(gfx::Color::white()).onTapGesture([&] { ++taps; }).overlay(outline.onTapGesture([&] { ++lines; })).frame(100, 60).padding(20),
              Size{140, 100});
        clickAt({70, 50});
        EXPECT_EQ(taps, 1) << c.what << ": inside the outline the control takes the click";
        EXPECT_EQ(lines, 0) << c.what;
        clickAt(c.onLine);
        EXPECT_EQ(lines, 1) << c.what << ": on the line the outline does";
    }
}

TEST_F(ViewTest, OpacityZeroIsNotHitButAThousandthIs) {
    int a = 0, b = 0;
    mount(ZStack({Fill(gfx::Color::black()).onTapGesture([&] { ++a; }),
                  Fill(gfx::Color::black()).onTapGesture([&] { ++b; }).opacity(0)}),
          Size{100, 100});
    clickAt({50, 50});
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    // The same pair is mounted again with the top view barely visible. The counters carry over, so
    // b going from 0 to 1 comes from the second click alone.
    mount(ZStack({Fill(gfx::Color::black()).onTapGesture([&] { ++a; }),
                  Fill(gfx::Color::black()).onTapGesture([&] { ++b; }).opacity(0.001)}),
          Size{100, 100});
    clickAt({50, 50});
    EXPECT_EQ(b, 1);
}

TEST_F(ViewTest, AContentShapeGivesTheWholeSubtreeOneHitShape) {
    int taps = 0;
    mount(HStack({Text("a"), Spacer(), Text("b")}, VAlign::Center, 0)
              .frame(100, 20)
              .contentShape(Rectangle())
              .onTapGesture([&] { ++taps; }),
          Size{100, 20});
    clickAt({50, 10});
    EXPECT_EQ(taps, 1) << "the gap between the texts is part of the shape";
    // taps is not reset between the mounts, so it stays at 1 as long as neither of the next two
    // clicks is taken.
    mount(HStack({Text("a"), Spacer(), Text("b")}, VAlign::Center, 0).frame(100, 20).onTapGesture([&] { ++taps; }),
          Size{100, 20});
    clickAt({50, 10});
    EXPECT_EQ(taps, 1) << "without it the spacer is not hit";
    // The tap gesture sits outside the view that refuses hits. With nothing inside it to hit, the
    // gesture gets no press either.
    mount(Fill(gfx::Color::black()).allowsHitTesting(false).onTapGesture([&] { ++taps; }), Size{100, 20});
    clickAt({50, 10});
    EXPECT_EQ(taps, 1);
}

TEST_F(ViewTest, TheInnermostGestureOwnerTakesThePress) {
    int outer = 0, inner = 0;
    // The 40 pt square with 30 pt of padding fills the 100 pt host and covers 30 to 70 on both
    // axes. The click at 50 is on the square, while the one at 15 falls in the padding, where the
    // white background gives the outer gesture something to hit.
    mount(Fill(gfx::Color::black()).frame(40, 40).onTapGesture([&] { ++inner; }).padding(30).background(Fill(gfx::Color::white())).onTapGesture([&] { ++outer; }),
          Size{100, 100});
    clickAt({50, 50});
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(outer, 0);
    clickAt({15, 15});
    EXPECT_EQ(outer, 1);
}

TEST_F(ViewTest, TheWheelScrollsTheInnermostScrollView) {
    std::vector<View> rows;
    for (int i = 0; i < 20; ++i) rows.push_back(Text("row " + std::to_string(i)).frame(FrameSpec{.height = 20}).id("row" + std::to_string(i)));
    mount(ScrollView(VStack(rows, HAlign::Leading, 0)).frame(200, 100), Size{200, 100});
    EXPECT_NEAR(frame("row0").minY(), 0, 0.01);
    // Twenty rows of 20 pt are 400 pt of content in a 100 pt view, so the offset can reach 300.
    // The first scroll moves it to 30. The next asks for 1030 and stops at 300, where the last row
    // ends at 400 - 300 = 100.
    scroll({50, 50}, 30);
    EXPECT_NEAR(frame("row0").minY(), -30, 0.01);
    scroll({50, 50}, 1000);
    EXPECT_NEAR(frame("row19").maxY(), 100, 0.01) << "clamped at the end";
}

TEST_F(ViewTest, AScrollViewShowsWhereItIsOnlyWhileItsContentIsTaller) {
    std::vector<View> rows;
    for (int i = 0; i < 20; ++i) rows.push_back(Fill(gfx::Color::white()).frame(FrameSpec{.height = 20}));
    // 400 of content in 100: a knob a quarter of the 96-point track, 5 wide, 2 from the edge.
    mount(ScrollView(VStack(rows, HAlign::Leading, 0)).frame(200, 100), Size{200, 100});
    // At the top the knob covers y = 2 to 26 and x = 193 to 198, so the samples at (195.5, 40) and
    // (191.5, 10) miss it. At the end it covers y = 74 to 98. The rows are white, so any darker
    // pixel comes from the knob.
    auto top = render();
    EXPECT_LT(pixel(top, 195.5, 10).r, 240) << "the knob at the top";
    EXPECT_EQ(pixel(top, 195.5, 40).r, 255) << "below the knob's 24 points";
    EXPECT_EQ(pixel(top, 191.5, 10).r, 255) << "left of the knob";
    scroll({50, 50}, 1000);
    auto bottom = render();
    EXPECT_EQ(pixel(bottom, 195.5, 10).r, 255);
    EXPECT_LT(pixel(bottom, 195.5, 90).r, 240) << "the knob at the bottom";
    // Five rows of 20 pt are exactly the 100 pt of the view, the edge case where the content only
    // just fits.
    rows.resize(5);
    mount(ScrollView(VStack(rows, HAlign::Leading, 0)).frame(200, 100).background(Fill(gfx::Color::white())), Size{200, 100});
    EXPECT_EQ(pixel(render(), 195.5, 10).r, 255) << "content that fits shows no knob";
}

TEST_F(ViewTest, AMenuPopsItsItemsBelowItself) {
    int chosen = 0;
    mount(Menu(Text("More"), {MenuEntry{.title = "One", .action = [&] { ++chosen; }}}));
    click("More");
    // The harness collects a popped menu in menus, so the test reads its position there and runs
    // the item's action by hand.
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0].items[0].title, "One");
    EXPECT_NEAR(menus[0].at.y, element("More")->frame.maxY(), 0.01);
    menus[0].items[0].action();
    EXPECT_EQ(chosen, 1);
}

TEST_F(ViewTest, ARightClickOrControlClickPopsTheInnermostContextMenuAtThePointer) {
    std::vector<std::string> chosen;
    int pressed = 0;
    auto entry = [&](std::string title) {
        // The title is copied into the action, because the action runs after this lambda has
        // returned. chosen is taken by reference, so all entries write to the same list.
        return MenuEntry{.title = title, .action = [&chosen, title] { chosen.push_back(title); }};
    };
    // Three items have their own reason to behave differently inside a panel that has a menu too:
    // one with its own menu, one that is a button, and one whose menu is disabled. The last has
    // nothing and relies on the panel.
    mount(VStack({Text("Row").contextMenu(
                      {entry("Rename"), MenuEntry{.separator = true}, entry("Delete")}),
                  Button("Plain", [&] { ++pressed; }),
                  Text("Off").contextMenu({entry("Never")}).disabled(), Text("Bare")},
                 HAlign::Center, 10)
              .padding(10)
              .contentShape(Rectangle())
              .contextMenu({entry("Panel")}));
    Point row = element("Row")->frame.center();
    rightClick("Row");
    ASSERT_EQ(menus.size(), 1u);
    // The separator counts as an item, so "Delete" is at index 2.
    ASSERT_EQ(menus[0].items.size(), 3u);
    EXPECT_EQ(menus[0].items[0].title, "Rename");
    EXPECT_TRUE(menus[0].items[1].separator);
    EXPECT_EQ(menus[0].at, row) << "the menu opens at the pointer";
    menus[0].items[2].action();
    EXPECT_EQ(chosen, std::vector<std::string>{"Delete"});

    struct Case {
        std::string label;
        bool control;
        std::string menu;  // the first item of the menu that pops, "" for none
    } cases[] = {
        {"Row", true, "Rename"},   // Control-click is a right click
        {"Bare", false, "Panel"},  // the enclosing view's menu
        {"Plain", true, "Panel"},  // a button without a menu: the enclosing one, no press
        {"Off", false, ""},        // disabled: nothing, not even the enclosing menu
    };
    for (const Case& c : cases) {
        // Popped menus pile up in the list, so it is emptied before each case to make the size
        // check hold for one click.
        menus.clear();
        rightClick(c.label, c.control);
        if (c.menu.empty()) {
            EXPECT_TRUE(menus.empty()) << c.label;
        } else {
            ASSERT_EQ(menus.size(), 1u) << c.label;
            EXPECT_EQ(menus[0].items[0].title, c.menu) << c.label;
        }
    }
    // Checked after the whole table, so it covers the Control-click on "Plain": that opened the
    // panel's menu and must not have pressed the button too.
    EXPECT_EQ(pressed, 0);
    menus.clear();
    click("Row");
    EXPECT_TRUE(menus.empty()) << "a plain click opens no menu";
}

TEST_F(ViewTest, TheTooltipGoesOnAClickAndWhenThePointerLeaves) {
    int changes = 0;
    mount(Fill(gfx::Color::black()).frame(50, 50).help("Quit").onTapGesture([] {}), Size{50, 50});
    // Counts showing and hiding alike: shown 1, hidden by the click 2, shown after the move 3,
    // hidden on leaving 4. The 2 s wait after the click adds nothing.
    host().onTooltipChange = [&] { ++changes; };
    hover({20, 30});
    advance(1.1);
    EXPECT_EQ(host().tooltip(), "Quit");
    EXPECT_EQ(host().tooltipLocation(), (Point{20, 30})) << "where the pointer rested";
    EXPECT_EQ(changes, 1);
    clickAt({20, 30});
    EXPECT_FALSE(host().tooltip());
    EXPECT_EQ(changes, 2);
    advance(2);
    EXPECT_FALSE(host().tooltip()) << "a click does not start the rest again";
    // A move, even of 1 pt, is what starts a new rest after a click.
    hover({21, 30});
    advance(1.1);
    EXPECT_EQ(host().tooltip(), "Quit");
    host().mouseExited();
    EXPECT_FALSE(host().tooltip());
    EXPECT_EQ(changes, 4);
    hover({22, 30});
    host().mouseExited();
    advance(2);
    EXPECT_FALSE(host().tooltip()) << "a rest cut short by leaving shows nothing";
}

}  // namespace
}  // namespace views_test
