// Host: puts a view tree on screen. It keeps the nodes, runs one update pass per main-loop turn
// that has work (evaluate what changed and reconcile children by identity, lay out from the
// proposed size, resolve preferences, redraw the damaged part of its picture, then run queued
// onAppear actions), routes mouse and key events, and answers accessibility. Its picture is
// one layer (contentLayer) for a window or popover; render() draws it off screen. While
// nothing changes it schedules nothing. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/RunLoop.h"
#include "platform/layers/Layer.h"
#include "platform/views/Node.h"
#include "platform/views/TextEngine.h"
#include "platform/views/TextLayout.h"

namespace views {

class Reconciler;

// A symbol image asked of the window system: the symbol `name` for text of `pointSize` and
// `weight`, drawn at `scale` pixels per point.
struct SymbolRequest {
    std::string name;
    double pointSize = 13;
    text::Weight weight = text::Weight::Regular;
    double scale = 2;
    friend auto operator<=>(const SymbolRequest&, const SymbolRequest&) = default;
};
// A symbol drawn as a template: only its alpha counts, views paint it with their style.
struct SymbolPicture {
    gfx::ImageRef image;
    Size size;  // points
};

// What the host needs from the window system; the desk adapter fills it, tests fake it.
struct HostServices {
    std::function<std::optional<std::string>()> pasteboardString;
    // Shows a menu with its top-left at `location` (host view space).
    std::function<void(std::vector<MenuEntry>, Point location)> popUpMenu;
    // Draws a symbol image; none for a name the system does not have. A host without it (an
    // off-screen one can take deskServices()'s) shows no symbols.
    std::function<std::optional<SymbolPicture>(const SymbolRequest&)> symbolImage;
};

struct HostOptions {
    Environment environment;
    std::shared_ptr<const TextEngine> textEngine = TextEngine::system();
    HostServices services;
    // Where the host sits in its window (view space of the window's content, y down), for
    // hosted views' window conversions.
    Point originInWindow;
};

class Host {
  public:
    Host(View root, HostOptions options = {});
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    void setRoot(View root);
    void setEnvironment(Environment env);
    const Environment& environment() const { return options_.environment; }

    // ---- Size
    // The root's size for an unspecified proposal, and for a zero proposal.
    Size idealSize();
    Size fittingSize();
    // The size for a proposal (e.g. a fixed width and an unspecified height).
    Size sizeThatFits(const Proposal& p);
    void setSize(Size size);
    Size size() const { return size_; }
    // Called after a pass in which the ideal size changed.
    std::function<void(Size)> onIdealSizeChange;

    // ---- Passes
    // Runs the pending pass now (tests and adapters; normally it runs on the main queue).
    void update();
    bool needsUpdate() const { return scheduled_ || treeDirty_ || layoutDirty_; }
    int passCount() const { return passes_; }
    // Whether a body is being evaluated now (writes then are errors).
    bool evaluating() const { return evaluating_ > 0; }

    // ---- Picture
    const layers::LayerRef& contentLayer() const { return layer_; }
    // A picture of the whole host at `scale` (0: the environment's display scale).
    gfx::ImageRef render(double scale = 0);
    // Redraws the whole picture in the next pass.
    void setNeedsDisplay();
    // Rectangles redrawn by the last pass (view space).
    const std::vector<Rect>& lastDamage() const { return lastDamage_; }
    // Whether the host is on screen; hidden hosts stop timelines and frames.
    void setVisible(bool visible);
    bool visible() const { return visible_; }

    // ---- Events (view space)
    // A Control-click is a right click.
    bool mouseDown(Point p, Modifiers m = 0);
    // Opens the context menu of the innermost view under `p` that has one; true when it did.
    bool rightMouseDown(Point p, Modifiers m = 0);
    void mouseDragged(Point p);
    void mouseUp(Point p);
    void mouseMoved(Point p);
    void mouseExited();
    bool scrollWheel(Point p, double deltaY);
    bool keyDown(const KeyPress& key);
    // The tooltip shown now (the innermost non-empty help under the pointer after it rested for
    // 1 s), and where
    // the pointer rested. A move, a click or the pointer leaving hides it.
    const std::optional<std::string>& tooltip() const { return tooltip_; }
    Point tooltipLocation() const { return tooltipAt_; }
    // Called when the tooltip appears or goes (the adapter shows it on screen).
    std::function<void()> onTooltipChange;

    // ---- Focus
    const Node* focusedNode() const { return focused_; }
    void focus(const Node* node);

    // ---- Inspection
    AxElement accessibility();
    const Node* root() const { return root_.get(); }
    // The frame of the node with `.id(value)` or `.accessibilityIdentifier(value)`.
    std::optional<Rect> frameOf(const std::string& id) const;
    std::string dump() const;
    // Live nodes in the tree (views, modifiers and components).
    std::size_t nodeCount() const;

    // ---- For elements
    const TextEngine& textEngine() const { return *options_.textEngine; }
    const HostServices& services() const { return options_.services; }
    // A symbol picture through the services, kept for later passes; nullptr when there is none
    // (an unknown name is logged once).
    const SymbolPicture* symbol(const SymbolRequest& request);
    // Sizes of inline symbols for text laid out at a display scale.
    SymbolSizer symbolSizer(double scale);
    Point originInWindow() const { return options_.originInWindow; }
    double time() const;
    void scheduleUpdate();
    void nodeNeedsEvaluation(Node& node);
    void nodeLayoutChanged();
    // The proposal whose answer onIdealSizeChange reports (unspecified by default).
    void setIdealProposal(Proposal p) { idealProposal_ = p; }
    void queueAfterPass(std::function<void()> fn) { afterPass_.push_back(std::move(fn)); }
    // Sets a late child list (geometry readers, preference overlays) and evaluates it now.
    void setLateChildren(Node& node, std::vector<View> views);
    void nodeRemoved(Node& node);
    void requestFrame(double mediaTime);
    // A frame wanted no sooner than `earliest` and no later than `latest` (an animation that
    // accepts a slower rate): requests whose spans overlap share one frame, at the latest of
    // their earliest times, so that animations at the same modest rate are drawn together
    // instead of each in a pass of its own.
    void requestFrame(double earliest, double latest);
    // The node's drawing changed outside a pass (a hosted view's layers): redraws it in the next
    // pass, which this schedules.
    void nodeNeedsDisplay(Node& node);
    // The animation of the pass running now (withAnimation around the writes that caused it).
    const std::optional<Animation>& animationInPass() const { return passAnimation_; }
    bool isPressed(const Node* node) const { return pressed_ == node && pressInside_; }
    // Marks everything for redraw (appearance change, hosted frames).
    void damage(const Rect& r);

  private:
    friend class Reconciler;
    void runPass();
    void evaluateTree();
    void layoutTree();
    void paint();
    void collectDamage(Node& node);
    void finishMotion();
    void frameTick();
    void ensureRoot();
    const Node* gestureOwner(const std::vector<const Node*>& path) const;
    void updateHover(Point p);
    bool handleFocusedKey(const KeyPress& key);
    bool handleShortcut(const KeyPress& key);
    void moveFocus(bool backwards);
    void setTooltip(std::optional<std::string> text);
    void focusChain(const Node* node, bool focused);

    HostOptions options_;
    View rootView_;
    std::unique_ptr<Node> root_;
    Size size_{0, 0};
    bool sizeSet_ = false;
    std::optional<Size> lastIdeal_;
    Proposal idealProposal_;
    double nextFrame_ = kInfinity;
    double frameDeadline_ = kInfinity;  // the latest time every request of the pass accepts
    double scheduledFrame_ = kInfinity;
    layers::LayerRef layer_;
    std::unique_ptr<gfx::BitmapContext> backing_;
    std::vector<Rect> damage_;
    std::vector<Rect> lastDamage_;
    bool fullDamage_ = true;
    bool scheduled_ = false;
    bool treeDirty_ = true;
    bool layoutDirty_ = true;
    bool visible_ = true;
    int evaluating_ = 0;
    bool inPass_ = false;
    int passes_ = 0;
    std::optional<Animation> passAnimation_;
    std::vector<std::function<void()>> afterPass_;
    base::TimerHandle frameTimer_;
    base::TimerHandle tooltipTimer_;
    std::optional<std::string> tooltip_;
    Point tooltipAt_;
    std::map<SymbolRequest, std::optional<SymbolPicture>> symbols_;
    const Node* pressed_ = nullptr;
    bool pressInside_ = false;
    Point pressStart_;
    bool dragging_ = false;
    std::vector<const Node*> hovered_;
    const Node* focused_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace views
