/*
 * Builds the accessibility tree by walking the nodes, and lets view modifiers rewrite the elements
 * the walk yields. A visit asks a node's element to add itself to the builder's output list;
 * collecting sets that list aside, walks a subtree into an empty one and then puts the first list
 * back. A modifier wraps its view in an element that collects what lies below, changes it and adds
 * the result to the list in use. Nested modifiers therefore apply from the inside out: an outer
 * label replaces an inner one, while traits add up.
 */
#include "platform/views/Accessibility.h"

#include "platform/views/AxBuilder.h"
#include "platform/views/Node.h"

namespace views {

const char* roleName(AxRole role) {
    switch (role) {
        case AxRole::Group: return "group";
        case AxRole::StaticText: return "text";
        case AxRole::Button: return "button";
        case AxRole::Switch: return "switch";
        case AxRole::TextField: return "textField";
        case AxRole::Image: return "image";
        case AxRole::Adjustable: return "adjustable";
        case AxRole::ScrollArea: return "scrollArea";
    }
    // Reached by a value outside the enum. As the switch has no default case, compilers can warn
    // when a new role is left without a name.
    return "?";
}

// Tests an element before its children, so a parent wins over a descendant with the same label.
// The pointer leads into this tree and is good until the tree is changed or destroyed.
const AxElement* AxElement::find(const std::string& l) const {
    if (label == l) return this;
    for (auto& c : children) {
        if (auto* f = c.find(l)) return f;
    }
    return nullptr;
}

const AxElement* AxElement::findIdentifier(const std::string& id) const {
    if (identifier == id) return this;
    for (auto& c : children) {
        if (auto* f = c.findIdentifier(id)) return f;
    }
    return nullptr;
}

std::string AxElement::dump(int depth) const {
    std::string out = std::string(static_cast<std::size_t>(depth) * 2, ' ') + roleName(role);
    if (!label.empty()) out += " \"" + label + "\"";
    if (!value.empty()) out += " value=" + value;
    if (!hint.empty()) out += " hint=" + hint;
    if (!identifier.empty()) out += " id=" + identifier;
    if (has(kAxHeader)) out += " header";
    if (has(kAxSelected)) out += " selected";
    out += "\n";
    for (auto& c : children) out += c.dump(depth + 1);
    return out;
}

void AxBuilder::visit(const Node& node) {
    if (node.isRemoved()) return;
    node.element().accessibility(node, *this);
}

std::vector<AxElement> AxBuilder::collect(const Node& node) {
    // The saved list lives on the call stack, so a collect may run inside another one. The clear
    // is needed because a moved-from vector has no guaranteed contents.
    auto saved = std::move(out_);
    out_.clear();
    for (auto& c : node.children()) visit(*c);
    auto got = std::move(out_);
    out_ = std::move(saved);
    return got;
}

std::vector<AxElement> AxBuilder::collectSelf(const Node& node) {
    auto saved = std::move(out_);
    out_.clear();
    visit(node);
    auto got = std::move(out_);
    out_ = std::move(saved);
    return got;
}

std::string combinedLabel(const std::vector<AxElement>& elements) {
    std::string out;
    for (auto& e : elements) {
        // A label stands for its whole subtree; the children are read when it is empty. "A"
        // followed by an unlabelled group of "B" and "C" gives "A, B, C".
        std::string part = e.label.empty() ? combinedLabel(e.children) : e.label;
        if (part.empty()) continue;
        if (!out.empty()) out += ", ";
        out += part;
    }
    return out;
}

namespace {

class AxModifierElement final : public ModifierElement {
  public:
    struct Spec {
        std::optional<std::string> label, value, hint, identifier;
        AxTraits traits = 0;
        bool hidden = false;
        std::optional<AxChildren> children;
        std::function<void(AdjustDirection)> adjust;
    };
    AxModifierElement(View c, Spec s) : ModifierElement(std::move(c)), s_(std::move(s)) {}
    bool same(const Element&) const override { return true; }
    void accessibility(const Node& node, AxBuilder& b) const override {
        if (s_.hidden) return;
        auto elems = b.collect(node);
        // With Ignore neither branch below runs: the children's elements are dropped and a bare
        // group takes their place.
        if (s_.children) {
            AxElement one{.role = AxRole::Group, .frame = node.frame()};
            if (*s_.children == AxChildren::Combine) {
                one.label = combinedLabel(elems);
                for (auto& e : elems) {
                    one.traits |= e.traits;
                    if (one.value.empty()) one.value = e.value;
                    // The first role that is neither group nor text wins. A text "Volume" beside
                    // an unlabelled switch with value "on" becomes one switch labelled "Volume"
                    // with value "on".
                    if (e.role != AxRole::StaticText && one.role == AxRole::Group) one.role = e.role;
                }
                if (one.role == AxRole::Group && !one.label.empty()) one.role = AxRole::StaticText;
            } else if (*s_.children == AxChildren::Contain) {
                one.children = std::move(elems);
            }
            elems = {std::move(one)};
        }
        // A hint or traits alone do not create an element.
        if (elems.empty() && (s_.label || s_.value || s_.adjust || s_.identifier)) {
            // Describing a view that says nothing of itself (a shape) makes it an element.
            elems.push_back({.role = AxRole::Group, .frame = node.frame()});
        }
        for (auto& e : elems) {
            if (s_.label) e.label = *s_.label;
            if (s_.value) e.value = *s_.value;
            if (s_.hint) e.hint = *s_.hint;
            if (s_.identifier) e.identifier = *s_.identifier;
            e.traits |= s_.traits;
            // An empty function counts as no action and leaves the role alone.
            if (s_.adjust) {
                e.role = AxRole::Adjustable;
                e.adjust = s_.adjust;
            }
        }
        for (auto& e : elems) b.add(std::move(e));
    }
    std::optional<std::string> explicitId() const override { return std::nullopt; }
    const Spec& spec() const { return s_; }

  private:
    Spec s_;
};

// Fields a modifier does not set keep their defaults, which leave the collected elements as they
// are.
View ax(const View& v, AxModifierElement::Spec s) {
    return View(std::make_shared<AxModifierElement>(v, std::move(s)));
}

}  // namespace

View View::accessibilityLabel(std::string l) const { return ax(*this, {.label = std::move(l)}); }
View View::accessibilityValue(std::string v) const { return ax(*this, {.value = std::move(v)}); }
View View::accessibilityHint(std::string h) const { return ax(*this, {.hint = std::move(h)}); }
View View::accessibilityAddTraits(AxTraits t) const { return ax(*this, {.traits = t}); }
View View::accessibilityHidden(bool h) const { return ax(*this, {.hidden = h}); }
View View::accessibilityElement(AxChildren c) const { return ax(*this, {.children = c}); }
View View::accessibilityAdjustableAction(std::function<void(AdjustDirection)> a) const {
    return ax(*this, {.adjust = std::move(a)});
}
View View::accessibilityIdentifier(std::string id) const { return ax(*this, {.identifier = std::move(id)}); }

}  // namespace views
