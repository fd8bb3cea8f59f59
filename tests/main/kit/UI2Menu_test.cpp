// The kit's dropdown menus: where the panel goes (width, height, side, scrolling, centre), what
// the menu center tells its observers, the hover rule and the transitions; and, through a
// hosted panel driven by pointer and keys, the sounds and the order of opening, closing by a
// click outside (which never reaches the control below), by Escape and by choosing a row,
// switching menus, the checked row, and that nothing animates or hovers on a weak GPU.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "main/kit/UI2.h"
#include "main/kit/UI2Accent.h"
#include "main/kit/UI2Menu.h"
#include "platform/views/Controls.h"
#include "platform/views/DeskHosting.h"
#include "platform/views/Primitives.h"
#include "tests/main/kit/KitMenuSample.h"

namespace {

using namespace tessaline;

// ---- Placement

struct PlacementCase {
    const char* what;
    views::Rect anchor;
    views::Size host;
    // One text width per row; their number gives the panel's height and the largest gives its
    // width.
    std::vector<double> measures;
    UI2MenuPlacement expected;
};

// x and y are the panel's centre, not its corner.
UI2MenuPlacement placed(double width, double height, bool below, bool scrolls, double x, double y) {
    return {.width = width, .height = height, .below = below, .scrolls = scrolls, .center = {x, y}};
}

// Puts the longest row in the middle, so with three or more rows a width taken from the first or
// last row would be wrong.
std::vector<double> rowsOf(std::size_t count, double longest) {
    std::vector<double> out(count, 20);
    // Without the check an empty list would be written out of bounds.
    if (count > 0) out[count / 2] = longest;
    return out;
}

// The width is the longest row plus 70, at least 200 and at most the host's width less 16: a row
// of 190 gives 260, but 164 in a host of 180. The height is 32 a row plus 12: three rows give 108,
// none gives 12.
TEST(UI2MenuPlacementTest, ThePanelKeepsItsWidthInsideTheHostAndTakesTheSideWithRoom) {
    const PlacementCase cases[] = {
        {"a 100-point longest row still gets 200 wide, its right edge under the dropdown's "
         "(150…350)",
         {230, 10, 120, 30},
         {360, 400},
         rowsOf(3, 100),
         placed(200, 108, true, false, 250, 100)},
        {"a dropdown ending at 356 moves the panel to 8 pt inside the host (152…352)",
         {236, 10, 120, 30},
         {360, 400},
         rowsOf(3, 100),
         placed(200, 108, true, false, 252, 100)},
        {"ten rows (332 high) with 300 below go below, 300 high, and scroll",
         {20, 20, 120, 30},
         {360, 362},
         rowsOf(10, 50),
         placed(200, 300, true, true, 108, 206)},
        {"200 below and 400 above put ten rows above, whole, without scrolling",
         {20, 412, 120, 30},
         {360, 654},
         rowsOf(10, 50),
         placed(200, 332, false, false, 108, 240)},
        {"three rows (108) with 90 below and 50 above stay below, 100 high, and scroll",
         {20, 62, 120, 30},
         {360, 194},
         rowsOf(3, 50),
         placed(200, 100, true, true, 108, 148)},
        {"an empty list is padding only, 12 high and 200 wide",
         {20, 10, 120, 30},
         {360, 400},
         {},
         placed(200, 12, true, false, 108, 52)},
        {"an empty list under a dropdown wider than 200 takes the dropdown's width",
         {20, 10, 260, 30},
         {360, 400},
         {},
         placed(260, 12, true, false, 150, 52)},
        {"a long row widens the panel by 70 beyond its text",
         {100, 10, 120, 30},
         {360, 400},
         rowsOf(2, 190),
         placed(260, 76, true, false, 138, 84)},
        {"a host narrower than the panel caps it at the host's width less 16",
         {10, 10, 120, 30},
         {180, 400},
         rowsOf(2, 190),
         placed(164, 76, true, false, 90, 84)},
    };
    // Right edges line up, then the panel is moved to stay 8 points inside the host: under a
    // dropdown ending at 140 a 200-wide panel would start at -60, so it starts at 8 and centres on
    // 108. The gap to the dropdown is 6 points: one ending at 40 puts the centre of a 108-high
    // panel at 40 + 6 + 54 = 100.
    for (const PlacementCase& c : cases) {
        // The room on a side is what is left there less 12: 362 - 50 - 12 = 300. The panel goes
        // above when it fits there and not below. One that fits on neither side is cut to the
        // room, but not under 100, as in the case with 90 below.
        EXPECT_EQ(UI2MenuPlacement::of(c.anchor, c.host, c.measures), c.expected) << c.what;
    }
}

TEST(UI2MenuPlacementTest, TheFrameIsTheCentreAndSize) {
    const UI2MenuPlacement p = placed(200, 108, true, false, 250, 100);
    EXPECT_EQ(p.frame(), (views::Rect{150, 46, 200, 108}));
}

TEST(UI2MenuPlacementTest, ARowIsMeasuredAsItsTitleAndDetailTogetherInTheRowFont) {
    const UI2MenuItem item{.id = "a", .title = "Закат", .detail = "тёплый"};
    // Title and detail are measured as one string with no space between them, so any gap has to
    // come out of the 70 points added to the longest row.
    EXPECT_EQ(UI2MenuPlacement::measure(item),
              UI2::textWidth("Закаттёплый", 12.5, text::Weight::Medium));
    EXPECT_GT(UI2MenuPlacement::measure(item),
              UI2MenuPlacement::measure({.id = "b", .title = "Закат"}));
    EXPECT_EQ(UI2MenuPlacement::measure({.id = "c", .title = ""}), 0);
}

// ---- Center

struct Watch {
    int changes = 0;
    base::TrackingToken token;
    void track(const std::function<void()>& read) {
        // The callback writes to this Watch, so a Watch must stay where it is while its tracking
        // lives.
        token = base::withObservationTracking(read, [this] { ++changes; });
    }
};

TEST(UI2MenuCenterTest, AnEqualOpenIDTellsNobodyButItemsAlwaysTell) {
    UI2MenuCenter menu;
    Watch open;
    open.track([&] { (void)menu.openID(); });
    menu.close();
    EXPECT_EQ(open.changes, 0) << "closing a closed menu";
    menu.toggle("theme", {{.id = "a", .title = "A"}});
    EXPECT_EQ(open.changes, 1);
    EXPECT_EQ(menu.openID(), "theme");

    Watch items;
    items.track([&] { (void)menu.items(); });
    menu.toggle("look", {{.id = "a", .title = "A"}});
    EXPECT_EQ(items.changes, 1) << "the same rows written again";
    EXPECT_EQ(menu.openID(), "look") << "another dropdown switches directly";
}

TEST(UI2MenuCenterTest, TogglingTheOpenMenuClosesItAndKeepsItsRows) {
    UI2MenuCenter menu;
    menu.toggle("theme", {{.id = "a", .title = "A"}, {.id = "b", .title = "B"}});
    Watch items;
    items.track([&] { (void)menu.items(); });
    // The id of the open menu means close, and the list passed with it is ignored: the two old
    // rows stay and their observers hear nothing.
    menu.toggle("theme", {});
    EXPECT_FALSE(menu.openID());
    EXPECT_EQ(menu.items().size(), 2u);
    EXPECT_EQ(items.changes, 0);
}

// ---- Hover and transitions

TEST(UI2MenuOverlayTest, ALateExitFromThePreviousRowKeepsTheNewHighlight) {
    struct Case {
        const char* what;
        std::optional<std::string> hover;
        const char* row;
        bool inside;
        std::optional<std::string> after;
    };
    const Case cases[] = {
        {"entering a row highlights it", std::nullopt, "a", true, "a"},
        {"entering the next row moves the highlight", "a", "b", true, "b"},
        {"the previous row's exit after that keeps the next row", "b", "a", false, "b"},
        {"leaving the highlighted row clears it", "b", "b", false, std::nullopt},
    };
    // An exit clears the highlight only when it comes from the highlighted row, so it does not
    // matter whether the exit from one row or the entry into the next is reported first.
    for (const Case& c : cases) {
        EXPECT_EQ(UI2MenuOverlay::hoverAfter(c.hover, c.row, c.inside), c.after) << c.what;
    }
}

TEST(UI2MenuOverlayTest, ThePanelFadesWithReduceMotionAndOtherwiseGrowsFromItsCornerByTheDropdown) {
    const views::Size host{400, 500};
    const UI2MenuPlacement below = placed(200, 100, true, false, 250, 100);  // 150…350 × 50…150
    const UI2MenuPlacement above = placed(200, 100, false, false, 250, 300);  // 150…350 × 250…350
    EXPECT_EQ(UI2MenuOverlay::transition(true, below, host), views::Transition::fade());
    EXPECT_EQ(UI2MenuOverlay::transition(true, above, host), views::Transition::fade());
    // The anchor is a fraction of the whole host, not of the panel: the right edge at 350 of 400
    // and the top at 50 of 500. For a panel above its dropdown it is the bottom edge, 350 of 500.
    EXPECT_EQ(UI2MenuOverlay::transition(false, below, host),
              (views::Transition{.opacity = 0, .scale = 0.88, .anchor = {350.0 / 400, 50.0 / 500}}))
        << "the top trailing corner";
    EXPECT_EQ(
        UI2MenuOverlay::transition(false, above, host),
        (views::Transition{.opacity = 0, .scale = 0.88, .anchor = {350.0 / 400, 350.0 / 500}}))
        << "the bottom trailing corner";
}

// ---- Hosted

constexpr views::Size kHost{360, 400};

// The rows of the right dropdown; choosing one calls `pick` with its id.
std::vector<UI2MenuItem> themeRows(const std::function<void(std::string)>& pick = {}) {
    // Each action owns copies of the callback and its id, so it can run after this function has
    // returned. With no callback given it does nothing.
    auto run = [pick](std::string id) {
        return [pick, id] {
            if (pick) pick(id);
        };
    };
    return {{.id = "neon",
             .title = "Неоновый город",
             .detail = "ночь",
             .checked = true,
             .action = run("neon")},
            {.id = "sunset", .title = "Закат", .detail = "тёплый", .action = run("sunset")},
            {.id = "ocean", .title = "Океан", .action = run("ocean")}};
}

std::vector<UI2MenuItem> lookRows() {
    return {{.id = "dark", .title = "Тёмное", .checked = true},
            {.id = "light", .title = "Светлое"}};
}

// Visits a node before its children, in child order; rowFonts relies on this to return the title
// before the check mark.
void eachNode(const views::Node& node, const std::function<void(const views::Node&)>& visit) {
    visit(node);
    for (const auto& child : node.children()) eachNode(*child, visit);
}

// Drives a real page through pointer and key events: host() builds it around menu_, click() and
// escape() send input and let the clock pass, and panel(), element() and sounds() tell what came
// of it. A chosen row of the right dropdown ends in chosen().
class UI2MenuHostTest : public KitMenuTest {
  protected:
    void TearDown() override {
        host_.reset();
        KitMenuTest::TearDown();
    }

    // A row was chosen: what it was, and whether the menu was open and which sounds had
    // played by then.
    void chosen(const std::string& id) {
        chosen_.push_back(id);
        // Read here, inside the action, because afterwards the order of closing, sound and action
        // could no longer be told.
        openDuringAction_ = menu_->openID();
        soundsDuringAction_ = sounds();
    }
    // Two dropdowns at the top ("Неон" at the right, "Тёмное" at the left) and a button
    // ("Ниже") lower down, under the catcher of an open menu but outside its panel.
    views::View page() {
        // The button counts into the fixture, so the count runs on when a test builds a new host.
        int* below = &below_;
        auto pick = [this](std::string id) { chosen(id); };
        // Copied when the page is built, so extraRows_ has to be set before host() is called.
        const int extra = extraRows_;
        auto rows = [pick, extra] {
            std::vector<UI2MenuItem> out = themeRows(pick);
            for (int i = 1; i <= extra; ++i) {
                const std::string id = "extra" + std::to_string(i);
                out.push_back({.id = id, .title = "Ряд " + std::to_string(i), .action = [pick, id] {
                                   pick(id);
                               }});
            }
            return out;
        };
        const views::View theme(UI2Dropdown{.id = "theme",
                                            .title = "Неон",
                                            .symbol = "paintpalette.fill",
                                            .help = "Тема",
                                            .items = rows});
        const views::View look(UI2Dropdown{.id = "look",
                                           .title = "Тёмное",
                                           .symbol = std::nullopt,
                                           .help = std::nullopt,
                                           .items = lookRows});
        // The button spans 20 to 140 across and starts at 200 down, while a three-row panel under
        // the right dropdown ends at 40 + 6 + 108 = 154, so a click on the button is a click
        // outside the panel.
        return views::ZStack({views::Button("Ниже", [below] { ++*below; })
                                  .frame(120, 30)
                                  .padding(views::EdgeInsets{.top = 200, .leading = 20}),
                              theme.padding(views::EdgeInsets{.top = 10, .leading = 230}),
                              look.padding(views::EdgeInsets{.top = 10, .leading = 20})},
                             views::Alignment::topLeading())
            .frame(views::FrameSpec{.maxWidth = views::kInfinity,
                                    .maxHeight = views::kInfinity,
                                    .alignment = views::Alignment::topLeading()});
    }
    // Each call replaces the host but keeps menu_, so a menu left open would carry over into the
    // new one.
    views::Host& host(bool dark = true, std::optional<bool> reduce = false, bool hosted = true,
                      views::Size size = kHost) {
        const views::Environment env =
            views::Environment{}
                .with(views::env::colorScheme,
                      dark ? views::ColorScheme::Dark : views::ColorScheme::Light)
                .with(views::env::displayScale, 2.0)
                .with(ui2env::reduce, reduce);
        // Without the wrapper the page is not given menu_ and no panel is drawn; its dropdowns
        // then fall back to the shared center.
        host_ = std::make_unique<views::Host>(
            hosted ? ui2MenuHost(page(), menu_) : page(),
            views::HostOptions{.environment = env, .services = views::deskServices()});
        host_->setSize(size);
        host_->update();
        return *host_;
    }
    const views::AxElement* element(const std::string& label) {
        // The returned pointer points into tree_, which the next call replaces; finish with one
        // element before asking for another.
        tree_ = host_->accessibility();
        return tree_.find(label);
    }
    views::Rect frameOf(const std::string& label) {
        const views::AxElement* e = element(label);
        EXPECT_NE(e, nullptr) << label << " in\n" << tree_.dump();
        // A missing label fails the test but yields an empty rectangle, so the caller goes on
        // instead of reading through a null pointer.
        return e ? e->frame : views::Rect{};
    }
    void clickAt(views::Point p) {
        host_->mouseDown(p);
        host_->mouseUp(p);
        host_->update();
        advance(0.05);  // past the sounds' guard
    }
    // Clicks the place where the element lies, not the element itself: with a menu open the
    // catcher may take the click first.
    void click(const std::string& label) { clickAt(frameOf(label).center()); }
    bool escape() {
        const bool taken = host_->keyDown(views::KeyPress::special(views::Key::Escape));
        host_->update();
        advance(0.05);
        return taken;
    }
    std::optional<views::Rect> panel() { return host_->frameOf("ui2.menu.panel"); }
    std::vector<std::string> soundsSince(std::size_t start) {
        const std::vector<std::string> all = sounds();
        return {all.begin() + static_cast<std::ptrdiff_t>(std::min(start, all.size())), all.end()};
    }

    std::shared_ptr<UI2MenuCenter> menu_ = std::make_shared<UI2MenuCenter>();
    std::unique_ptr<views::Host> host_;
    views::AxElement tree_;
    int below_ = 0;
    std::vector<std::string> chosen_;
    // Starts as a text because an empty value means "closed": a test that expects a closed menu
    // then fails if the action never ran.
    std::optional<std::string> openDuringAction_ = "not run";
    std::vector<std::string> soundsDuringAction_;
    int extraRows_ = 0;  // rows "Ряд 1" … after the three of the right dropdown
};

TEST_F(UI2MenuHostTest, PressingAClosedDropdownPlaysOpenAndShowsItsRowsUnderIt) {
    host();
    EXPECT_FALSE(panel());
    const views::Rect dropdown = frameOf("Неон");
    click("Неон");
    EXPECT_EQ(sounds(), (std::vector<std::string>{"ui_open"}));
    EXPECT_EQ(menu_->openID(), "theme");
    std::vector<double> measures;
    // The expected frame is worked out from the real text widths by the same placement code, so
    // this checks that the host feeds it the right dropdown, size and rows; the arithmetic is
    // tested above.
    for (const UI2MenuItem& item : themeRows()) measures.push_back(UI2MenuPlacement::measure(item));
    const std::optional<views::Rect> shown = panel();
    ASSERT_TRUE(shown) << host_->dump();
    EXPECT_EQ(*shown, UI2MenuPlacement::of(dropdown, kHost, measures).frame());
    EXPECT_EQ(shown->maxX(), dropdown.maxX()) << "trailing edges line up";
    for (const char* row : {"Неоновый город", "Закат", "Океан"}) {
        EXPECT_NE(element(row), nullptr) << row << "\n" << tree_.dump();
    }
}

TEST_F(UI2MenuHostTest, AClickOutsideThePanelOnlyClosesTheMenu) {
    struct Case {
        const char* what;
        const char* label;  // clicked in its middle; none: at `point`
        views::Point point;
    };
    const Case cases[] = {
        {"on empty space", nullptr, {10, 390}},
        {"on the control below, whose action does not run", "Ниже", {}},
        {"on the other dropdown", "Тёмное", {}},
        {"on the open dropdown itself, which does not open again", "Неон", {}},
    };
    for (const Case& c : cases) {
        host();
        click("Неон");
        ASSERT_TRUE(panel()) << c.what;
        const std::size_t start = sounds().size();
        // The label's frame is found although the catcher lies over it, so the click lands on the
        // catcher above the control.
        clickAt(c.label ? frameOf(c.label).center() : c.point);
        EXPECT_EQ(soundsSince(start), (std::vector<std::string>{"ui_close"})) << c.what;
        EXPECT_FALSE(menu_->openID()) << c.what;
        EXPECT_FALSE(panel()) << c.what;
        // The count is not reset between cases, so it stays 0 only if no click so far got through
        // to the button.
        EXPECT_EQ(below_, 0) << c.what;
    }
    click("Ниже");
    EXPECT_EQ(below_, 1) << "with the menu closed the control takes clicks again";
}

TEST_F(UI2MenuHostTest, ChoosingARowPlaysSelectOnceClosesTheMenuAndThenRunsTheAction) {
    host();
    click("Неон");
    const std::size_t start = sounds().size();
    click("Закат");
    EXPECT_EQ(chosen_, (std::vector<std::string>{"sunset"}));
    EXPECT_FALSE(openDuringAction_) << "the menu was told to close before the action ran";
    EXPECT_EQ(
        std::vector<std::string>(soundsDuringAction_.begin() + static_cast<std::ptrdiff_t>(start),
                                 soundsDuringAction_.end()),
        (std::vector<std::string>{"ui_select"}))
        << "select played before the action";
    // The list is read again after everything has settled: closing by a choice adds no ui_close.
    EXPECT_EQ(soundsSince(start), (std::vector<std::string>{"ui_select"})) << "once, and no close";
    EXPECT_FALSE(panel());
    click("Ниже");
    EXPECT_EQ(below_, 1) << "the catcher went with the menu";
}

TEST_F(UI2MenuHostTest, EscapeClosesAnOpenMenuAndIsLeftAloneWhileNoneIsOpen) {
    host();
    EXPECT_FALSE(escape()) << "no menu: the kit does not take Escape";
    click("Неон");
    EXPECT_TRUE(escape());
    EXPECT_EQ(sounds(), (std::vector<std::string>{"ui_open", "ui_close"}));
    EXPECT_FALSE(menu_->openID());
    EXPECT_FALSE(panel());
    EXPECT_FALSE(escape());
}

TEST_F(UI2MenuHostTest, TogglingAnotherDropdownSwitchesMenusDirectly) {
    host();
    click("Неон");
    const views::Rect left = frameOf("Тёмное");
    // Called directly because a click there would land on the catcher and just close the first
    // menu.
    menu_->toggle("look", lookRows());  // the other dropdown's button, activated by keyboard
    host_->update();
    EXPECT_EQ(menu_->openID(), "look");
    const std::optional<views::Rect> shown = panel();
    ASSERT_TRUE(shown);
    // The left dropdown starts at 20 and is narrower than the panel, which would begin left of the
    // host with right edges lined up; it is therefore held at 8.
    EXPECT_EQ(shown->minX(), 8) << "under the left dropdown, 8 pt inside the host";
    EXPECT_EQ(shown->minY(), left.maxY() + 6);
    EXPECT_NE(element("Светлое"), nullptr) << tree_.dump();
    EXPECT_EQ(element("Закат"), nullptr) << "the first menu's rows are gone";
}

TEST_F(UI2MenuHostTest, ATallMenuScrollsInsideItsPanelAndItsLastRowCanBeChosen) {
    extraRows_ = 7;  // ten rows, 332 high
    host(true, false, true, {360, 240});
    click("Неон");
    const std::optional<views::Rect> shown = panel();
    ASSERT_TRUE(shown);
    // The dropdown ends at 40 and 12 points go to the gap and the margin, leaving 188 for 332
    // points of rows.
    EXPECT_EQ(shown->size.height, 240 - 40 - 12) << "all the room below";
    // Rows out of view are still in the accessibility tree with their frames, so their position
    // can be compared with the panel's edge.
    EXPECT_GT(frameOf("Ряд 7").minY(), shown->maxY()) << "the last row starts out of sight";
    const auto picture = host_->render(2);
    auto brightness = [&](double x, double y) {
        const gfx::Color c = picture->color(static_cast<int>(x * 2), static_cast<int>(y * 2));
        return c.r + c.g + c.b;
    };
    // A point 4.5 in from the edge meets the indicator, one 9 in lies beside it on the bare fill.
    // The margin of 0.1 applies to the sum of the three colour channels.
    EXPECT_GT(brightness(shown->maxX() - 4.5, shown->minY() + 40),
              brightness(shown->maxX() - 9, shown->minY() + 40) + 0.1)
        << "the scroll indicator at the panel's right edge";
    // The rows overrun the panel by 332 - 188 = 144 points, so 200 scrolls to the end.
    host_->scrollWheel(shown->center(), 200);
    host_->update();
    const views::Rect last = frameOf("Ряд 7");
    EXPECT_LE(last.maxY(), shown->maxY()) << "scrolled into the panel";
    click("Ряд 7");
    EXPECT_EQ(chosen_, (std::vector<std::string>{"extra7"}));
    EXPECT_FALSE(menu_->openID());
}

TEST_F(UI2MenuHostTest, ADropdownShowsItsHelpAfterARestAndNoTooltipWithoutOne) {
    views::Host& h = host();
    h.mouseMoved(frameOf("Неон").center());
    advance(1.1);
    EXPECT_EQ(h.tooltip(), "Тема");
    h.mouseMoved(frameOf("Тёмное").center());
    advance(1.1);
    EXPECT_FALSE(h.tooltip()) << "no help, no empty tooltip";
}

TEST_F(UI2MenuHostTest, AMenuShowsOnlyWhileItsDropdownIsOnScreenAndInsideAHost) {
    host();
    // No dropdown on the page has the id "gone": the center holds it as open, but there is no
    // frame to place a panel by.
    menu_->toggle("gone", themeRows());
    host_->update();
    EXPECT_FALSE(panel()) << "no dropdown publishes its bounds";
    menu_->close();

    host(true, false, /*hosted=*/false);
    const std::shared_ptr<UI2MenuCenter> shared = ui2Menu(views::Environment{});
    click("Неон");
    EXPECT_EQ(shared->openID(), "theme") << "outside a host the shared center is toggled";
    EXPECT_FALSE(panel()) << "and nothing draws it";
    EXPECT_FALSE(menu_->openID());
    // The shared center outlives this test, and a menu left open there would reach the next one
    // that uses it.
    shared->close();
}

// The leaves of a row whose font is one of the row's own (12.5 title, 10.5 check mark).
std::vector<views::FontSpec> rowFonts(const views::Node& root, const views::Rect& row) {
    std::vector<views::FontSpec> out;
    eachNode(root, [&](const views::Node& n) {
        const views::FontSpec& f = n.environment().get(views::env::font);
        // The font is inherited, so parents have it too; counting leaves alone keeps one font from
        // being listed again for each level above it.
        if (!n.children().empty() || n.frame().size.width <= 0) return;
        // The two sizes pick out the title and the check mark; a detail such as "ночь" is set in
        // another size and passed over.
        if (!row.contains(n.frame().center()) || (f.size != 12.5 && f.size != 10.5)) return;
        out.push_back(f);
    });
    return out;
}

TEST_F(UI2MenuHostTest, ACheckedRowIsSemiboldWithTheCheckMarkAndReadAsSelected) {
    host();
    click("Неон");
    const views::AxElement* checked = element("Неоновый город");
    ASSERT_NE(checked, nullptr);
    EXPECT_TRUE(checked->has(views::kAxSelected));
    EXPECT_EQ(rowFonts(*host_->root(), checked->frame),
              (std::vector<views::FontSpec>{views::FontSpec::system(12.5, text::Weight::Semibold),
                                            views::FontSpec::system(10.5, text::Weight::Heavy)}))
        << "a semibold title and the check mark";
    // This lookup replaces tree_, so `checked` is no longer valid from here on.
    const views::AxElement* plain = element("Закат");
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->has(views::kAxSelected));
    EXPECT_EQ(rowFonts(*host_->root(), plain->frame),
              (std::vector<views::FontSpec>{views::FontSpec::system(12.5, text::Weight::Medium)}))
        << "a medium title and no check mark";
}

TEST_F(UI2MenuHostTest, OnAWeakGPUNothingAnimatesAndNothingHovers) {
    ASSERT_TRUE(UI2::weakGPU()) << "the GPU is never strong in this system";
    views::Host& h = host();
    const views::Rect dropdown = frameOf("Неон");
    const auto closed = h.render(2);
    h.mouseMoved(dropdown.center());
    h.update();
    const views::Point fill{dropdown.minX() + 4, dropdown.midY()};  // inside, left of the icon
    EXPECT_EQ(h.render(2)->pixel(int(fill.x * 2), int(fill.y * 2)),
              closed->pixel(int(fill.x * 2), int(fill.y * 2)))
        << "the dropdown's fill does not change under the pointer";
    click("Неон");
    eachNode(*h.root(), [](const views::Node& n) { EXPECT_FALSE(n.hasMotion()); });
    // A whole second without a new pass shows that nothing keeps asking for frames, as a running
    // animation would.
    const int passes = h.passCount();
    advance(1);
    EXPECT_EQ(h.passCount(), passes) << "no frame was asked for";
    EXPECT_FALSE(h.needsUpdate());
    const views::Rect row = frameOf("Закат");
    const views::Point lead{row.minX() + 4, row.midY()};  // inside the highlight, before the title
    // Taken with the menu open and the pointer still on the dropdown, so a difference at this
    // point would come from the pointer entering the row.
    const auto before = h.render(2);
    h.mouseMoved(row.center());
    h.update();
    EXPECT_EQ(h.render(2)->pixel(int(lead.x * 2), int(lead.y * 2)),
              before->pixel(int(lead.x * 2), int(lead.y * 2)))
        << "no highlight under the pointer";
    ASSERT_TRUE(escape());
    eachNode(*h.root(), [](const views::Node& n) { EXPECT_FALSE(n.hasMotion()); });
    // The panel covered this point while it was open. Just 0.05 seconds have passed since Escape,
    // so a slower fade-out would still leave some of it here.
    EXPECT_EQ(h.render(2)->pixel(int(lead.x * 2), int(lead.y * 2)),
              closed->pixel(int(lead.x * 2), int(lead.y * 2)))
        << "the panel went at once";
}

TEST_F(UI2MenuHostTest, WithReduceMotionThePanelOnlyFades) {
    struct Case {
        const char* what;
        bool reduce;
        bool leftEdgeShown;  // halfway through, whether the panel covers a point by its left edge
    };
    const Case cases[] = {
        {"with reduce motion the panel is full size while it fades", true, true},
        {"without it the panel is still growing from its right corner", false, false},
    };
    for (const Case& c : cases) {
        views::Host& h = host(true, c.reduce);
        const auto closed = h.render(2);
        // An animation as a strong GPU would give the toggle.
        views::withAnimation(views::Animation::linear(1),
                             [&] { menu_->toggle("theme", themeRows()); });
        h.update();
        // This is the laid-out frame, full size from the start, not the scaled picture on screen.
        const std::optional<views::Rect> shown = panel();
        ASSERT_TRUE(shown) << c.what;
        advance(0.5);
        // Halfway the scale is 0.94 with the right edge fixed, so a panel 200 wide starts 12
        // points further right and leaves this point, 3 points in, bare. A fade alone covers it at
        // half strength.
        const views::Point edge{shown->minX() + 3, shown->midY()};
        const auto half = h.render(2);
        // The page is transparent there; the panel's fill shows as coverage (a few units of
        // the glow's soft inner edge do not count).
        const int alpha = half->pixel(int(edge.x * 2), int(edge.y * 2)).a;
        EXPECT_EQ(closed->pixel(int(edge.x * 2), int(edge.y * 2)).a, 0) << c.what;
        const bool covered = alpha > 40;
        EXPECT_EQ(covered, c.leftEdgeShown) << c.what;
        advance(0.6);
        // menu_ is kept for the next case, where toggling a "theme" that is still open would close
        // it instead.
        menu_->close();
        h.update();
    }
}

}  // namespace
