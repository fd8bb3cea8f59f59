// Status items: the application's entries in the right part of the menu bar. Each has a button
// (an image, usually a template the desktop tints to the menu-bar text colour, and an action)
// and may have a menu attached, which a click then opens instead of the action. The desktop
// places items right to left from the clock and stores a placed item's position in the user
// defaults under "NSStatusItem Preferred Position " + its autosave name.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/desk/Event.h"
#include "platform/desk/Geometry.h"
#include "platform/desk/Menu.h"
#include "platform/gfx/Image.h"

namespace desk {

class Window;
class StatusItem;

inline constexpr double kVariableStatusItemLength = -1;
inline constexpr double kSquareStatusItemLength = -2;

// Appearance names the desktop reports for buttons and the application.
inline constexpr const char* kAppearanceAqua = "NSAppearanceNameAqua";
inline constexpr const char* kAppearanceDarkAqua = "NSAppearanceNameDarkAqua";
inline constexpr const char* kAppearanceVibrantLight = "NSAppearanceNameVibrantLight";
inline constexpr const char* kAppearanceVibrantDark = "NSAppearanceNameVibrantDark";

class StatusButton {
  public:
    explicit StatusButton(StatusItem& item) : item_(item) {}

    // An image drawn in points of `pointSize`; a template image is tinted by the desktop.
    void setImage(gfx::ImageRef image, Size pointSize, bool isTemplate);
    const gfx::ImageRef& image() const { return image_; }
    Size imageSize() const { return imageSize_; }
    bool imageIsTemplate() const { return template_; }

    void setAccessibilityLabel(std::string label) { label_ = std::move(label); }
    const std::string& accessibilityLabel() const { return label_; }
    void setToolTip(std::string tip) { toolTip_ = std::move(tip); }
    const std::string& toolTip() const { return toolTip_; }
    // Drawn dimmed, as a control that does nothing.
    void setAppearsDisabled(bool disabled) { appearsDisabled_ = disabled; }
    bool appearsDisabled() const { return appearsDisabled_; }

    // The action, run on mouse up of the buttons in `sendActionOn` (default: left mouse up);
    // desk::currentEvent() tells which click it was.
    void setAction(std::function<void()> action) { action_ = std::move(action); }
    void setSendActionOn(EventMask mask) { sendOn_ = mask; }
    EventMask sendActionOn() const { return sendOn_; }

    // Clicks the button: opens the attached menu if there is one, else runs the action.
    void performClick();

    // The window that holds the button (the item's strip in the menu bar); null while the
    // item is not placed.
    Window* window() const;
    // The button's bounds in its window.
    Rect bounds() const;

    // The appearance the desktop gives the button (one of the names above), and a callback for
    // its changes (the menu bar turning light or dark).
    const std::string& effectiveAppearance() const { return appearance_; }
    void setAppearanceHandler(std::function<void()> fn) { onAppearance_ = std::move(fn); }

    // Desktop side.
    void deliverClick(const Event& mouseUp);
    void setEffectiveAppearance(std::string name);

  private:
    StatusItem& item_;
    gfx::ImageRef image_;
    Size imageSize_;
    bool template_ = false;
    std::string label_;
    std::string toolTip_;
    bool appearsDisabled_ = false;
    std::function<void()> action_;
    EventMask sendOn_ = maskFor(EventType::LeftMouseUp);
    std::string appearance_ = kAppearanceVibrantLight;
    std::function<void()> onAppearance_;
};

class StatusItem {
  public:
    StatusItem(double length);
    ~StatusItem();
    StatusItem(const StatusItem&) = delete;
    StatusItem& operator=(const StatusItem&) = delete;

    double length() const { return length_; }
    void setLength(double length);
    const std::string& autosaveName() const { return autosaveName_; }
    void setAutosaveName(std::string name);
    bool isVisible() const { return visible_; }
    void setVisible(bool visible);
    StatusButton* button() { return &button_; }
    const StatusButton* button() const { return &button_; }

    void setMenu(std::shared_ptr<Menu> menu) { menu_ = std::move(menu); }
    const std::shared_ptr<Menu>& menu() const { return menu_; }

    // The width the item takes in the menu bar: its length, or for a variable length the
    // image's width plus the button's margins.
    double placedWidth() const;

    // Desktop side: the strip window the desktop made for the item.
    Window* window() const { return window_.get(); }
    void setWindow(std::unique_ptr<Window> window);

  private:
    void changed();

    double length_;
    std::string autosaveName_;
    bool visible_ = true;
    StatusButton button_{*this};
    std::shared_ptr<Menu> menu_;
    std::unique_ptr<Window> window_;
};

// The system status bar.
class StatusBar {
  public:
    static StatusBar& system();
    // A new item; the desktop places it at once.
    std::shared_ptr<StatusItem> statusItem(double length);
    void removeStatusItem(const std::shared_ptr<StatusItem>& item);
    double thickness() const;
};

// The user-defaults key of an item's saved position.
std::string preferredPositionKey(const std::string& autosaveName);

}  // namespace desk
