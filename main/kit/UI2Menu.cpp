/*
 * Shows a drop-down menu as an overlay drawn inside a host view. Opening it stores an id and its
 * items in a shared center; the host sees the open id, turns the anchor published by its content
 * into a rectangle and builds the overlay. The placement comes from that rectangle, the host's
 * size and the measured texts, and serves both the panel and its transition. Choosing a row,
 * clicking outside or pressing Escape clears the id, which removes the overlay.
 */
#include "main/kit/UI2Menu.h"

#include <algorithm>

#include "main/kit/UI2.h"
#include "main/kit/UI2Accent.h"
#include "main/kit/UI2Colors.h"
#include "main/kit/UI2Glow.h"
#include "main/kit/UI2Sound.h"
#include "platform/views/Controls.h"
#include "platform/views/Primitives.h"
#include "platform/views/Shape.h"

namespace tessaline {

namespace {

// A row's height, the panel's padding round its rows and the panel's corner radius.
constexpr double kRowHeight = 32;
constexpr double kPanelPadding = 6;
constexpr double kPanelCorner = 15;

// A button drawn as its label alone.
views::View plainButton(views::View label, std::function<void()> action) {
    return views::buttonStyle(views::Button(std::move(label), std::move(action)),
                              [](const views::ButtonConfiguration& c) { return c.label; });
}

// Closes the menu as a click outside it or Escape does: the close sound, then the change.
std::function<void()> dismissal(const std::shared_ptr<UI2MenuCenter>& menu) {
    return [menu] {
        UI2Sound::play(UI2Sound::Kind::close);
        views::withAnimation(UI2::ease(0.15), [&] { menu->close(); });
    };
}

}  // namespace

// ---- Center

void UI2MenuCenter::toggle(const std::string& id, std::vector<UI2MenuItem> items) {
    // A second call with the open id closes the menu; another id replaces it.
    if (openID_.peek() == id) {
        openID_.setIfChanged(std::nullopt);
        return;
    }
    // Set before the id, so whoever sees the new id finds its own rows.
    items_.set(std::move(items));
    openID_.setIfChanged(id);
}

void UI2MenuCenter::close() {
    openID_.setIfChanged(std::nullopt);
}

std::shared_ptr<UI2MenuCenter> ui2Menu(const views::Environment& env) {
    if (const auto& set = env.get(UI2MenuKey)) return set;
    // Kept for the life of the process.
    static const auto* shared =
        new std::shared_ptr<UI2MenuCenter>(std::make_shared<UI2MenuCenter>());
    return *shared;
}

// ---- Placement

double UI2MenuPlacement::measure(const UI2MenuItem& item) {
    return UI2::textWidth(item.title + item.detail.value_or(""), 12.5, text::Weight::Medium);
}

// Example: a 400 by 300 host, an anchor from x 300 to 380 and y 100 to 130, and 5 rows whose
// widest text is 100. The width is 200 and the rows need 5 * 32 + 12 = 172. Below there is 300 -
// 130 - 12 = 158, above 88, so the panel goes below, 158 high, and scrolls. It spans x 180 to 380
// and y 136 to 294.
UI2MenuPlacement UI2MenuPlacement::of(const views::Rect& anchor, views::Size host,
                                      const std::vector<double>& measures) {
    UI2MenuPlacement out;
    double needed = 70;
    for (double m : measures) needed = std::max(needed, m + 70);
    out.width = std::min(std::max({200.0, anchor.size.width, needed}), host.width - 16);

    const double full = static_cast<double>(measures.size()) * kRowHeight + 2 * kPanelPadding;
    const double roomBelow = host.height - anchor.maxY() - 12;
    const double roomAbove = anchor.minY() - 12;
    // A long menu accepts 240 below even if there is more above: 20 rows need 652, and with 250
    // below and 500 above it still opens below and scrolls.
    out.below = roomBelow >= std::min(full, 240.0) || roomBelow >= roomAbove;
    // A tight host still gives 100, or less when the rows need less, as a single row does with 44.
    out.height = std::min(full, std::max(out.below ? roomBelow : roomAbove, 100.0));
    out.scrolls = full > out.height + 1;

    const double w = out.width, h = out.height;
    // Lines up the right edges, then keeps 8 from both sides; limiting the width to the host's
    // less 16 makes both margins possible.
    out.center.x = std::min(host.width - w / 2 - 8, std::max(anchor.maxX() - w / 2, w / 2 + 8));
    out.center.y = out.below ? anchor.maxY() + 6 + h / 2 : anchor.minY() - 6 - h / 2;
    return out;
}

views::Rect UI2MenuPlacement::frame() const {
    return {center.x - width / 2, center.y - height / 2, width, height};
}

// ---- Overlay

UI2MenuPlacement UI2MenuOverlay::placement() const {
    std::vector<double> measures;
    for (const UI2MenuItem& item : menu->items())
        measures.push_back(UI2MenuPlacement::measure(item));
    return UI2MenuPlacement::of(rect, size, measures);
}

views::Transition UI2MenuOverlay::transition(bool reduce, const UI2MenuPlacement& at,
                                             views::Size host) {
    if (reduce) return views::Transition::fade();
    const views::Rect panel = at.frame();
    const double y = at.below ? panel.minY() : panel.maxY();
    // The scale starts at the panel's right corner nearest the anchor, given as a fraction of the
    // whole host because the overlay fills it: a right edge at 380 of 400 gives an x of 0.95. An
    // empty host gets fixed values instead of a division by zero.
    const views::UnitPoint corner{host.width > 0 ? panel.maxX() / host.width : 1,
                                  host.height > 0 ? y / host.height : 0};
    return views::Transition::fade().combined(views::Transition::scaled(0.88, corner));
}

std::optional<std::string> UI2MenuOverlay::hoverAfter(const std::optional<std::string>& hover,
                                                      const std::string& id, bool inside) {
    if (inside) return id;
    // Enter and leave events of neighbouring rows may come in either order: when b is entered
    // before a is left, the late leave of a must not clear b.
    return hover == id ? std::nullopt : hover;
}

views::View UI2MenuOverlay::row(const UI2MenuItem& item, bool hovered,
                                views::Ctx<UI2MenuOverlay>& ctx) const {
    const UI2Colors colors(ctx.env(views::env::colorScheme));
    const text::Weight weight = item.checked ? text::Weight::Semibold : text::Weight::Medium;
    std::vector<views::View> parts{
        // The texts come before the gap when the room is shared: the panel is measured to fit
        // them side by side.
        views::Text(item.title)
            .font(views::FontSpec::system(12.5, weight))
            .lineLimit(1)
            .layoutPriority(1),
        views::Spacer(8)};
    if (item.detail) {
        parts.push_back(views::Text(*item.detail)
                            .font(views::FontSpec::system(11))
                            .lineLimit(1)
                            .opacity(0.65)
                            .layoutPriority(1));
    }
    if (item.checked) {
        parts.push_back(views::SystemImage("checkmark")
                            .font(views::FontSpec::system(10.5, text::Weight::Heavy)));
    }
    const std::shared_ptr<UI2MenuCenter> center = menu;
    const std::function<void()> action = item.action;
    // Closes before acting, so an action that opens another menu is not undone by this close. The
    // center and the action are copied, so neither depends on the row still being there.
    auto choose = [center, action] {
        UI2Sound::play(UI2Sound::Kind::select);
        views::withAnimation(UI2::ease(0.15), [&] { center->close(); });
        if (action) action();
    };
    const views::Shape shape = views::RoundedRectangle(10);
    const views::View highlight = hovered ? shape.fill(ui2Accent(ctx.environment()).horizontal())
                                          : shape.fill(gfx::Color::clear());
    // The content shape makes the whole width of the row clickable, not just its texts.
    const views::View label =
        views::HStack(std::move(parts), views::VAlign::Center, 8)
            .foregroundStyle(hovered ? gfx::Color::white() : colors.tx())
            .padding(views::EdgeInsets{.leading = 11, .trailing = 11})
            .frame(views::FrameSpec{.height = kRowHeight, .maxWidth = views::kInfinity})
            .background(highlight)
            .contentShape(views::Rectangle());
    auto state = ctx.handle();
    const std::string id = item.id;
    views::View button =
        plainButton(label, choose)
            .onHover([state, id](bool inside) {
                // On a weak GPU the hover state stays unset, so no row is highlighted or redrawn
                // as the pointer crosses it.
                if (UI2::weakGPU()) return;
                state.update([&](State& s) { s.hover = hoverAfter(s.hover, id, inside); });
            })
            .accessibilityElement(views::AxChildren::Combine)
            .accessibilityLabel(item.title);
    return item.checked ? button.accessibilityAddTraits(views::kAxSelected) : button;
}

views::View UI2MenuOverlay::panel(const UI2MenuPlacement& at,
                                  views::Ctx<UI2MenuOverlay>& ctx) const {
    const UI2Colors colors(ctx.env(views::env::colorScheme));
    const std::optional<std::string> hover = ctx.state().hover;
    std::vector<views::KeyedView> rows;
    // Item ids key both the rows and the hover, so they must be unique within a menu; two rows
    // sharing one would light up together.
    for (const UI2MenuItem& item : menu->items()) {
        rows.push_back({item.id, row(item, hover == item.id, ctx)});
    }
    views::View list =
        views::VStack({views::ForEachKeyed(std::move(rows))}, views::HAlign::Leading, 0)
            .padding(kPanelPadding);
    if (at.scrolls) list = views::ScrollView(list);
    const views::Shape shape = views::RoundedRectangle(kPanelCorner);
    // The glow is added after the clipping, which would otherwise cut it off at the panel's edge.
    // The border and the top highlight let clicks through to the rows.
    return list.frame(at.width, at.height, views::Alignment::top())
        .background(shape.fill(colors.solid().multipliedAlpha(0.97)))
        .clipShape(shape)
        .overlay(shape.strokeBorder(colors.line(), 1).allowsHitTesting(false))
        .overlay(views::View(UI2TopHighlight{.radius = kPanelCorner}).allowsHitTesting(false))
        .background(views::View(UI2Glow{
            .color = RGB{0, 0, 0}, .radius = 16, .corner = kPanelCorner, .opacity = 0.4, .y = 12}))
        .id("ui2.menu.panel");
}

views::View UI2MenuOverlay::body(views::Ctx<UI2MenuOverlay>& ctx) const {
    const UI2MenuPlacement at = placement();
    const std::function<void()> dismiss = dismissal(menu);
    // Escape while the menu is open; the button itself is never seen.
    const views::View escape = plainButton(views::View{}, dismiss)
                                   .keyboardShortcut(views::KeyEquivalent::cancelAction())
                                   .opacity(0)
                                   .accessibilityHidden();
    // Takes every click in the host outside the panel, so none reaches a control below.
    const views::View catcher = views::Fill(gfx::Color::black())
                                    .opacity(0.001)
                                    .frame(size.width, size.height)
                                    .onTapGesture(dismiss)
                                    .accessibilityHidden();
    const views::Rect frame = at.frame();
    const views::View placed =
        panel(at, ctx).padding(views::EdgeInsets{.top = frame.minY(), .leading = frame.minX()});
    // Later children lie on top, so the panel gets its clicks before the catcher does. The padding
    // moves the panel to its place from the top left corner.
    return views::ZStack({escape, catcher, placed}, views::Alignment::topLeading());
}

// ---- Host

views::View UI2MenuHost::body(views::Ctx<UI2MenuHost>& ctx) const {
    const bool reduce = ui2Reduce(ctx.environment());
    const std::shared_ptr<UI2MenuCenter> center = menu;
    std::function<views::View(const std::optional<views::Anchor>&)> overlay =
        [center, reduce](const std::optional<views::Anchor>& anchor) {
            return views::GeometryReader([center, reduce, anchor](const views::GeometryProxy& g) {
                // Without an anchor or an open id there is no overlay, and so no catcher over the
                // content.
                if (!anchor || !center->openID()) return views::View{};
                const UI2MenuOverlay open{center, g[*anchor], g.size};
                return views::View(open).transition(
                    UI2MenuOverlay::transition(reduce, open.placement(), g.size));
            });
        };
    return content.environment(UI2MenuKey, menu).overlayPreferenceValue(UI2MenuAnchorKey, overlay);
}

views::View ui2MenuHost(const views::View& root, std::shared_ptr<UI2MenuCenter> menu) {
    return views::View(UI2MenuHost{root, std::move(menu)});
}

}  // namespace tessaline
