#include "platform/desk/Popover.h"

#include "platform/base/NotificationCenter.h"
#include "platform/desk/Backdrop.h"
#include "platform/desk/Backend.h"
#include "platform/desk/StatusItem.h"
#include "platform/desk/Window.h"
#include "platform/desk/Workspace.h"

namespace desk {

namespace {
// The arrow between the button and the content.
constexpr double kArrowHeight = 10;

// A popover's window never activates the application but takes the keys while shown, so a
// text field in it can be typed into.
class PopoverWindow final : public Window {
  public:
    using Window::Window;
    bool canBecomeKeyWindow() const override { return true; }
    bool canBecomeMainWindow() const override { return false; }
};
}  // namespace

Popover::Popover()
    : window_(std::make_unique<PopoverWindow>(Rect{0, 0, contentSize_.width, contentSize_.height},
                                              kStyleNonactivatingPanel)) {
    window_->setLevel(level::kPopUpMenu);
    window_->setTitle("Popover");
    window_->setOpaque(false);
    applyBackdrop();
}

Popover::~Popover() {
    if (isShown()) backend().popoverClosed(*this);
}

void Popover::setAppearance(std::optional<std::string> name) {
    if (name == appearance_) return;
    appearance_ = std::move(name);
    applyBackdrop();
    if (onAppearance_) onAppearance_();
}

bool Popover::drawsDark() const {
    if (!appearance_) return effectiveAppearanceIsDark();
    return *appearance_ == kAppearanceDarkAqua || *appearance_ == kAppearanceVibrantDark;
}

void Popover::applyBackdrop() {
    window_->setBackgroundColor(appearanceBackdrop(drawsDark()));
}

void Popover::setContentSize(Size size) {
    contentSize_ = size;
    Rect f = window_->frame();
    // Keep the top edge where it is: popovers grow downwards from their anchor.
    window_->setFrame({f.minX(), f.maxY() - size.height, size.width, size.height});
}

void Popover::setContentLayer(std::shared_ptr<layers::Layer> layer) {
    window_->setRootLayer(std::move(layer));
}

void Popover::show(Rect rect, const StatusButton& button, RectEdge edge) {
    base::NotificationCenter::shared().post(kPopoverWillShow);
    Rect anchor = rect;
    anchor_ = button.window();
    if (Window* w = button.window()) {
        anchor = rect.offsetBy(w->frame().minX(), w->frame().minY());
    }
    double x = anchor.midX() - contentSize_.width / 2;
    double y = anchor.minY() - kArrowHeight - contentSize_.height;
    if (edge == RectEdge::MaxY) y = anchor.maxY() + kArrowHeight;
    if (edge == RectEdge::MinX) {
        x = anchor.minX() - kArrowHeight - contentSize_.width;
        y = anchor.midY() - contentSize_.height / 2;
    }
    if (edge == RectEdge::MaxX) {
        x = anchor.maxX() + kArrowHeight;
        y = anchor.midY() - contentSize_.height / 2;
    }
    // A popover stays on its screen horizontally.
    for (auto& screen : screens()) {
        if (screen.frame.contains({anchor.midX(), anchor.midY()})) {
            x = std::min(std::max(x, screen.frame.minX() + 4),
                         screen.frame.maxX() - 4 - contentSize_.width);
        }
    }
    window_->setFrame({x, y, contentSize_.width, contentSize_.height});
    // Without an appearance of its own it takes the application's as it is now.
    if (!appearance_) {
        applyBackdrop();
        if (onAppearance_) onAppearance_();
    }
    window_->makeKeyAndOrderFront();
    backend().popoverShown(*this);
}

bool Popover::isShown() const {
    return window_->isVisible();
}

void Popover::close() {
    if (!isShown()) return;
    window_->orderOut();
    backend().popoverClosed(*this);
    base::NotificationCenter::shared().post(kPopoverDidClose);
    if (onClose_) {
        auto fn = onClose_;
        fn();
    }
}

void Popover::performClose() {
    close();
}

}  // namespace desk
