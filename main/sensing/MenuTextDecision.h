// The menu-text colour decision: whether the system's menu-bar text is light (over a dark menu
// bar) or dark, which the bar needs to draw behind it. It weighs the look of our status item's
// button (the system restyles it with the menu bar), the system appearance, the notch and, on
// macOS 26 and later, the brightness of the wallpaper under the menu bar; in automatic mode it
// remembers its answer under "menuTextAutoLast" and holds that for the first 1.5 s after
// launch. The results go to BarModel::lightText, lightTextLeft and menuTextUnreadable.
//
// Owned by the application delegate, which runs update() at launch, when the button's look
// changes (AppearanceProbe), every 3 s, when the user changes the setting, and when a
// wallpaper measurement finishes. Main thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "main/model/BarModel.h"
#include "main/sensing/MenuTextGuess.h"
#include "platform/desk/StatusItem.h"

namespace tessaline {

// Follows the look of a status item's button and calls `onChange` whenever it changes.
class AppearanceProbe {
  public:
    std::function<void()> onChange;
    void attach(desk::StatusButton& button);
};

// What the decision looks at, gathered on the main thread.
struct MenuTextFacts {
    std::optional<std::string> buttonMatch;  // the button's appearance name, when one of four
    bool buttonOnScreen = false;
    std::string simulation;  // " [sim <look>]" while DevSim::menuButton is set
    bool systemDark = false;
    bool notch = false;
    bool macOS26 = false;
    bool reduceTransparency = false;
    std::optional<WallpaperLuma> wallpaper;
    bool stripCached = false;
    bool stripValid = false;  // the cached strip holds 32 values
    std::optional<std::string> stripStyle;
};

// The decision before the user's setting and the launch hold apply.
struct MenuTextAnswer {
    bool light = false;
    std::optional<bool> left;
    std::string reason;
    std::string wallpaperText = "not read yet";
    bool unreadable = false;
};

// Light text (true), dark text (false) or undecided for a wallpaper luminance: exact values
// decide outside 0.42…0.58, approximate ones only outside 0.28…0.72.
std::optional<bool> classifyLuma(double luma, bool exact);

// The decision proper; `lastButtonLight` is the button's last on-screen answer (updated).
MenuTextAnswer decideMenuText(const MenuTextFacts& facts, std::optional<bool>& lastButtonLight);

class MenuTextDecision {
  public:
    static constexpr double kLaunchHold = 1.5;
    static constexpr double kRecheckAfter = 1.6;
    static constexpr const char* kAutoLastKey = "menuTextAutoLast";

    // `start` is when the launch hold begins (the delegate's creation).
    MenuTextDecision(BarModel& model, double start);
    ~MenuTextDecision();
    MenuTextDecision(const MenuTextDecision&) = delete;
    MenuTextDecision& operator=(const MenuTextDecision&) = delete;

    // The status item whose button is judged (none: the decision does nothing).
    void setStatusItem(const desk::StatusItem* item) { item_ = item; }

    // The whole decision.
    void update();

    const std::string& appearanceLine() const { return appearanceLine_; }
    std::optional<bool> lastButtonLight() const { return lastButtonLight_; }

  private:
    MenuTextFacts gatherFacts();
    void applySetting(MenuTextAnswer& answer);
    std::string logLine(const MenuTextFacts& facts, const MenuTextAnswer& answer) const;

    BarModel& model_;
    const desk::StatusItem* item_ = nullptr;
    std::string appearanceLine_;
    std::optional<bool> lastButtonLight_;
    double appearanceStart_;
    bool appearanceRecheck_ = false;
    std::shared_ptr<MenuTextDecision*> self_;  // cleared at destruction: callbacks check it
};

}  // namespace tessaline
