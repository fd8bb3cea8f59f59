// Windows and panels of the application. A window is a frame at a level with a layer tree
// (its content); the desktop composites every visible window by level, decides what is
// covered (occlusion) and routes mouse events to the window under the pointer unless the
// window ignores them (click-through), and the keys the user types to the key window. The
// application owns its windows; destroying one takes it off the desktop.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Result.h"
#include "platform/desk/Event.h"
#include "platform/desk/Geometry.h"

namespace layers {
class Layer;
}

namespace desk {

// Window levels (integers; higher is in front).
namespace level {
inline constexpr int kNormal = 0;
inline constexpr int kFloating = 3;
inline constexpr int kMainMenu = 24;
inline constexpr int kStatus = 25;
inline constexpr int kPopUpMenu = 101;
}  // namespace level

using StyleMask = std::uint64_t;
inline constexpr StyleMask kStyleBorderless = 0;
inline constexpr StyleMask kStyleTitled = 1u << 0;
inline constexpr StyleMask kStyleClosable = 1u << 1;
inline constexpr StyleMask kStyleMiniaturizable = 1u << 2;
inline constexpr StyleMask kStyleResizable = 1u << 3;
inline constexpr StyleMask kStyleNonactivatingPanel = 1u << 7;
// The content runs under the title bar (the desktop draws no title bar of its own anyway).
inline constexpr StyleMask kStyleFullSizeContentView = 1u << 15;

using CollectionBehavior = std::uint64_t;
inline constexpr CollectionBehavior kCanJoinAllSpaces = 1u << 0;
inline constexpr CollectionBehavior kMoveToActiveSpace = 1u << 1;
inline constexpr CollectionBehavior kTransient = 1u << 3;
inline constexpr CollectionBehavior kStationary = 1u << 4;
inline constexpr CollectionBehavior kIgnoresCycle = 1u << 6;
inline constexpr CollectionBehavior kFullScreenNone = 1u << 9;

// How the window animates when it is ordered in and out.
enum class AnimationBehavior {
    Default = 0,
    None = 2,
    DocumentWindow = 3,
    UtilityWindow = 4,
    AlertPanel = 5
};

// A rectangle of a window's content that reports the pointer entering, leaving and moving.
struct TrackingArea {
    Rect rect;  // window coordinates
    std::function<void(const Event&)> handler;
    bool inside = false;
};

class Window {
  public:
    explicit Window(Rect frame, StyleMask style = kStyleBorderless);
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    std::int64_t windowNumber() const { return number_; }
    // The application's windows that exist now, oldest first (shown or not). Main thread.
    static const std::vector<Window*>& all();

    Rect frame() const { return frame_; }
    // Sets the frame exactly as asked; the desktop never constrains it to a screen.
    void setFrame(Rect frame, bool display = true);
    int level() const { return level_; }
    void setLevel(int level);

    // The smallest size the user can resize the window to (no limit by default).
    Size minSize() const { return minSize_; }
    void setMinSize(Size size) { minSize_ = size; }
    // What a user's resize to `proposed` gives: no smaller than the minimum size, the top-left
    // corner kept where the resize would have put it.
    Rect constrainedResize(Rect proposed) const;
    // A resize by the user (the desktop's resize grip): the constrained frame.
    void resizeByUser(Rect proposed) { setFrame(constrainedResize(proposed)); }
    // One step of the user's drag of the resize grip: the constrained frame, not stored yet;
    // the drag's end stores it once (endDragResize) rather than at every step.
    void dragResize(Rect proposed) { placeFrame(constrainedResize(proposed)); }
    void endDragResize() const { saveFrame(); }

    // Frame autosave. Naming the window takes the frame stored under that name by an earlier
    // run (held to the minimum size); from then on every change of the frame is stored, as
    // "x y width height" under "NSWindow Frame <name>" in the standard user defaults. A stored
    // value that is no such frame is an error and the window keeps its frame (the next change
    // overwrites the value). An empty name stops the saving.
    base::Status setFrameAutosaveName(std::string name);
    const std::string& frameAutosaveName() const { return autosaveName_; }
    static std::string frameDefaultsKey(const std::string& name) { return "NSWindow Frame " + name; }
    // The frame a stored value describes: four finite numbers, the size positive.
    static base::Result<Rect> parseSavedFrame(const std::string& text);
    StyleMask styleMask() const { return style_; }
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool opaque);
    Color backgroundColor() const { return background_; }
    void setBackgroundColor(Color color);
    bool hasShadow() const { return shadow_; }
    void setHasShadow(bool shadow);
    bool ignoresMouseEvents() const { return ignoresMouse_; }
    void setIgnoresMouseEvents(bool ignores);
    CollectionBehavior collectionBehavior() const { return collection_; }
    void setCollectionBehavior(CollectionBehavior behavior);
    double alphaValue() const { return alpha_; }
    void setAlphaValue(double alpha);
    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    bool hidesOnDeactivate() const { return hidesOnDeactivate_; }
    void setHidesOnDeactivate(bool hides) { hidesOnDeactivate_ = hides; }
    bool canHide() const { return canHide_; }
    void setCanHide(bool can) { canHide_ = can; }
    AnimationBehavior animationBehavior() const { return animation_; }
    void setAnimationBehavior(AnimationBehavior behavior) { animation_ = behavior; }

    // Key and main status: panels over the menu bar refuse both so they never take focus.
    virtual bool canBecomeKeyWindow() const { return (style_ & kStyleNonactivatingPanel) == 0; }
    virtual bool canBecomeMainWindow() const { return canBecomeKeyWindow(); }
    // Whether a click on an inactive application's window acts as a normal click.
    bool acceptsFirstMouse() const { return acceptsFirstMouse_; }
    void setAcceptsFirstMouse(bool accepts) { acceptsFirstMouse_ = accepts; }

    void orderFront();
    void orderFrontRegardless();
    void makeKeyAndOrderFront();
    void orderOut();
    // Takes the window off the desktop for good (it may be shown again by orderFront).
    void close();
    bool isVisible() const { return visible_; }

    // Whether any part of the window can be seen (the desktop's occlusion state).
    bool occlusionVisible() const { return occlusionVisible_; }
    // Whether a desktop has told the window its occlusion state yet (a backend without one
    // never does).
    bool occlusionKnown() const { return occlusionKnown_; }
    // Called on the main thread whenever the occlusion state changes, and when it is first
    // told.
    void setOcclusionHandler(std::function<void()> fn) { onOcclusion_ = std::move(fn); }

    // The content: a layer tree rendered at the desktop's current media time.
    const std::shared_ptr<layers::Layer>& rootLayer() const { return root_; }
    void setRootLayer(std::shared_ptr<layers::Layer> root);

    // The key window: at most one of the application's windows takes the keys typed while it
    // is visible. A window that can become key does when the user clicks it or when asked;
    // ordering it out, closing it or a click in another application ends that.
    void makeKeyWindow();
    void resignKeyWindow();
    bool isKeyWindow() const;
    // Key events typed while this window is key (its first responder: hosted views set it).
    void setKeyHandler(std::function<void(const Event&)> fn) { onKey_ = std::move(fn); }

    // Mouse and wheel events aimed at this window (locations in window coordinates).
    void setMouseHandler(std::function<void(const Event&)> fn) { onMouse_ = std::move(fn); }
    void addTrackingArea(TrackingArea area);
    void removeAllTrackingAreas() { tracking_.clear(); }
    const std::vector<TrackingArea>& trackingAreas() const { return tracking_; }

    Point convertFromScreen(Point p) const { return {p.x - frame_.minX(), p.y - frame_.minY()}; }
    Point convertToScreen(Point p) const { return {p.x + frame_.minX(), p.y + frame_.minY()}; }

    // Desktop side: deliver events and state.
    void deliverMouse(const Event& event);
    // A key event for the key window; false when the window is not key or has no handler.
    bool deliverKey(const Event& event);
    void setOcclusionVisible(bool visible);

  private:
    void changed();
    void saveFrame() const;
    // Takes `frame` and tells the backend; false when it is the frame already.
    bool placeFrame(Rect frame);

    std::int64_t number_ = 0;
    Size minSize_{0, 0};
    std::string autosaveName_;
    Rect frame_;
    StyleMask style_;
    int level_ = level::kNormal;
    bool opaque_ = true;
    Color background_ = Color::white();
    bool shadow_ = true;
    bool ignoresMouse_ = false;
    CollectionBehavior collection_ = 0;
    double alpha_ = 1;
    std::string title_;
    bool hidesOnDeactivate_ = false;
    bool canHide_ = true;
    AnimationBehavior animation_ = AnimationBehavior::Default;
    bool acceptsFirstMouse_ = false;
    bool visible_ = false;
    bool occlusionVisible_ = false;
    bool occlusionKnown_ = false;
    std::function<void()> onOcclusion_;
    std::shared_ptr<layers::Layer> root_;
    std::function<void(const Event&)> onMouse_;
    std::function<void(const Event&)> onKey_;
    std::vector<TrackingArea> tracking_;
};

// The application's key window, or nullptr.
Window* keyWindow();

// A panel: a window that can be non-activating (style kStyleNonactivatingPanel).
class Panel : public Window {
  public:
    using Window::Window;
};

}  // namespace desk
