// MenuWatch: notices the moments the free stretch of the menu bar may change (another
// application takes the menu bar, the owner opens or switches windows, this application hides
// or shows status icons) and tells its owner, the application delegate, through `onChange`
// with a short reason, so the zones are measured again at once instead of at the next 2 s
// tick. Main thread; only the accessibility observer is made on the zones queue.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/base/NotificationCenter.h"
#include "platform/desk/Accessibility.h"
#include "platform/desk/Workspace.h"

namespace tessaline {

class MenuWatch {
  public:
    // Posted by the icon hider after it hid or showed status icons.
    static constexpr const char* kIconsChanged = "tessaline.iconsChanged";
    // Window events closer together than this are dropped.
    static constexpr double kWindowEventGap = 0.2;

    MenuWatch();
    ~MenuWatch();
    MenuWatch(const MenuWatch&) = delete;
    MenuWatch& operator=(const MenuWatch&) = delete;

    // Assigned by the owner before start(); receives the reason.
    std::function<void(const std::string& reason)> onChange;

    // Once, after the first zone measurement: follows the menu bar's owner and the icons,
    // and reports the current owner.
    void start();
    // Accessibility trust changed: the window observer is made again for the current owner.
    void accessChanged();

    // Developer tool: "?" logs the running applications; another bundle identifier brings
    // that application to the front (launching it only with `launch`).
    static void devActivate(const std::string& bundleIdentifier, bool launch);

    // The process whose windows are watched (or were last considered), and whether an
    // observer is attached.
    std::int32_t axPID() const { return axPID_; }
    bool watchingWindows() const { return axObserver_ != nullptr; }

  private:
    void ownerChanged();
    void watchWindows(const std::optional<desk::RunningApplication>& app);
    void dropObserver();
    void attach(std::int32_t pid, std::shared_ptr<desk::ax::Observer> observer);
    void windowEvent(const std::string& notification);

    base::ObserverToken kvo_;
    base::ObserverToken iconsObs_;
    std::shared_ptr<desk::ax::Observer> axObserver_;
    std::int32_t axPID_ = 0;
    double lastWindowEvent_ = 0;
    std::int32_t lastOwner_ = -1;           // 0: no owner
    std::shared_ptr<MenuWatch*> self_;      // cleared at destruction: callbacks check it
};

}  // namespace tessaline
