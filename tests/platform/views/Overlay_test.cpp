// An anchored dropdown menu built the way the interface kit builds it: the open dropdown
// publishes its bounds as an anchor preference, the host reads it through an overlay with a
// geometry reader and shows the panel and a catcher that closes it.
#include <cmath>

#include "platform/base/Observation.h"
#include "tests/platform/views/ViewHarness.h"

namespace views_test {
namespace {

// Builds a dropdown menu from a shared MenuCenter and tests its placement and closing. A Dropdown
// writes its id to openID when clicked and publishes its bounds while that id is set. menuHost
// receives the bounds through the preference, has panelFrame turn them into a rectangle, and lays
// a tap catcher and the panel over the content. Choosing a row or tapping the catcher clears
// openID, which removes both. The views hold a raw pointer to the MenuCenter, so it must outlive
// their use.
struct MenuCenter {
    base::Observed<std::optional<std::string>> openID;
    std::vector<std::pair<std::string, double>> items;  // title and measured width
};

// Merges the values of several dropdowns. An empty value never overwrites, so a closed dropdown
// that comes after the open one cannot erase its anchor.
const PreferenceKey<std::optional<Anchor>> menuAnchor{std::nullopt, [](std::optional<Anchor>& v, const std::optional<Anchor>& next) {
                                                          if (next) v = next;
                                                      }};

struct Dropdown {
    MenuCenter* menu;
    std::string id;
    View body(Ctx<Dropdown>&) const {
        bool open = menu->openID.get() == id;
        MenuCenter* m = menu;
        std::string me = id;
        // Clicking the open dropdown closes it; clicking another replaces the id, so at most one
        // is open. The closure takes copies of the pointer and the id because it runs after body
        // has returned.
        return Button(id, [m, me] { m->openID.set(m->openID.peek() == me ? std::nullopt : std::optional(me)); })
            .frame(120, 24)
            .anchorPreference(menuAnchor, std::function<std::optional<Anchor>(const Anchor&)>([open](const Anchor& a) {
                                  return open ? std::optional(a) : std::nullopt;
                              }));
    }
};

// The panel's frame for an anchor in a host of `size` (the kit's placement rules).
Rect panelFrame(const Rect& anchor, Size size, const std::vector<std::pair<std::string, double>>& items) {
    // Room for the widest title plus 70 pt. For widths 40 and 100 this gives 170, which the 200 pt
    // minimum below then overrides.
    double needed = 70;
    for (auto& [title, width] : items) needed = std::max(needed, std::ceil(width) + 70);
    // The host's width less 16 wins over the minimum, so a narrow host can push the panel under
    // 200 pt.
    double w = std::min(std::max({200.0, anchor.size.width, needed}), size.width - 16);
    // 32 pt for a row and 12 for the panel's padding of 6 above and below, so two items need 76.
    // Keep these in step with menuHost.
    double n = static_cast<double>(items.size()) * 32 + 12;
    double below = size.height - anchor.maxY() - 12, above = anchor.minY() - 12;
    // Opens downwards if the whole menu, or 240 pt of a longer one, fits there, and otherwise on
    // the side with more room; a tie goes down.
    bool down = below >= std::min(n, 240.0) || below >= above;
    // A lack of room does not cut the height below 100, though a short menu can be lower than
    // that.
    double h = std::min(n, std::max(down ? below : above, 100.0));
    // Lines up the trailing edges, then keeps 8 pt from the host's sides. In a 360 pt host, an
    // anchor ending at 350 centres a 200 pt panel at 250, so it starts at 150; one ending at 130
    // would give 30 and is moved to 108, so it starts at 8.
    double x = std::min(size.width - w / 2 - 8, std::max(anchor.maxX() - w / 2, w / 2 + 8));
    double y = down ? anchor.maxY() + 6 + h / 2 : anchor.minY() - 6 - h / 2;
    return {x - w / 2, y - h / 2, w, h};
}

View menuHost(View content, MenuCenter* menu) {
    return content.overlayPreferenceValue(menuAnchor, std::function<View(const std::optional<Anchor>&)>([menu](const std::optional<Anchor>& anchor) {
        return GeometryReader([menu, anchor](const GeometryProxy& g) {
            // Closed means nothing is laid over the content, so clicks reach it again.
            if (!anchor || !menu->openID.get()) return View{};
            Rect r = panelFrame(g[*anchor], g.size, menu->items);
            std::vector<View> rows;
            for (auto& [title, w] : menu->items) {
                rows.push_back(Button(title, [menu] { menu->openID.set(std::nullopt); }).frame(FrameSpec{.height = 32, .maxWidth = kInfinity}));
            }
            View catcher = Fill(gfx::Color::black()).opacity(0.001).frame(g.size.width, g.size.height).onTapGesture([menu] {
                menu->openID.set(std::nullopt);
            });
            // The id goes on before the outer padding, so frameOf("panel") reports the panel
            // itself and not the offset that positions it. That padding works as a position
            // because the stack below aligns to the top leading corner.
            View panel = VStack(rows, HAlign::Leading, 0)
                             .padding(6)
                             .frame(r.size.width, r.size.height, Alignment::top())
                             .background(RoundedRectangle(15).fill(gfx::Color::grey(0.95)))
                             .id("panel")
                             .padding(EdgeInsets{.top = r.minY(), .leading = r.minX()});
            // The catcher comes first so that the panel lies above it and its rows get their own
            // clicks.
            return ZStack({catcher, panel}, Alignment::topLeading());
        });
    }));
}

TEST_F(ViewTest, AnAnchoredDropdownPanelLinesUpWithItsTrailingEdge) {
    MenuCenter menu;
    menu.items = {{"Short", 40}, {"The longest item", 100}};
    int below = 0;
    View content = ZStack({Button("Below", [&] { ++below; }).frame(100, 30).padding(EdgeInsets{.top = 200, .leading = 100}),
                           View(Dropdown{&menu, "Theme"}).padding(EdgeInsets{.top = 10, .leading = 230})},
                          Alignment::topLeading())
                       .frame(FrameSpec{.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::topLeading()});
    mount(menuHost(content, &menu), Size{360, 300});
    EXPECT_FALSE(host().frameOf("panel"));
    click("Theme");
    ASSERT_EQ(menu.openID.peek(), "Theme");
    // The button spans y 10 to 34, so the panel starts 6 pt lower at 40. It ends at x 350, like
    // the button.
    EXPECT_TRUE(rectNear(frame("panel"), {150, 40, 200, 76})) << host().dump();
    // "Below" starts at y 200, clear of the panel's end at 116, so this click meets the catcher.
    // The second click, with the menu closed, must reach the button.
    click("Below");
    EXPECT_EQ(below, 0) << "the catcher took the click";
    EXPECT_FALSE(menu.openID.peek());
    EXPECT_FALSE(host().frameOf("panel"));
    click("Below");
    EXPECT_EQ(below, 1);
}

TEST_F(ViewTest, ChoosingARowClosesTheMenu) {
    MenuCenter menu;
    menu.items = {{"One", 20}, {"Two", 20}};
    View content = View(Dropdown{&menu, "Look"}).padding(EdgeInsets{.top = 10, .leading = 10}).frame(FrameSpec{.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::topLeading()});
    mount(menuHost(content, &menu), Size{360, 300});
    click("Look");
    Rect panel = frame("panel");
    EXPECT_TRUE(rectNear(panel, {8, 40, 200, 76})) << "kept 8 pt inside the host";
    click("Two");
    EXPECT_FALSE(menu.openID.peek());
}

TEST_F(ViewTest, AHostWithLateChildrenSettlesAfterAPass) {
    MenuCenter menu;
    menu.items = {{"One", 20}};
    View content = View(Dropdown{&menu, "Look"}).padding(EdgeInsets{.top = 10, .leading = 10}).frame(FrameSpec{.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::topLeading()});
    mount(menuHost(content, &menu), Size{360, 300});
    EXPECT_FALSE(host().needsUpdate()) << "closed";
    click("Look");
    ASSERT_TRUE(host().frameOf("panel"));
    EXPECT_FALSE(host().needsUpdate()) << "open: the reader's new children left nothing to do";
    const int passes = host().passCount();
    // This point lies outside the panel but over the catcher, so the move crosses the overlay
    // without changing any state.
    host().mouseMoved({300, 280});
    EXPECT_EQ(host().passCount(), passes) << "a move that changes nothing runs no pass";
    click("One");
    EXPECT_FALSE(host().frameOf("panel"));
    EXPECT_FALSE(host().needsUpdate());
}

}  // namespace
}  // namespace views_test
