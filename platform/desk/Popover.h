// Popovers: a content window anchored to a status item's button, with an arrow towards it.
// Transient popovers close when the user clicks outside them; application-defined ones stay
// until closed. Closing (by the user or by close()) posts kPopoverDidClose, then calls the
// did-close callback.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/desk/Geometry.h"

namespace layers {
class Layer;
}

namespace desk {

// Posted on base::NotificationCenter::shared() each time a popover closes (by the user or by
// close()), after its window went and before its did-close callback runs.
inline constexpr const char* kPopoverDidClose = "NSPopoverDidCloseNotification";
// Posted there each time a popover is about to show, before its window is placed.
inline constexpr const char* kPopoverWillShow = "NSPopoverWillShowNotification";

class StatusButton;
class Window;

enum class PopoverBehavior { ApplicationDefined = 0, Transient = 1, Semitransient = 2 };
enum class RectEdge { MinX = 0, MinY = 1, MaxX = 2, MaxY = 3 };

class Popover {
  public:
    Popover();
    ~Popover();
    Popover(const Popover&) = delete;
    Popover& operator=(const Popover&) = delete;

    PopoverBehavior behavior() const { return behavior_; }
    void setBehavior(PopoverBehavior behavior) { behavior_ = behavior; }
    bool animates() const { return animates_; }
    void setAnimates(bool animates) { animates_ = animates; }
    // An appearance name (see StatusItem.h); empty means the application's. The popover's
    // backdrop follows it, and the handler hears each change (a host recolours its content).
    const std::optional<std::string>& appearance() const { return appearance_; }
    void setAppearance(std::optional<std::string> name);
    void setAppearanceHandler(std::function<void()> fn) { onAppearance_ = std::move(fn); }
    // Whether it shows dark: its own appearance, else the application's.
    bool drawsDark() const;

    // The content: a layer tree of `contentSize` points (a hosted view puts its tree here).
    Size contentSize() const { return contentSize_; }
    void setContentSize(Size size);
    void setContentLayer(std::shared_ptr<layers::Layer> layer);

    // Shows the popover next to `rect` (button coordinates), on the side of `edge`.
    void show(Rect rect, const StatusButton& button, RectEdge edge);
    bool isShown() const;
    // Closes at once; performClose asks as a click outside would. Both call the callback.
    void close();
    void performClose();
    void setDidCloseHandler(std::function<void()> fn) { onClose_ = std::move(fn); }

    // The window that shows the content (exists from construction, visible while shown).
    Window* contentWindow() const { return window_.get(); }
    // The window of the button it was last shown at (a click there is not outside it).
    const Window* anchorWindow() const { return anchor_; }

  private:
    PopoverBehavior behavior_ = PopoverBehavior::ApplicationDefined;
    bool animates_ = true;
    std::optional<std::string> appearance_;
    Size contentSize_{320, 400};
    std::unique_ptr<Window> window_;
    const Window* anchor_ = nullptr;
    std::function<void()> onClose_;
    std::function<void()> onAppearance_;

    void applyBackdrop();
};

}  // namespace desk
