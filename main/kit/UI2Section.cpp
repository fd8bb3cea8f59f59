/*
 * Builds a titled card whose content folds away when its header is pressed, and remembers the
 * choice in the user defaults. The body works out whether the section is open, builds the header
 * with that answer and shows the content below it. A press writes the new value to both the
 * defaults and the view state, and the state change brings the body round again. Inside a window
 * the section is permanently open and its header takes no clicks.
 */
#include "main/kit/UI2Section.h"

#include <numbers>

#include "main/kit/UI2.h"
#include "main/kit/UI2Accent.h"
#include "main/kit/UI2Colors.h"
#include "main/kit/UI2Glow.h"
#include "main/kit/UI2Icon.h"
#include "main/kit/UI2Sound.h"
#include "platform/base/UserDefaults.h"
#include "platform/views/Controls.h"
#include "platform/views/Primitives.h"
#include "platform/views/Shape.h"

namespace tessaline {

views::View ui2InWindow(const views::View& content, bool inWindow) {
    return content.environment(ui2env::inWindow, inWindow);
}

// The stored name depends only on the id, so sections with equal ids share one remembered value,
// and changing the prefix or an id loses what users had set.
std::string UI2Section::key(const std::string& id) { return "ui2.open." + id; }

// The first source with an answer wins: the window, this view's own state, the stored value, then
// the default. With no local state, a stored false and a default of true, the section is closed.
bool UI2Section::isOpen(bool inWindow, std::optional<bool> local, const std::string& id,
                        bool defaultOpen) {
    if (inWindow) return true;
    if (local) return *local;
    return base::UserDefaults::standard().boolValue(key(id)).value_or(defaultOpen);
}

views::View UI2Section::header(bool open, bool inWindow, bool reduce, const gfx::Color& titleColor,
                               const views::StateHandle<State>& state) const {
    // Copied into locals because the button's closure runs later and must not depend on this
    // object.
    const std::string id = this->id;
    const bool defaultOpen = this->defaultOpen;
    auto toggle = [state, id, defaultOpen, reduce] {
        views::withAnimation(UI2::smooth(reduce), [&] {
            state.update([&](State& s) {
                // The old value is worked out inside the update, not taken from `open`, so a
                // second press before a redraw flips the latest state. Passing false for the
                // window skips the rule that would make the answer permanently true.
                const bool was = isOpen(false, s.open, id, defaultOpen);
                UI2Sound::play(was ? UI2Sound::Kind::close : UI2Sound::Kind::open);
                base::UserDefaults::standard().set(key(id), !was);
                s.open = !was;
            });
        });
    };
    std::vector<views::View> row = {
        views::View(UI2IconSquare{.symbol = icon, .colors = tint, .size = 30}),
        views::Text(title)
            .font(UI2::header())
            .foregroundStyle(titleColor)
            .lineLimit(1)
            .minimumScaleFactor(0.82)
            .layoutPriority(1),
        views::Spacer(6)};
    // The value has the lower layout priority, so in a narrow row the title gets its width first.
    if (!value.empty()) {
        row.push_back(value.font(views::FontSpec::system(12, text::Weight::Medium))
                          .lineLimit(1)
                          .minimumScaleFactor(0.8)
                          .layoutPriority(0));
    }
    if (!inWindow) {
        // The spring of the chevron (UI2::spring(reduce, 0.4, 0.55)) gives no animation on a
        // weak GPU; the rotation follows the open state.
        row.push_back(views::SystemImage("chevron.down")
                          .font(views::FontSpec::system(11, text::Weight::Bold))
                          .rotationEffect(open ? std::numbers::pi : 0));
    }
    // The content shape comes after the padding, so the whole padded rectangle takes the press,
    // including the gap left by the spacer.
    views::View label = views::HStack(std::move(row), views::VAlign::Center, 11)
                            .padding(views::EdgeInsets{.top = 11, .leading = 13, .bottom = 11, .trailing = 13})
                            .contentShape(views::Rectangle());
    // The style returns the label unchanged, so the button adds no frame or pressed look of its
    // own.
    views::View plain = views::buttonStyle(views::Button(label, toggle),
                                           [](const views::ButtonConfiguration& c) { return c.label; });
    return plain.allowsHitTesting(!inWindow)
        .accessibilityElement(views::AxChildren::Combine)
        .accessibilityLabel(title)
        .accessibilityAddTraits(views::kAxHeader);
}

views::View UI2Section::body(views::Ctx<UI2Section>& ctx) const {
    const UI2Colors colors(ctx.env(views::env::colorScheme));
    const bool inWindow = ctx.env(ui2env::inWindow);
    const bool reduce = ui2Reduce(ctx.environment());
    const bool open = isOpen(inWindow, ctx.state().open, id, defaultOpen);
    // Title in the primary colour; the value and chevron take the secondary one through the
    // header's colour, which the title overrides.
    views::View head = header(open, inWindow, reduce, colors.tx(), ctx.handle()).foregroundStyle(colors.tx2());
    std::vector<views::View> stack = {head};
    // With reduced motion the content only fades; otherwise it also travels 8 points vertically.
    const views::Transition appear = reduce ? views::Transition::fade()
                                            : views::Transition::move({0, -8}).combined(views::Transition::fade());
    // The condition wraps the content, so opening and closing insert and remove it, which is what
    // gives the transition something to play.
    stack.push_back(views::If(
        open, content.padding(views::EdgeInsets{.top = 2, .leading = 13, .bottom = 14, .trailing = 13})
                  .frame(views::FrameSpec{.maxWidth = views::kInfinity,
                                          .alignment = views::Alignment::leading()})
                  .transition(appear)));
    views::View column = views::VStack(std::move(stack), views::HAlign::Leading, 0)
                             .frame(views::FrameSpec{.maxWidth = views::kInfinity,
                                                     .alignment = views::Alignment::leading()});
    // In a window each section counts as open, so the last flag also requires being outside one;
    // otherwise it would be set on all the cards there.
    return ui2Card(column, UI2::rCard, open && !inWindow);
}

}  // namespace tessaline
