// Layer: one node of a retained layer tree, the stand-in for a Core Animation layer. Decorations,
// the pet, the banner and the stage are trees of layers that are built once and then live on
// animations; the Renderer draws a tree at any media time.
//
// Ownership: a layer owns its sublayers (shared, since callers keep references to layers they
// animate later) and knows its superlayer weakly. Make layers with std::make_shared.
//
// Geometry is in the application's coordinates: origin at the bottom-left, y up. A layer's
// `position` is where its anchor point sits in the superlayer's bounds space.
//
// There are no implicit animations: setting a property takes effect at once. Animations are added
// under keys and change only what presentation() and the Renderer see.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/gfx/BitmapContext.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Path.h"
#include "platform/layers/AnimatedValue.h"
#include "platform/layers/Animation.h"
#include "platform/layers/Transform3D.h"

namespace layers {

class Layer;
using LayerRef = std::shared_ptr<Layer>;

enum class ContentsGravity {
    Resize,            // stretch to the bounds
    Center,            // natural size (pixels ÷ contentsScale), centred
    ResizeAspect,      // fit inside, keeping the aspect ratio
    ResizeAspectFill,  // fill, keeping the aspect ratio (overflow is clipped by masksToBounds)
};

// Trilinear sampling is treated as linear.
enum class ContentsFilter { Linear, Nearest, Trilinear };

// The animatable look of a layer, kept as one value so that presentation copies and the
// renderer's change tracking can copy and compare it.
struct LayerProperties {
    gfx::Rect bounds;
    gfx::Point position;
    gfx::Point anchorPoint{0.5, 0.5};
    double zPosition = 0;
    Transform3D transform;
    Transform3D sublayerTransform;
    double opacity = 1;
    bool hidden = false;
    bool masksToBounds = false;
    double cornerRadius = 0;
    double borderWidth = 0;
    gfx::Color borderColor = gfx::Color::black();
    gfx::Color backgroundColor = gfx::Color::clear();
    gfx::Color shadowColor = gfx::Color::black();
    double shadowOpacity = 0;
    double shadowRadius = 3;
    gfx::Size shadowOffset{0, -3};
    std::optional<gfx::Path> shadowPath;
    gfx::ImageRef contents;
    gfx::Rect contentsRect{0, 0, 1, 1};
    double contentsScale = 1;
    ContentsGravity contentsGravity = ContentsGravity::Resize;
    ContentsFilter minificationFilter = ContentsFilter::Linear;
    ContentsFilter magnificationFilter = ContentsFilter::Linear;

    friend bool operator==(const LayerProperties&, const LayerProperties&) = default;
};

// A value callers keep on a layer under their own keys.
using KeyedValue =
    std::variant<std::string, double, bool, std::vector<double>, std::shared_ptr<const Animation>>;

class Layer : public std::enable_shared_from_this<Layer> {
  protected:
    // Lets subclasses' clone() reach the copying constructor through std::make_shared.
    struct CloneKey {
        explicit CloneKey() = default;
    };

  public:
    Layer() = default;
    // A presentation copy: properties, time, keyed values and the superlayer link; no sublayers,
    // no animations. Only clone() uses it.
    Layer(const Layer& other, CloneKey);
    virtual ~Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    // ---- Geometry and look
    const LayerProperties& properties() const { return p_; }
    const gfx::Rect& bounds() const { return p_.bounds; }
    void setBounds(const gfx::Rect& r) { assign(p_.bounds, r); }
    gfx::Point position() const { return p_.position; }
    void setPosition(gfx::Point p) { assign(p_.position, p); }
    gfx::Point anchorPoint() const { return p_.anchorPoint; }
    void setAnchorPoint(gfx::Point p) { assign(p_.anchorPoint, p); }
    // The bounds placed in the superlayer: the bounding box of the transformed bounds.
    gfx::Rect frame() const;
    // Sets bounds size and position so that the untransformed layer covers `r`.
    void setFrame(const gfx::Rect& r);
    double zPosition() const { return p_.zPosition; }
    void setZPosition(double z) { assign(p_.zPosition, z); }
    const Transform3D& transform() const { return p_.transform; }
    void setTransform(const Transform3D& t) { assign(p_.transform, t); }
    const Transform3D& sublayerTransform() const { return p_.sublayerTransform; }
    void setSublayerTransform(const Transform3D& t) { assign(p_.sublayerTransform, t); }
    double opacity() const { return p_.opacity; }
    void setOpacity(double o) { assign(p_.opacity, o); }
    bool isHidden() const { return p_.hidden; }
    void setHidden(bool h) { assign(p_.hidden, h); }
    bool masksToBounds() const { return p_.masksToBounds; }
    void setMasksToBounds(bool m) { assign(p_.masksToBounds, m); }
    double cornerRadius() const { return p_.cornerRadius; }
    void setCornerRadius(double r) { assign(p_.cornerRadius, r); }
    double borderWidth() const { return p_.borderWidth; }
    void setBorderWidth(double w) { assign(p_.borderWidth, w); }
    gfx::Color borderColor() const { return p_.borderColor; }
    void setBorderColor(const gfx::Color& c) { assign(p_.borderColor, c); }
    gfx::Color backgroundColor() const { return p_.backgroundColor; }
    void setBackgroundColor(const gfx::Color& c) { assign(p_.backgroundColor, c); }
    gfx::Color shadowColor() const { return p_.shadowColor; }
    void setShadowColor(const gfx::Color& c) { assign(p_.shadowColor, c); }
    double shadowOpacity() const { return p_.shadowOpacity; }
    void setShadowOpacity(double o) { assign(p_.shadowOpacity, o); }
    double shadowRadius() const { return p_.shadowRadius; }
    void setShadowRadius(double r) { assign(p_.shadowRadius, r); }
    gfx::Size shadowOffset() const { return p_.shadowOffset; }
    void setShadowOffset(gfx::Size s) { assign(p_.shadowOffset, s); }
    const std::optional<gfx::Path>& shadowPath() const { return p_.shadowPath; }
    void setShadowPath(std::optional<gfx::Path> path) { assign(p_.shadowPath, std::move(path)); }
    // A layer whose alpha masks this layer (drawn in this layer's bounds space). Not a sublayer.
    const LayerRef& mask() const { return mask_; }
    // A mask that would draw this layer inside itself (the layer, an ancestor, or a mask chain
    // leading back here) is refused.
    void setMask(LayerRef mask);
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    // ---- Contents
    const gfx::ImageRef& contents() const { return p_.contents; }
    void setContents(gfx::ImageRef image) { assign(p_.contents, std::move(image)); }
    // The part of the contents shown, in unit coordinates of the image (y from the image's
    // bottom, as on macOS; a one-row sprite strip is unaffected).
    gfx::Rect contentsRect() const { return p_.contentsRect; }
    void setContentsRect(const gfx::Rect& r) { assign(p_.contentsRect, r); }
    double contentsScale() const { return p_.contentsScale; }
    void setContentsScale(double s) { assign(p_.contentsScale, s); }
    ContentsGravity contentsGravity() const { return p_.contentsGravity; }
    void setContentsGravity(ContentsGravity g) { assign(p_.contentsGravity, g); }
    ContentsFilter minificationFilter() const { return p_.minificationFilter; }
    void setMinificationFilter(ContentsFilter f) { assign(p_.minificationFilter, f); }
    ContentsFilter magnificationFilter() const { return p_.magnificationFilter; }
    void setMagnificationFilter(ContentsFilter f) { assign(p_.magnificationFilter, f); }

    // A layer that draws its own content: the function draws into a context whose user space is
    // the layer's bounds (y up). The picture is kept until setNeedsDisplay().
    using DrawFunction = std::function<void(gfx::BitmapContext&, const Layer&)>;
    void setDrawFunction(DrawFunction draw);
    bool hasDrawFunction() const { return static_cast<bool>(draw_); }
    void setNeedsDisplay();
    bool needsDisplay() const { return needsDisplay_; }
    // The kept picture of the draw function, drawn now when missing or stale (at the given
    // device scale, or contentsScale when 0).
    gfx::ImageRef displayedContents(double scale = 0) const;

    // ---- Time
    double beginTime() const { return beginTime_; }
    void setBeginTime(double t) { assign(beginTime_, t); }
    double timeOffset() const { return timeOffset_; }
    void setTimeOffset(double t) { assign(timeOffset_, t); }
    double speed() const { return speed_; }
    void setSpeed(double s) { assign(speed_, s); }
    // This layer's local time at a media time (through every ancestor's timing).
    double localTime(double mediaTime) const;
    // The local time now (the process clock).
    double currentTime() const;
    // The media time at which this layer's clock shows `localTime` (kForever when an ancestor
    // or the layer itself is stopped, speed 0).
    double mediaTimeFor(double localTime) const;
    // Converts a time from `from`'s local time into `to`'s (nullptr: media time).
    static double convertTime(double t, const Layer* from, const Layer* to);

    // ---- Tree
    LayerRef superlayer() const { return superlayer_.lock(); }
    const std::vector<LayerRef>& sublayers() const { return sublayers_; }
    // Adding a layer that has a superlayer moves it. Adding a layer to itself or to one of its
    // own descendants is refused (it would make a cycle).
    void addSublayer(const LayerRef& layer);
    void insertSublayer(const LayerRef& layer, std::size_t index);
    void insertSublayerBelow(const LayerRef& layer, const Layer* sibling);
    void insertSublayerAbove(const LayerRef& layer, const Layer* sibling);
    void replaceSublayer(const Layer* old, const LayerRef& with);
    void setSublayers(const std::vector<LayerRef>& layers);
    void removeFromSuperlayer();
    void removeAllSublayers();
    // The root of the tree this layer is in.
    const Layer* root() const;
    bool isDescendant(const Layer* ancestor) const;
    // Maps a point from this layer's bounds space into `to`'s (nullptr: the root's superlayer
    // space), using model values.
    gfx::Point convertPoint(gfx::Point p, const Layer* to) const;

    // ---- Animations
    // Adds a copy under `key`, replacing the animation under that key. An animation whose begin
    // time is 0 starts at the layer's current local time.
    void add(const Animation& animation, const std::string& key);
    void removeAnimation(const std::string& key);
    void removeAllAnimations();
    std::vector<std::string> animationKeys() const;
    std::shared_ptr<const Animation> animation(const std::string& key) const;
    bool hasAnimations() const { return !animations_.empty(); }
    const std::vector<std::pair<std::string, std::shared_ptr<const Animation>>>& animations()
        const {
        return animations_;
    }

    // ---- Key paths ("position.x", "transform.rotation.z" ...)
    virtual std::optional<AnimatedValue> value(std::string_view keyPath) const;
    // Sets a property by key path; false for an unknown key path or a value of the wrong kind.
    virtual bool setValue(std::string_view keyPath, const AnimatedValue& v);

    // ---- The caller's own values
    void setKeyedValue(const std::string& key, KeyedValue v);
    const KeyedValue* keyedValue(std::string_view key) const;
    void removeKeyedValue(std::string_view key);
    std::optional<double> number(std::string_view key) const;
    std::optional<std::string> string(std::string_view key) const;
    std::optional<bool> boolean(std::string_view key) const;

    // ---- Presentation
    // A copy with every animation applied at the current time (no sublayers).
    LayerRef presentation() const;
    // The same at a given local time of this layer.
    LayerRef presentationAt(double localTime) const;
    // Applies this layer's animations, in the order they were added, to `target` (a copy).
    void applyAnimations(Layer& target, double localTime) const;
    // The earliest local time ≥ `localTime` at which an animation of this layer changes the
    // picture (kForever: never). Subclasses with their own motion (emitters) extend it.
    virtual double nextChange(double localTime) const;

    // ---- Drawing hooks for the renderer
    // Draws what the layer kind adds between the contents and the sublayers, in the layer's
    // bounds space. `localTime` is the layer's time (emitters use it).
    virtual void drawContent(gfx::BitmapContext& context, double localTime) const;
    // Whether drawContent draws anything (more than one part needs a group for opacity).
    virtual bool drawsContent() const { return false; }
    // Where the layer's own drawing may reach in its bounds space; the null rectangle when it is
    // not known (emitters), so the renderer never skips it as off-screen.
    virtual gfx::Rect visualBounds() const { return p_.bounds.standardized(); }
    // Counts up on every change of a property or of the animations.
    std::uint64_t version() const { return version_; }
    // Counts up whenever sublayers are added, moved or removed.
    std::uint64_t treeVersion() const { return treeVersion_; }
    // A presentation copy of the right kind.
    virtual LayerRef clone() const;
    // Whether two presentations of this layer draw the same picture (the renderer's change
    // tracking compares a layer's presentation with the one of the previous frame).
    virtual bool looksSame(const Layer& other) const;

  protected:
    void touch();
    // Setting a property to the value it holds is no change: the version stays, so owners that
    // set their whole look every frame (a sprite at rest) leave nothing to redraw.
    template <class T, class V>
    void assign(T& field, V&& value) {
        if constexpr (std::equality_comparable_with<const T&, const std::remove_cvref_t<V>&>) {
            if (field == value) return;
        }
        field = std::forward<V>(value);
        touch();
    }
    // Called on a layer when it joined a tree (emitters note when they start).
    virtual void didMoveToSuperlayer() {}

  private:
    void detachFromSuperlayer();
    bool canAdopt(const Layer* layer) const;

    LayerProperties p_;
    LayerRef mask_;
    std::string name_;
    double beginTime_ = 0;
    double timeOffset_ = 0;
    double speed_ = 1;
    std::weak_ptr<Layer> superlayer_;
    std::vector<LayerRef> sublayers_;
    std::vector<std::pair<std::string, std::shared_ptr<const Animation>>> animations_;
    std::vector<std::pair<std::string, KeyedValue>> keyed_;
    DrawFunction draw_;
    // Drawing fills a cache; the flag lives beside it.
    mutable bool needsDisplay_ = false;
    mutable gfx::ImageRef displayed_;
    mutable double displayedScale_ = 0;
    mutable gfx::Size displayedSize_;
    std::uint64_t version_ = 0;
    std::uint64_t treeVersion_ = 0;
};

}  // namespace layers
