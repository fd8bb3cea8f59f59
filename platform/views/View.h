// View: a copyable handle to an immutable description of part of an interface. Primitives are
// made by factories (Text, Rectangle(), VStack ...), components are structs with a `body`
// (see Component.h), and modifiers are members that return a new View wrapping this one.
// `View{}` is empty: it keeps its slot among its siblings but takes no room and gets no spacing.
// Views are values and never change; the host keeps the live tree (nodes) built from them.
// Main thread only.
#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/NotificationCenter.h"
#include "platform/gfx/BitmapContext.h"
#include "platform/views/Accessibility.h"
#include "platform/views/Animation.h"
#include "platform/views/Binding.h"
#include "platform/views/Environment.h"
#include "platform/views/Geometry.h"
#include "platform/views/Input.h"
#include "platform/views/Paint.h"
#include "platform/views/Shape.h"

namespace views {

class Element;
class Node;
template <class C>
class Ctx;

// A component: a struct with `View body(Ctx<Self>&) const` (see Component.h).
template <class C>
concept ComponentType = requires(const C& c, Ctx<C>& ctx) {
    { c.body(ctx) } -> std::convertible_to<View>;
};
// A hosted layer-backed view description (see Hosted.h).
template <class C>
concept HostedType = requires { typename C::HostedView; };

template <class C>
std::shared_ptr<const Element> makeComponentElement(C c);
template <class C>
std::shared_ptr<const Element> makeHostedElement(C c);

struct FrameSpec {
    std::optional<double> width;
    std::optional<double> height;
    std::optional<double> minWidth;
    std::optional<double> idealWidth;
    std::optional<double> maxWidth;
    std::optional<double> minHeight;
    std::optional<double> idealHeight;
    std::optional<double> maxHeight;
    Alignment alignment;
};

enum class ContentMode { Fit, Fill };

// Where a view is, kept for a later pass (anchor preferences); rectangles in host view space.
struct Anchor {
    Rect bounds;
    friend bool operator==(const Anchor&, const Anchor&) = default;
};

// A value views publish upwards, reduced in view order.
template <class T>
struct PreferenceKey {
    T defaultValue;
    std::function<void(T& value, const T& next)> reduce;
};

// A value a child gives its custom layout (see Layout.h).
template <class T>
struct LayoutValueKey {
    T defaultValue;
};

struct DragGesture {
    double minimumDistance = 10;
    std::function<void(const DragValue&)> onChanged;
    std::function<void(const DragValue&)> onEnded;
};

class View {
  public:
    View() = default;
    explicit View(std::shared_ptr<const Element> element) : element_(std::move(element)) {}
    template <ComponentType C>
    View(C component) : element_(makeComponentElement(std::move(component))) {}  // NOLINT
    template <HostedType C>
    View(C hosted) : element_(makeHostedElement(std::move(hosted))) {}  // NOLINT

    bool empty() const { return element_ == nullptr; }
    const std::shared_ptr<const Element>& element() const { return element_; }

    // ---- Layout
    View padding(double all = 16) const { return padding(EdgeInsets::all(all)); }
    View padding(EdgeInsets insets) const;
    View frame(FrameSpec spec) const;
    View frame(std::optional<double> width, std::optional<double> height,
               Alignment alignment = {}) const {
        return frame(FrameSpec{.width = width, .height = height, .alignment = alignment});
    }
    View fixedSize(bool horizontal = true, bool vertical = true) const;
    View layoutPriority(double priority) const;
    View offset(double x, double y) const;
    View aspectRatio(std::optional<double> ratio, ContentMode mode = ContentMode::Fit) const;
    template <class T>
    View layoutValue(const LayoutValueKey<T>& key, T value) const;

    // ---- Paint
    View background(View content, Alignment alignment = {}) const;
    View background(Paint paint) const;
    View overlay(View content, Alignment alignment = {}) const;
    View foregroundStyle(Paint paint) const;
    View opacity(double value) const;
    View shadow(gfx::Color color, double radius, double x = 0, double y = 0) const;
    View blur(double radius) const;
    View blendMode(gfx::BlendMode mode) const;
    View mask(View content) const;
    View clipShape(Shape shape) const;
    View clipped() const;
    View scaleEffect(double scale, UnitPoint anchor = UnitPoint::center()) const;
    View rotationEffect(double radians, UnitPoint anchor = UnitPoint::center()) const;
    View drawingGroup() const;

    // ---- Environment
    template <class T>
    View environment(const EnvKey<T>& key, T value) const;
    View font(FontSpec font) const { return environment(env::font, font); }
    View bold() const;
    View monospacedDigit() const { return environment(env::monospacedDigits, true); }
    View tracking(double t) const { return environment(env::tracking, t); }
    View lineLimit(std::optional<int> n) const { return environment(env::lineLimit, n); }
    View minimumScaleFactor(double f) const { return environment(env::minimumScaleFactor, f); }
    View multilineTextAlignment(TextAlignment a) const {
        return environment(env::textAlignment, a);
    }
    View disabled(bool d = true) const;
    View colorScheme(ColorScheme s) const { return environment(env::colorScheme, s); }

    // ---- Interaction
    View onTapGesture(std::function<void()> action) const;
    View gesture(DragGesture drag) const;
    View onHover(std::function<void(bool)> action) const;
    View contentShape(Shape shape) const;
    View allowsHitTesting(bool enabled) const;
    View help(std::string tooltip) const;
    // A right click or Control-click pops up these items at the pointer (not while disabled).
    View contextMenu(std::vector<MenuEntry> items) const;
    // On a button: the key presses the button. On any other view: runs `action`.
    View keyboardShortcut(KeyEquivalent key, std::function<void()> action = {}) const;
    View focusable(bool on = true) const;
    View focused(Binding<bool> isFocused) const;
    View onMoveCommand(std::function<void(MoveDirection)> action) const;
    View onSubmit(std::function<void()> action) const;

    // ---- Lifecycle, identity, preferences
    View onAppear(std::function<void()> action) const;
    View onDisappear(std::function<void()> action) const;
    View onReceive(std::string notification,
                   std::function<void(const base::Notification&)> action) const;
    // A new `value` makes a new view: state, focus and hosted views start afresh.
    View id(std::string value) const;
    View transition(Transition t) const;
    // In a pass where `value` differs from the last pass's, changes in this view (moves, fades,
    // scale and opacity effects, insertions and removals) play `animation` instead of the pass's
    // own; none makes them immediate.
    View animation(std::optional<Animation> animation, std::string value) const;
    template <class T>
    View preference(const PreferenceKey<T>& key, T value) const;
    template <class T>
    View anchorPreference(const PreferenceKey<T>& key, std::function<T(const Anchor&)> make) const;
    template <class T>
    View overlayPreferenceValue(const PreferenceKey<T>& key,
                                std::function<View(const T&)> make) const;

    // ---- Accessibility
    View accessibilityLabel(std::string label) const;
    View accessibilityValue(std::string value) const;
    View accessibilityHint(std::string hint) const;
    View accessibilityAddTraits(AxTraits traits) const;
    View accessibilityHidden(bool hidden = true) const;
    View accessibilityElement(AxChildren children) const;
    View accessibilityAdjustableAction(std::function<void(AdjustDirection)> action) const;
    View accessibilityIdentifier(std::string identifier) const;

    // Wraps this view in an element made by `make` (for modifiers defined elsewhere).
    View wrapped(std::shared_ptr<const Element> modifier) const { return View(std::move(modifier)); }

  private:
    std::shared_ptr<const Element> element_;
};

}  // namespace views
