/*
 * Builds push buttons, switches, a one-line editable field and menu buttons as const elements
 * whose changing state lives elsewhere: in the node, in the host or behind a Binding. The
 * functions at the end wrap each element in a View. A press acts only when it ends inside and the
 * node is enabled, by running an action, writing the binding or popping up the menu. Buttons and
 * switches get their look from a style in the environment. The field keeps its caret and selection
 * in a FieldState that mount() creates, so mount() has to run before anything else touches that
 * state.
 */
#include "platform/views/Controls.h"

#include <algorithm>

#include "platform/text/Unicode.h"
#include "platform/views/AxBuilder.h"
#include "platform/views/Painter.h"
#include "platform/views/Primitives.h"
#include "platform/views/TextLayout.h"

namespace views {

namespace {

class ButtonElement final : public Element {
  public:
    ButtonElement(View label, std::function<void()> action, ButtonRole role)
        : label_(std::move(label)), action_(std::move(action)), role_(role) {}
    bool isComponent() const override { return true; }
    std::vector<View> children(Node& node) const override {
        auto style = node.environment().get(env::buttonStyle);
        ButtonConfiguration config{label_, node.host().isPressed(&node), role_};
        // The key's default is a null pointer, and a pointer may also hold an empty function. In
        // both cases the bare label is shown, and the pressed state and role have no visible
        // effect.
        return {style && *style ? (*style)(config) : label_};
    }
    bool takesPress(const Node&) const override { return true; }
    void press(Node& node, const Press& p) const override {
        if (p.phase == PressPhase::Ended && p.inside) perform(node);
    }
    // Shared by press() and performButton(). The result says that the node is a button, not that
    // the action ran: a disabled button and one with an empty action also give true.
    bool perform(Node& node) const {
        if (!node.environment().get(env::isEnabled)) return true;  // swallowed
        if (action_) action_();
        return true;
    }
    void accessibility(const Node& node, AxBuilder& b) const override {
        b.add({.role = AxRole::Button, .label = combinedLabel(b.collect(node)),
               .traits = kAxButton, .frame = node.frame()});
    }

  private:
    View label_;
    std::function<void()> action_;
    ButtonRole role_;
};

class ToggleElement final : public Element {
  public:
    ToggleElement(View label, Binding<bool> on) : label_(std::move(label)), on_(std::move(on)) {}
    bool isComponent() const override { return true; }
    std::vector<View> children(Node& node) const override {
        auto style = node.environment().get(env::toggleStyle);
        ToggleConfiguration config{label_, on_.get(), on_};
        // Unlike a button, a toggle without a style can't fall back to its label, which wouldn't
        // show the value, so the switch look stands in.
        return {style && *style ? (*style)(config) : switchToggleStyle()(config)};
    }
    bool takesPress(const Node&) const override { return true; }
    void press(Node& node, const Press& p) const override {
        if (p.phase == PressPhase::Ended && p.inside && node.environment().get(env::isEnabled)) {
            on_.set(!on_.get());
        }
    }
    void accessibility(const Node& node, AxBuilder& b) const override {
        b.add({.role = AxRole::Switch, .label = combinedLabel(b.collect(node)),
               .value = on_.get() ? "on" : "off", .frame = node.frame()});
    }

  private:
    View label_;
    Binding<bool> on_;
};

// Caret and anchor are UTF-16 indexes into `shown`. The caret is the end that moves and the anchor
// the end that stays, so either may be the larger; equal values mean that nothing is selected.
struct FieldState {
    std::u16string shown;
    int caret = 0;
    int anchor = 0;
    bool focused = false;
};

// Looks up the cluster holding the unit just before `i` and returns its start. For "e" plus a
// combining accent and i = 2, unit 1 lies in the cluster starting at 0, so the caret passes both
// units at once.
int graphemeBefore(const std::u16string& t, int i) {
    if (i <= 0) return 0;
    return text::clusterAt(t, i - 1).start;
}
int graphemeAfter(const std::u16string& t, int i) {
    if (i >= static_cast<int>(t.size())) return static_cast<int>(t.size());
    auto r = text::clusterAt(t, i);
    return r.start + r.length;
}
// Brings any index into range and onto a cluster edge. An index inside a cluster moves forward to
// its end: in a two-unit emoji, 1 becomes 2.
int snap(const std::u16string& t, int i) {
    i = std::clamp(i, 0, static_cast<int>(t.size()));
    if (i == static_cast<int>(t.size()) || i == 0) return i;
    auto r = text::clusterAt(t, i);
    return r.start == i ? i : r.start + r.length;
}

class TextFieldElement final : public Element {
  public:
    TextFieldElement(std::string prompt, Binding<std::string> text)
        : prompt_(std::move(prompt)), text_(std::move(text)) {}
    bool isComponent() const override { return true; }
    void mount(Node& node) const override { node.storage() = std::make_shared<FieldState>(); }
    std::vector<View> children(Node& node) const override {
        auto& st = state(node);
        // The binding may have been changed from outside since the last evaluation, so the text is
        // read again here and both indexes are fitted to it; otherwise they could point past a
        // shorter text and break the substr calls in replaceSelection().
        st.shown = text::toUTF16(text_.get());
        st.caret = snap(st.shown, st.caret);
        st.anchor = snap(st.shown, st.anchor);
        return {};
    }
    static FieldState& state(const Node& node) {
        // The pointer form of any_cast gives null when the storage holds no FieldState, and it is
        // dereferenced unchecked: call this only after mount(). The shared pointer is what lets a
        // const Node yield a state that can be written.
        return **std::any_cast<std::shared_ptr<FieldState>>(&node.storage());
    }
    LineMetrics metrics(const Node& node) const {
        return node.host().textEngine().metrics(node.environment().get(env::font));
    }
    Size measure(Node& node, const Proposal& p) const override {
        // The 6 is 3 above and 3 below the line, matching the 3 in baseline() and draw(); change
        // them together. Without a proposed width the field takes 120.
        return {p.width.value_or(120), metrics(node).height() + 6};
    }
    double baseline(Node& node, Size, bool) const override { return 3 + metrics(node).ascent; }
    bool isFocusable(const Node& node) const override { return node.environment().get(env::isEnabled); }
    bool takesPress(const Node&) const override { return true; }
    void focusChanged(Node& node, bool focused) const override {
        auto& st = state(node);
        st.focused = focused;
        // Gaining focus puts the caret after the last character and drops an earlier selection.
        // Losing it leaves both indexes alone, as draw() shows them only while focused.
        if (focused) st.caret = st.anchor = static_cast<int>(st.shown.size());
        node.setNeedsEvaluation();
    }
    void draw(const Node& node, Painter& painter) const override;
    bool hitTest(const Node& node, Point p, std::vector<const Node*>& path) const override {
        if (!node.frame().contains(p)) return false;
        path.push_back(&node);
        return true;
    }
    bool key(Node& node, const KeyPress& key) const override;
    void accessibility(const Node& node, AxBuilder& b) const override {
        b.add({.role = AxRole::TextField, .label = prompt_, .value = text::toUTF8(state(node).shown),
               .frame = node.frame()});
    }

  private:
    // The one path by which the field changes its text: typing, paste, Backspace and Delete all
    // end here. With no selection, a equals b and this is a plain insertion.
    void replaceSelection(Node& node, std::u16string with) const {
        auto& st = state(node);
        int a = std::min(st.caret, st.anchor), b = std::max(st.caret, st.anchor);
        std::u16string next = st.shown.substr(0, static_cast<std::size_t>(a)) + with +
                              st.shown.substr(static_cast<std::size_t>(b));
        text_.set(text::toUTF8(next));
        // Show what the binding holds now (it may have cut or changed the text).
        std::u16string stored = text::toUTF16(text_.get());
        // The caret goes after the inserted text, as far as the stored text allows. In "abcd" with
        // 1 to 3 selected, typing "X" gives "aXd" and caret 2; if the binding kept just "a", the
        // caret would be 1.
        int caret = a + static_cast<int>(with.size());
        st.shown = stored;
        st.caret = st.anchor = snap(stored, std::min(caret, static_cast<int>(stored.size())));
        node.setNeedsEvaluation();
    }
    std::string prompt_;
    Binding<std::string> text_;
};

bool TextFieldElement::key(Node& node, const KeyPress& key) const {
    auto& st = state(node);
    bool shift = (key.modifiers & kShiftKey) != 0;
    bool command = (key.modifiers & kCommandKey) != 0;
    // With Shift the anchor stays, so the selection grows or shrinks; without it both ends meet at
    // `to`.
    auto move = [&](int to) {
        st.caret = to;
        if (!shift) st.anchor = to;
        node.setNeedsEvaluation();
        return true;
    };
    switch (key.key) {
        case Key::Character: {
            if (command) {
                if (key.characters == "a") {
                    st.anchor = 0;
                    st.caret = static_cast<int>(st.shown.size());
                    node.setNeedsEvaluation();
                    return true;
                }
                if (key.characters == "v") {
                    auto paste = node.host().services().pasteboardString
                                     ? node.host().services().pasteboardString()
                                     : std::nullopt;
                    if (!paste) return true;
                    std::string one = *paste;
                    // The field has one line, so each line break character becomes a space: "a\nb"
                    // is pasted as "a b".
                    std::replace(one.begin(), one.end(), '\n', ' ');
                    std::replace(one.begin(), one.end(), '\r', ' ');
                    replaceSelection(node, text::toUTF16(one));
                    return true;
                }
                // Other Command combinations are reported as not handled, so their letter is never
                // typed into the text.
                return false;
            }
            if (key.characters.empty()) return false;
            replaceSelection(node, text::toUTF16(key.characters));
            return true;
        }
        case Key::Backspace:
            // With nothing selected, the grapheme before the caret is selected first and then
            // replaced by nothing. At index 0 the selection stays empty, and the unchanged text is
            // still written to the binding.
            if (st.caret == st.anchor) st.anchor = graphemeBefore(st.shown, st.caret);
            replaceSelection(node, u"");
            return true;
        case Key::Delete:
            if (st.caret == st.anchor) st.anchor = graphemeAfter(st.shown, st.caret);
            replaceSelection(node, u"");
            return true;
        case Key::Left:
            // A plain arrow first collapses a selection to its edge on that side without a further
            // step: with anchor 2 and caret 5, Left gives 2 and Right gives 5. With Shift, Left
            // moves the caret one grapheme back from 5 and keeps anchor 2.
            if (!shift && st.caret != st.anchor) return move(std::min(st.caret, st.anchor));
            return move(graphemeBefore(st.shown, st.caret));
        case Key::Right:
            if (!shift && st.caret != st.anchor) return move(std::max(st.caret, st.anchor));
            return move(graphemeAfter(st.shown, st.caret));
        case Key::Home: return move(0);
        case Key::End: return move(static_cast<int>(st.shown.size()));
        default: return false;
    }
}

void TextFieldElement::draw(const Node& node, Painter& painter) const {
    auto& ctx = painter.context();
    const auto& st = state(node);
    const Environment& e = node.environment();
    const Rect& f = node.frame();
    const bool plain = e.get(env::plainTextField);
    if (!plain)
        fillPath(ctx, gfx::Path::roundedRect(f, 5, gfx::CornerStyle::Continuous), SemanticColor::Control, e, f);
    if (st.focused && !plain) {
        ctx.save();
        ctx.setStrokeColor(resolve(SemanticColor::Accent, e));
        ctx.setLineWidth(2);
        // The 2-wide line is centred on a path 1 inside the frame, so its outer edge falls on the
        // frame's edge. The radius 4 is the box's 5 less that inset.
        ctx.stroke(gfx::Path::roundedRect(f.insetBy(1, 1), 4, gfx::CornerStyle::Continuous));
        ctx.restore();
    }
    RunStyle style{.font = e.get(env::font)};
    const TextEngine& engine = node.host().textEngine();
    LineMetrics m = engine.metrics(style.font);
    double x0 = f.origin.x + 6, baseline = f.origin.y + 3 + m.ascent;
    ctx.save();
    // Text starts 6 in but the clip begins at 3, which leaves room for a caret at index 0 while
    // keeping long text inside the box.
    ctx.clip(f.insetBy(3, 0));
    // Gives the x of a caret index by measuring the text before it, in the same style it is drawn
    // in; a different style would put caret and selection out of step with the glyphs.
    auto xAt = [&](int i) { return x0 + engine.width(std::u16string_view(st.shown).substr(0, static_cast<std::size_t>(i)), style); };
    // Drawn before the text, so that the glyphs lie on top of the tint. The caret further down is
    // drawn only when there is no selection.
    if (st.caret != st.anchor && st.focused) {
        double a = xAt(std::min(st.caret, st.anchor)), b = xAt(std::max(st.caret, st.anchor));
        ctx.setFillColor(resolve(SemanticColor::Accent, e).multipliedAlpha(0.3));
        ctx.fillRect({a, f.origin.y + 3, b - a, m.height()});
    }
    if (st.shown.empty()) {
        engine.draw(ctx, text::toUTF16(prompt_), style, {x0, baseline}, resolve(SemanticColor::Tertiary, e));
    } else {
        engine.draw(ctx, st.shown, style, {x0, baseline}, resolve(SemanticColor::Primary, e));
    }
    if (st.focused && st.caret == st.anchor) {
        ctx.setFillColor(resolve(SemanticColor::Primary, e));
        ctx.fillRect({xAt(st.caret), f.origin.y + 3, 1, m.height()});
    }
    ctx.restore();
}

class MenuElement final : public Element {
  public:
    MenuElement(View label, std::vector<MenuEntry> items) : label_(std::move(label)), items_(std::move(items)) {}
    std::vector<View> children(Node&) const override { return {label_}; }
    bool takesPress(const Node&) const override { return true; }
    void press(Node& node, const Press& p) const override {
        if (p.phase != PressPhase::Ended || !p.inside || !node.environment().get(env::isEnabled)) return;
        // The host may offer no menu service; the press then does nothing. The menu is placed at
        // the bottom left corner of the label's node, as y grows downwards in view space.
        if (auto& pop = node.host().services().popUpMenu) {
            pop(items_, {node.frame().minX(), node.frame().maxY()});
        }
    }
    void accessibility(const Node& node, AxBuilder& b) const override {
        b.add({.role = AxRole::Button, .label = combinedLabel(b.collect(node)), .traits = kAxButton,
               .frame = node.frame()});
    }

  private:
    View label_;
    std::vector<MenuEntry> items_;
};

}  // namespace

// Skips the press phases but still goes through perform(), so the enabled check holds here too. An
// element of another kind gives false.
bool performButton(Node& node) {
    if (auto* b = dynamic_cast<const ButtonElement*>(&node.element())) return b->perform(node);
    return false;
}

ToggleStyle switchToggleStyle() {
    return [](const ToggleConfiguration& c) {
        View knob = Circle().fill(gfx::Color::white()).frame(18, 18).shadow(gfx::Color::grey(0, 0.3), 1, 0, 0.5);
        // The knob is 18 with a padding of 2 on each side, 22 in all, which fills the track's
        // height exactly. The value picks the track's colour and the end at which the knob sits.
        View track = Capsule()
                         .fill(c.isOn ? Paint(SemanticColor::Accent) : Paint(SemanticColor::Separator))
                         .frame(38, 22)
                         .overlay(knob.padding(2), c.isOn ? Alignment::trailing() : Alignment::leading());
        return HStack({c.label, Spacer(), track}).contentShape(Rectangle());
    };
}

View Button(View label, std::function<void()> action, ButtonRole role) {
    return View(std::make_shared<ButtonElement>(std::move(label), std::move(action), role));
}
View Button(std::string title, std::function<void()> action, ButtonRole role) {
    return Button(Text(std::move(title)), std::move(action), role);
}
View Toggle(View label, Binding<bool> isOn) {
    return View(std::make_shared<ToggleElement>(std::move(label), std::move(isOn)));
}
View Toggle(std::string title, Binding<bool> isOn) { return Toggle(Text(std::move(title)), std::move(isOn)); }
View TextField(std::string prompt, Binding<std::string> text) {
    return View(std::make_shared<TextFieldElement>(std::move(prompt), std::move(text)));
}
View TooltipView(std::string text) {
    // The padding is applied before the background and border, so both cover the padded box: the
    // text's size plus 14 across and 6 down.
    return Text(std::move(text))
        .font(FontSpec::system(11))
        .foregroundStyle(SemanticColor::Primary)
        .padding(EdgeInsets{.top = 3, .leading = 7, .bottom = 3, .trailing = 7})
        .background(Fill(SemanticColor::Background))
        .overlay(Rectangle().strokeBorder(SemanticColor::Separator, 1));
}

View Menu(View label, std::vector<MenuEntry> items) {
    return View(std::make_shared<MenuElement>(std::move(label), std::move(items)));
}

}  // namespace views
