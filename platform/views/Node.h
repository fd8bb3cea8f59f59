// Elements and nodes: the machinery under View. An Element is the immutable description a View
// points to and says how that kind of view evaluates, lays out, draws, takes hits and describes
// itself to accessibility. A Node is the live counterpart the host keeps for it: identity,
// state, environment, children, the layout cache, the frame and what animates. Custom layouts
// and primitives of other layers subclass Element. Main thread only.
#pragma once

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/base/Observation.h"
#include "platform/views/View.h"

namespace views {

class Host;
class Painter;
class AxBuilder;

// How a node is told apart from its siblings.
struct ChildKey {
    int slot = 0;  // index among the parent's children (-1 for keyed children)
    std::type_index type = typeid(void);
    std::string id;  // explicit identity: ForEach item, .id(x), branch
    friend bool operator==(const ChildKey&, const ChildKey&) = default;
};

// A child view with an explicit key (ForEach, branches).
struct KeyedView {
    std::string id;
    View view;
};

class Element {
  public:
    virtual ~Element() = default;

    // ---- Identity and evaluation
    virtual std::type_index type() const { return typeid(*this); }
    // Explicit identity that separates values of one type (.id, branches).
    virtual std::optional<std::string> explicitId() const { return std::nullopt; }
    // Whether `other` (of the same type) would look and behave the same.
    virtual bool same(const Element& /*other*/) const { return false; }
    // Children by slot. Components return their body here (run inside observation).
    virtual std::vector<View> children(Node& node) const;
    // Children by key (ForEach); used when keyed() is true.
    virtual bool keyed() const { return false; }
    virtual std::vector<KeyedView> keyedChildren(Node& /*node*/) const { return {}; }
    // Modifiers and components: priority, layout values and transitions of the content show
    // through them.
    virtual bool passesTraits() const { return false; }
    // Components run their body under observation, once per change.
    virtual bool isComponent() const { return false; }
    // A component whose value equals the previous one may skip its body.
    virtual bool equalValue(const Element& /*other*/) const { return false; }
    // ForEach and groups: their children join the parent container's list.
    virtual bool flattens() const { return false; }
    virtual Environment childEnvironment(const Environment& e) const { return e; }
    // Children are made during layout (geometry readers, preference overlays).
    virtual bool lateChildren() const { return false; }

    // ---- Lifecycle
    virtual void mount(Node& /*node*/) const {}
    virtual void update(Node& /*node*/, const Element& /*previous*/) const {}
    virtual void unmount(Node& /*node*/) const {}
    virtual void hostVisibilityChanged(Node& /*node*/, bool /*visible*/) const {}
    // Elements that draw something moving on their own (hosted layers) are redrawn each frame.
    virtual bool drawsContinuously(const Node& /*node*/) const { return false; }
    // Such an element asks for its next frame itself when drawn, at the rate its motion wants
    // (hosted layers, by their animations' frame rates); others are given one 1/60 s on.
    virtual bool pacesItself() const { return false; }
    // How far the drawing of this element reaches beyond its frame (shadows, blurs, offsets).
    virtual double visualOutset() const { return 0; }
    // The animation this node gives its subtree in the pass running now (`.animation(_, value)`
    // whose value changed in it; an empty one makes the changes immediate); nullptr otherwise.
    virtual const std::optional<Animation>* scopedAnimation(const Node& /*node*/) const { return nullptr; }

    // ---- Input
    // The innermost node that takes presses along a hit path gets the press.
    virtual bool takesPress(const Node& /*node*/) const { return false; }
    enum class PressPhase { Began, Moved, Ended, Cancelled };
    struct Press {
        PressPhase phase = PressPhase::Began;
        Point start;     // host view space
        Point location;  // host view space
        bool inside = true;
    };
    virtual void press(Node& /*node*/, const Press& /*press*/) const {}
    virtual bool tracksHover() const { return false; }
    virtual void hover(Node& /*node*/, bool /*inside*/) const {}
    virtual const std::string* helpText() const { return nullptr; }
    // The items a right click (or Control-click) on this view pops up.
    virtual const std::vector<MenuEntry>* contextMenu() const { return nullptr; }
    virtual bool isFocusable(const Node& /*node*/) const { return false; }
    // Keys while focused; true when handled.
    virtual bool key(Node& /*node*/, const KeyPress& /*key*/) const { return false; }
    virtual void focusChanged(Node& /*node*/, bool /*focused*/) const {}
    // Keyboard shortcuts anywhere in the tree; true when handled.
    virtual bool shortcut(Node& /*node*/, const KeyPress& /*key*/) const { return false; }
    // Scroll views take the wheel; true when it moved.
    virtual bool scroll(Node& /*node*/, double /*deltaY*/) const { return false; }

    // ---- Layout
    virtual Size measure(Node& node, const Proposal& p) const;
    virtual void place(Node& node, const Rect& frame) const;
    // Distance from the top of a view of `size` to its first or last text baseline.
    virtual double baseline(Node& node, Size size, bool first) const;
    // Priority and layout values seen by containers (modifiers pass their content's).
    virtual double layoutPriority(const Node& node) const;
    virtual const std::any* layoutValue(const Node& node, const void* key) const;
    // An axis along which a spacer in this container stretches (stacks set it).
    virtual std::optional<Axis> stackAxis() const { return std::nullopt; }
    virtual bool isSpacer() const { return false; }

    // ---- Drawing, hits, accessibility
    virtual void draw(const Node& node, Painter& painter) const;
    // Adds the nodes under `p` (innermost last) to `path`; false when nothing is hit.
    virtual bool hitTest(const Node& node, Point p, std::vector<const Node*>& path) const;
    virtual void accessibility(const Node& node, AxBuilder& builder) const;
};

// Per-node animation: the node is drawn moved by `offset`, at `opacity` times its own and
// scaled by `scale` about `scaleAnchor` of its frame, each going from its `from` value to its
// `to` value over the animation.
struct NodeMotion {
    double start = 0;
    Animation animation;
    Point fromOffset, toOffset;
    double fromOpacity = 1, toOpacity = 1;
    double fromScale = 1, toScale = 1;
    UnitPoint scaleAnchor;
    bool removal = false;

    double progress(double time) const;
    bool finished(double time) const { return time >= start + animation.duration; }
};

class Node {
  public:
    Node(Host& host, Node* parent, ChildKey key);
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    Host& host() const { return host_; }
    Node* parent() const { return parent_; }
    const ChildKey& key() const { return key_; }
    const Element& element() const { return *element_; }
    const std::shared_ptr<const Element>& elementRef() const { return element_; }
    const Environment& environment() const { return env_; }
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
    // The first child (modifiers' content); nullptr when empty.
    Node* content() const { return children_.empty() ? nullptr : children_.front().get(); }
    // Children a container lays out: flattening ForEach and groups, skipping empty slots.
    std::vector<Node*> layoutChildren() const;

    // ---- Layout
    Size sizeThatFits(const Proposal& p);
    void place(const Rect& frame);
    const Rect& frame() const { return frame_; }
    // The frames of this node and its subtree, grown by how far their effects reach.
    Rect contentBounds() const;
    double baseline(Size size, bool first) { return element_->baseline(*this, size, first); }
    double layoutPriority() const { return element_->layoutPriority(*this); }
    // A spacer, seen through the modifiers around it (stacks offer it space last).
    bool isSpacer() const;
    // The axis of the stack this node sits in directly (spacers stretch along it).
    std::optional<Axis> containerAxis() const;
    void invalidateLayout();

    // ---- Drawing and hits, with animation applied
    void draw(Painter& painter) const;
    bool hitTest(Point p, std::vector<const Node*>& path) const;
    // Offset, opacity and scale at `time` from running motion.
    Point motionOffset(double time) const;
    double motionOpacity(double time) const;
    double motionScale(double time) const;
    bool hasMotion() const { return motion_.has_value(); }
    // How changes below this node animate in the pass running now: the animation of the nearest
    // `.animation(_, value)` above whose value changed in this pass, else the pass's own.
    const std::optional<Animation>& animationInPass() const;

    // ---- State kept for the element (component state, hosted views, text layout ...)
    std::any& storage() { return storage_; }
    const std::any& storage() const { return storage_; }
    int bodyCount() const { return bodyCount_; }
    bool isRemoved() const { return removed_; }

    // Marks the node for re-evaluation in the next pass (and schedules one).
    void setNeedsEvaluation();
    // Expires when the node is destroyed (for work queued with a pointer to it).
    std::weak_ptr<const void> lifetime() const { return life_; }

  private:
    friend class Host;
    friend class Reconciler;
    friend class Painter;

    Host& host_;
    Node* parent_;
    ChildKey key_;
    std::shared_ptr<const void> life_ = std::make_shared<char>(0);
    std::shared_ptr<const Element> element_;
    Environment env_;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Node>> leaving_;  // removed children playing their transition
    std::any storage_;
    base::TrackingToken tracking_;
    std::vector<std::pair<Proposal, Size>> cache_;
    Rect frame_;
    std::optional<Rect> previousFrame_;
    std::optional<NodeMotion> motion_;
    Point placeDelta_;  // how far the last placement moved this node (old − new origin)
    Rect painted_ = Rect::null();  // host space, where the last picture drew this subtree
    gfx::AffineTransform paintTransform_;
    bool paintedOnce_ = false;
    bool placed_ = false;  // placed since the last layout change below it
    bool dirty_ = true;
    bool descendantDirty_ = false;
    bool mounted_ = false;
    bool removed_ = false;
    bool changed_ = true;  // drawing may differ from the last picture
    int bodyCount_ = 0;
};

// A modifier: one content child plus, for some, more children (backgrounds, overlays).
class ModifierElement : public Element {
  public:
    explicit ModifierElement(View content) : content_(std::move(content)) {}
    bool passesTraits() const override { return true; }
    std::vector<View> children(Node& node) const override;
    const View& contentView() const { return content_; }

  protected:
    virtual std::vector<View> extraChildren() const { return {}; }
    View content_;
};

// A modifier that only changes the environment of its content.
class EnvironmentElement final : public ModifierElement {
  public:
    using Apply = std::function<Environment(const Environment&)>;
    EnvironmentElement(View content, Apply apply, std::function<bool(const EnvironmentElement&)> same)
        : ModifierElement(std::move(content)), apply_(std::move(apply)), same_(std::move(same)) {}
    Environment childEnvironment(const Environment& e) const override { return apply_(e); }
    bool same(const Element& other) const override {
        return same_(static_cast<const EnvironmentElement&>(other));
    }
    const Apply& apply() const { return apply_; }

  private:
    Apply apply_;
    std::function<bool(const EnvironmentElement&)> same_;
};

template <class T>
View View::environment(const EnvKey<T>& key, T value) const {
    auto apply = [&key, value](const Environment& e) { return e.with(key, value); };
    auto probe = std::make_shared<T>(value);
    return View(std::make_shared<EnvironmentElement>(
        *this, apply, [&key, probe](const EnvironmentElement& other) {
            if constexpr (std::equality_comparable<T>) {
                return other.apply()(Environment{}).get(key) == *probe;
            } else {
                return false;
            }
        }));
}

// A layout value set on the content, read by a custom layout through its subviews.
class LayoutValueElement final : public ModifierElement {
  public:
    LayoutValueElement(View content, const void* key, std::any value)
        : ModifierElement(std::move(content)), key_(key), value_(std::move(value)) {}
    const std::any* layoutValue(const Node& node, const void* key) const override;

  private:
    const void* key_;
    std::any value_;
};

template <class T>
View View::layoutValue(const LayoutValueKey<T>& key, T value) const {
    return View(std::make_shared<LayoutValueElement>(*this, &key, std::any(std::move(value))));
}

// Type-erased preference publishing and reading (see the templates below).
class PreferenceElement final : public ModifierElement {
  public:
    using Contribute = std::function<void(std::any& acc, const Node& node)>;
    PreferenceElement(View content, const void* key, Contribute contribute)
        : ModifierElement(std::move(content)), key_(key), contribute_(std::move(contribute)) {}
    using ModifierElement::key;  // the key press handler stays visible beside the key
    const void* key() const { return key_; }
    void contribute(std::any& acc, const Node& node) const { contribute_(acc, node); }

  private:
    const void* key_;
    Contribute contribute_;
};

class PreferenceOverlayElement final : public ModifierElement {
  public:
    using Make = std::function<View(const std::any& reduced)>;
    PreferenceOverlayElement(View content, const void* key, std::any initial, Make make)
        : ModifierElement(std::move(content)), key_(key), initial_(std::move(initial)),
          make_(std::move(make)) {}
    bool lateChildren() const override { return true; }
    Size measure(Node& node, const Proposal& p) const override;
    void place(Node& node, const Rect& frame) const override;
    using ModifierElement::key;
    const void* key() const { return key_; }

  private:
    const void* key_;
    std::any initial_;
    Make make_;
};

template <class T>
View View::preference(const PreferenceKey<T>& key, T value) const {
    return View(std::make_shared<PreferenceElement>(
        *this, &key, [&key, value](std::any& acc, const Node&) {
            key.reduce(*std::any_cast<T>(&acc), value);
        }));
}

template <class T>
View View::anchorPreference(const PreferenceKey<T>& key,
                            std::function<T(const Anchor&)> make) const {
    return View(std::make_shared<PreferenceElement>(
        *this, &key, [&key, make](std::any& acc, const Node& node) {
            key.reduce(*std::any_cast<T>(&acc), make(Anchor{node.frame()}));
        }));
}

template <class T>
View View::overlayPreferenceValue(const PreferenceKey<T>& key,
                                  std::function<View(const T&)> make) const {
    return View(std::make_shared<PreferenceOverlayElement>(
        *this, &key, std::any(key.defaultValue),
        [make](const std::any& v) { return make(*std::any_cast<T>(&v)); }));
}

}  // namespace views
