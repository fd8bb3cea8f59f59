/*
 * Keeps the state of menu-bar items and tells the backend when something that affects their
 * placement or drawing changes. The desktop side supplies the strip window through setWindow() and
 * sends clicks to deliverClick(), which performClick() also uses for a click made by the program.
 * The window is null until the item is placed, so position code here checks it.
 */
#include "platform/desk/StatusItem.h"

#include "platform/desk/Backend.h"
#include "platform/desk/Window.h"

namespace desk {

namespace {
// Space the button keeps on either side of its image.
constexpr double kButtonMargin = 4;
}  // namespace

std::string preferredPositionKey(const std::string& autosaveName) {
    return "NSStatusItem Preferred Position " + autosaveName;
}

void StatusButton::setImage(gfx::ImageRef image, Size pointSize, bool isTemplate) {
    image_ = std::move(image);
    imageSize_ = pointSize;
    template_ = isTemplate;
    backend().statusItemChanged(item_);
}

void StatusButton::performClick() {
    Event click;
    click.type = EventType::LeftMouseUp;
    if (Window* w = window()) {
        click.locationInScreen = w->convertToScreen({bounds().midX(), bounds().midY()});
        click.locationInWindow = {bounds().midX(), bounds().midY()};
        click.windowNumber = w->windowNumber();
    }
    deliverClick(click);
}

void StatusButton::deliverClick(const Event& mouseUp) {
    if (item_.menu()) {
        Point at = mouseUp.locationInScreen;
        // The menu opens at the strip's lower left corner wherever the click fell; the mouse
        // position serves only while there is no window.
        if (Window* w = window()) at = {w->frame().minX(), w->frame().minY()};
        backend().popUpMenu(item_.menu(), at);
        return;
    }
    if ((sendOn_ & maskFor(mouseUp.type)) == 0 || !action_) return;
    // Runs a copy, so an action that calls setAction() does not destroy the function being
    // executed.
    auto action = action_;
    routing::withCurrentEvent(mouseUp, [&] { action(); });
}

Window* StatusButton::window() const {
    return item_.window();
}

Rect StatusButton::bounds() const {
    Window* w = window();
    if (!w) return {};
    return {0, 0, w->frame().width(), w->frame().height()};
}

void StatusButton::setEffectiveAppearance(std::string name) {
    if (name == appearance_) return;
    appearance_ = std::move(name);
    if (onAppearance_) onAppearance_();
}

StatusItem::StatusItem(double length) : length_(length) {}

StatusItem::~StatusItem() {
    backend().statusItemRemoved(*this);
}

void StatusItem::changed() {
    backend().statusItemChanged(*this);
}

void StatusItem::setLength(double length) {
    length_ = length;
    changed();
}

void StatusItem::setAutosaveName(std::string name) {
    autosaveName_ = std::move(name);
    changed();
}

void StatusItem::setVisible(bool visible) {
    visible_ = visible;
    changed();
}

double StatusItem::placedWidth() const {
    // Zero and positive lengths are taken as they are; a negative one other than the square
    // constant counts as variable.
    if (length_ >= 0) return length_;
    if (length_ == kSquareStatusItemLength) return backend().statusBarThickness();
    double image = button_.imageSize().width;
    // An 18-point image gives 18 + 8 + 4 = 30 points; without an image the width is 22.
    return image > 0 ? image + 2 * kButtonMargin + 4 : 22;
}

void StatusItem::setWindow(std::unique_ptr<Window> window) {
    window_ = std::move(window);
}

StatusBar& StatusBar::system() {
    static StatusBar bar;
    return bar;
}

std::shared_ptr<StatusItem> StatusBar::statusItem(double length) {
    auto item = std::make_shared<StatusItem>(length);
    backend().statusItemAdded(*item);
    return item;
}

void StatusBar::removeStatusItem(const std::shared_ptr<StatusItem>& item) {
    // The item itself lives on while the caller holds it, and its destructor reports the removal
    // to the backend again.
    if (item) backend().statusItemRemoved(*item);
}

double StatusBar::thickness() const {
    return backend().statusBarThickness();
}

}  // namespace desk
