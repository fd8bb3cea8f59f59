// Interaction modifiers: taps, drags, hover, hit shapes, tooltips, context menus, keyboard
// shortcuts, focus, move commands and submit.
#include <cmath>

#include "platform/views/Controls.h"
#include "platform/views/Host.h"

namespace views {

namespace {

// Frames and incoming points share one coordinate space, so subtracting the origin gives a point
// relative to the node: with a frame at (100, 50), the point (130, 60) becomes (30, 10).
Point local(const Node& node, Point p) { return p - node.frame().origin; }

class TapElement final : public ModifierElement {
  public:
    TapElement(View c, std::function<void()> a) : ModifierElement(std::move(c)), a_(std::move(a)) {}
    // A stored std::function cannot be compared with another, so the answer does not depend on the
    // action held.
    bool same(const Element&) const override { return true; }
    bool takesPress(const Node&) const override { return true; }
    void press(Node& node, const Press& p) const override {
        // The action waits for the release, and the release must land inside. The enabled state is
        // read at that moment, so a view disabled while the button is down does not fire.
        if (p.phase == PressPhase::Ended && p.inside && node.environment().get(env::isEnabled) && a_) a_();
    }

  private:
    std::function<void()> a_;
};

class DragElement final : public ModifierElement {
  public:
    DragElement(View c, DragGesture g) : ModifierElement(std::move(c)), g_(std::move(g)) {}
    bool same(const Element&) const override { return true; }
    bool takesPress(const Node&) const override { return true; }
    void press(Node& node, const Press& p) const override {
        if (!node.environment().get(env::isEnabled)) return;
        DragValue v{local(node, p.start), local(node, p.location)};
        // press is const and cannot keep progress in the element, so whether the drag has begun is
        // a bool in the node's storage. On first use the bool is created and looked up again,
        // because assigning to the std::any replaces the object it held and the earlier lookup
        // gave null.
        bool* started = std::any_cast<bool>(&node.storage());
        if (!started) {
            node.storage() = false;
            started = std::any_cast<bool>(&node.storage());
        }
        switch (p.phase) {
            case PressPhase::Began:
                *started = g_.minimumDistance <= 0;
                // With a minimum distance of 0 the drag starts on the press itself, and the first
                // value reported has a zero translation.
                if (*started && g_.onChanged) g_.onChanged(v);
                break;
            case PressPhase::Moved: {
                Size t = v.translation();
                // Distance is measured in a straight line from the start: with a minimum of 10, a
                // move of (6, 8) is exactly 10 and starts the drag. Once started it stays started,
                // even if the pointer comes back near the start.
                if (!*started && std::hypot(t.width, t.height) >= g_.minimumDistance) *started = true;
                if (*started && g_.onChanged) g_.onChanged(v);
                break;
            }
            case PressPhase::Ended:
                // A press that never travelled the minimum distance ends without a callback.
                if (*started && g_.onEnded) g_.onEnded(v);
                *started = false;
                break;
            // Cancelling clears the flag but reports nothing, so onEnded stands for a real
            // release.
            case PressPhase::Cancelled:
                *started = false;
                break;
        }
    }

  private:
    DragGesture g_;
};

class HoverElement final : public ModifierElement {
  public:
    HoverElement(View c, std::function<void(bool)> a) : ModifierElement(std::move(c)), a_(std::move(a)) {}
    bool same(const Element&) const override { return true; }
    bool tracksHover() const override { return true; }
    void hover(Node&, bool inside) const override {
        if (a_) a_(inside);
    }

  private:
    std::function<void(bool)> a_;
};

class HitShapeElement final : public ModifierElement {
  public:
    HitShapeElement(View c, std::optional<Shape> shape, bool enabled)
        : ModifierElement(std::move(c)), shape_(std::move(shape)), enabled_(enabled) {}
    bool same(const Element&) const override { return true; }
    // Three cases: disabled, the whole subtree is unreachable; enabled without a shape, the
    // content decides as usual; with a shape, points outside it are refused before the content is
    // asked.
    bool hitTest(const Node& node, Point p, std::vector<const Node*>& path) const override {
        if (!enabled_) return false;
        if (!shape_) return ModifierElement::hitTest(node, p, path);
        // Both tests must pass, so a shape whose path reaches beyond the frame does not enlarge
        // the hit area.
        if (!node.frame().contains(p) || !shape_->path(node.frame()).contains(p)) return false;
        if (ModifierElement::hitTest(node, p, path)) return true;
        // Inside the shape the node itself counts as hit even where the content has nothing, which
        // makes gaps in the content respond.
        path.push_back(&node);
        return true;
    }

  private:
    std::optional<Shape> shape_;
    bool enabled_;
};

class HelpElement final : public ModifierElement {
  public:
    HelpElement(View c, std::string t) : ModifierElement(std::move(c)), t_(std::move(t)) {}
    bool same(const Element& o) const override { return static_cast<const HelpElement&>(o).t_ == t_; }
    const std::string* helpText() const override { return &t_; }

  private:
    std::string t_;
};

class ContextMenuElement final : public ModifierElement {
  public:
    ContextMenuElement(View c, std::vector<MenuEntry> items)
        : ModifierElement(std::move(c)), items_(std::move(items)) {}
    bool same(const Element&) const override { return true; }
    const std::vector<MenuEntry>* contextMenu() const override { return &items_; }

  private:
    std::vector<MenuEntry> items_;
};

class ShortcutElement final : public ModifierElement {
  public:
    ShortcutElement(View c, KeyEquivalent k, std::function<void()> a)
        : ModifierElement(std::move(c)), k_(std::move(k)), a_(std::move(a)) {}
    bool same(const Element&) const override { return true; }
    // Returns true when the key was used up. A disabled view leaves the key unused, as does a
    // shortcut that finds neither an action nor a button to perform.
    bool shortcut(Node& node, const KeyPress& key) const override {
        if (!k_.matches(key) || !node.environment().get(env::isEnabled)) return false;
        if (a_) {
            a_();
            return true;
        }
        // With no action of its own, the shortcut looks for a button down the chain of single
        // contents. The button attempt comes before the trait check, so the first element that
        // does not pass traits is still tried, but nothing below it is.
        for (Node* n = node.content(); n; n = n->content()) {
            if (performButton(*n)) return true;
            if (!n->element().passesTraits()) break;
        }
        return false;
    }

  private:
    KeyEquivalent k_;
    std::function<void()> a_;
};

class FocusableElement final : public ModifierElement {
  public:
    FocusableElement(View c, bool on) : ModifierElement(std::move(c)), on_(on) {}
    bool same(const Element&) const override { return true; }
    bool isFocusable(const Node&) const override { return on_; }

  private:
    bool on_;
};

// A node counts as within itself, and a null node (nothing focused) is within nothing.
bool within(const Node* n, const Node& ancestor) {
    for (; n; n = n->parent()) {
        if (n == &ancestor) return true;
    }
    return false;
}

// Depth first, parents before children: the node itself wins over its descendants, and an earlier
// child's subtree over a later one.
const Node* firstFocusable(const Node& n) {
    if (n.element().isFocusable(n)) return &n;
    for (auto& c : n.children()) {
        if (auto* f = firstFocusable(*c)) return f;
    }
    return nullptr;
}

class FocusedElement final : public ModifierElement {
  public:
    FocusedElement(View c, Binding<bool> b) : ModifierElement(std::move(c)), b_(std::move(b)) {}
    bool same(const Element&) const override { return true; }
    bool isComponent() const override { return true; }  // reads the binding under observation
    bool passesTraits() const override { return true; }
    std::vector<View> children(Node& node) const override {
        bool want = b_.get();
        Node* n = &node;
        // Moving the focus is put off until the pass is over. The node may be gone by then, so the
        // raw pointer travels with a lifetime token that is checked before the pointer is used.
        node.host().queueAfterPass([n, life = node.lifetime(), want] {
            if (life.expired()) return;
            Host& host = n->host();
            bool inside = within(host.focusedNode(), *n);
            // Focus moves only when wish and state differ. Focus on some other descendant already
            // satisfies a true binding, so it is not pulled back to the first focusable one.
            if (want && !inside) {
                if (auto* f = firstFocusable(*n)) host.focus(f);
            } else if (!want && inside) {
                host.focus(nullptr);
            }
        });
        return {content_};
    }
    void focusChanged(Node& node, bool focused) const override {
        // Writing only on a difference keeps a focus change that came from the binding from
        // setting the same value again.
        if (b_.get() != focused) b_.set(focused);
        (void)node;
    }

  private:
    Binding<bool> b_;
};

class KeyActionElement final : public ModifierElement {
  public:
    enum class Kind { Move, Submit };
    KeyActionElement(View c, Kind k, std::function<void(MoveDirection)> move, std::function<void()> submit)
        : ModifierElement(std::move(c)), k_(k), move_(std::move(move)), submit_(std::move(submit)) {}
    bool same(const Element&) const override { return true; }
    // One class serves both kinds: Submit takes Return, Move takes the four arrows, both without
    // modifiers. False means the key was not used, which is also the answer when the callback is
    // empty.
    bool key(Node&, const KeyPress& key) const override {
        if (k_ == Kind::Submit) {
            if (key.key != Key::Return || key.modifiers != 0 || !submit_) return false;
            submit_();
            return true;
        }
        if (!move_ || key.modifiers != 0) return false;
        switch (key.key) {
            case Key::Left: move_(MoveDirection::Left); return true;
            case Key::Right: move_(MoveDirection::Right); return true;
            case Key::Up: move_(MoveDirection::Up); return true;
            case Key::Down: move_(MoveDirection::Down); return true;
            default: return false;
        }
    }

  private:
    Kind k_;
    std::function<void(MoveDirection)> move_;
    std::function<void()> submit_;
};

}  // namespace

// Walks from the node up to the root, so a focused binding set on any ancestor hears of the change
// as well. A null node makes this a no-op.
void Host::focusChain(const Node* node, bool focused) {
    for (const Node* n = node; n; n = n->parent()) {
        n->element().focusChanged(const_cast<Node&>(*n), focused);
    }
}

// Modifiers must match exactly, not merely be included: Shift+Command+S does not trigger a
// shortcut for Command+S.
bool KeyEquivalent::matches(const KeyPress& press) const {
    // Bits other than the four known modifiers are dropped first, so they cannot spoil the
    // comparison.
    Modifiers relevant = press.modifiers & (kShiftKey | kControlKey | kOptionKey | kCommandKey);
    if (relevant != modifiers || press.key != key) return false;
    if (key != Key::Character) return true;
    std::string c = press.characters;
    // Only the typed text is lowered, so the shortcut's own character must already be lower case.
    // The cast to unsigned char is needed because UTF-8 bytes above 127 may be negative as char,
    // which tolower does not accept.
    for (char& ch : c) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return c == character;
}

View View::onTapGesture(std::function<void()> a) const { return View(std::make_shared<TapElement>(*this, std::move(a))); }
View View::gesture(DragGesture g) const { return View(std::make_shared<DragElement>(*this, std::move(g))); }
View View::onHover(std::function<void(bool)> a) const { return View(std::make_shared<HoverElement>(*this, std::move(a))); }
View View::contentShape(Shape s) const { return View(std::make_shared<HitShapeElement>(*this, std::move(s), true)); }
View View::allowsHitTesting(bool on) const {
    return View(std::make_shared<HitShapeElement>(*this, std::nullopt, on));
}
View View::help(std::string t) const { return View(std::make_shared<HelpElement>(*this, std::move(t))); }
View View::contextMenu(std::vector<MenuEntry> items) const {
    return View(std::make_shared<ContextMenuElement>(*this, std::move(items)));
}
View View::keyboardShortcut(KeyEquivalent k, std::function<void()> a) const {
    return View(std::make_shared<ShortcutElement>(*this, std::move(k), std::move(a)));
}
View View::focusable(bool on) const { return View(std::make_shared<FocusableElement>(*this, on)); }
View View::focused(Binding<bool> b) const { return View(std::make_shared<FocusedElement>(*this, std::move(b))); }
View View::onMoveCommand(std::function<void(MoveDirection)> a) const {
    return View(std::make_shared<KeyActionElement>(*this, KeyActionElement::Kind::Move, std::move(a), nullptr));
}
View View::onSubmit(std::function<void()> a) const {
    return View(std::make_shared<KeyActionElement>(*this, KeyActionElement::Kind::Submit, nullptr, std::move(a)));
}

}  // namespace views
