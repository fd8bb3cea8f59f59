// PanelNotice: a small rounded card that says why the bar is not doing what the user expects and,
// where something can help, offers one button that does it; the whole interface reuses it for
// its warnings and hints. PanelNotices: the control panel's two slots of such cards under the
// now-showing card: slot 1 the first of "switched off", "the menu bar hides itself" and "Reduce
// Transparency is on", slot 2 "frozen by low-power mode". The cards are chosen afresh from the
// model at every evaluation, so one vanishes as soon as its condition stops holding.
//
// `simAutoHide` is a developer simulation (the panel snapshot tool sets it for one render):
// while true, the menu bar counts as hiding itself. Views; main thread only.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "platform/views/Component.h"
#include "platform/views/View.h"

namespace tessaline {

class BarModel;

struct PanelNotice {
    enum class Kind { warning, info };

    Kind kind = Kind::info;
    std::string symbol;                      // a system symbol name
    std::string text;                        // a Russian text, translated when drawn; **…** is bold
    std::optional<std::string> actionTitle;  // already translated
    std::function<void()> action;
    std::optional<std::string> tooltip;      // a localisable text (its key)

    // `actionTitle` is translated here.
    PanelNotice(Kind kind, std::string symbol, std::string text,
                std::optional<std::string> actionTitle = std::nullopt,
                std::function<void()> action = {});
    PanelNotice withTooltip(std::string key) const;
    // Whether the card shows its button: both the title and the action are given.
    bool hasButton() const { return actionTitle.has_value() && static_cast<bool>(action); }

    views::View body(views::Ctx<PanelNotice>& ctx) const;
};

struct PanelNotices {
    BarModel* model = nullptr;  // the shared model, which outlives every view
    bool autoHide = false;      // the host's reading of `menuBarAutoHides`

    // The two slots as the model and `autoHide` say now.
    static std::array<std::optional<PanelNotice>, 2> slots(BarModel& model, bool autoHide);

    // "_HIHideMenuBar" from the defaults (found in the global domain); true under `simAutoHide`.
    static bool menuBarAutoHides();
    static bool& simAutoHide();
    static PanelNotice reduceTransparencyNotice();
    // The System Settings panes the cards point to (answered false on this desktop: nothing
    // more is done about it).
    static void openMenuBarSettings();
    static void openReduceTransparencySettings();

    views::View body(views::Ctx<PanelNotices>& ctx) const;
};

}  // namespace tessaline
