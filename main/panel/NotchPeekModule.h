// NotchPeekModule: the notch card's settings section, shown by the control panel's extras tab
// and by the window's notch page. It switches the card on or off, picks the middle of the menu
// bar on a Mac without a notch, shows the card even while another notch application runs, and
// says why the card is not out when the middle of the bar has no room. It keeps no state of its
// own: every switch reads and writes a setting of the card's controller (NotchPeek), which
// stores it and refreshes the card; the section follows the controller's switches, rival and
// status as they change, and asks anew on every pass whether a screen has a notch.
// A view of the kit; main thread only.
#pragma once

#include <string>
#include <string_view>

#include "main/kit/UI2Colors.h"
#include "main/notch/NotchPeek.h"
#include "platform/views/Component.h"
#include "platform/views/Controls.h"
#include "platform/views/View.h"

namespace tessaline {

struct NotchPeekModule {
    // The controller the rows read and write; the shared one unless a test gives its own.
    NotchPeek* peek;

    NotchPeekModule();
    explicit NotchPeekModule(NotchPeek& controller) : peek(&controller) {}

    // Which optional rows show besides the first: the middle of the menu bar only on a Mac
    // without a notch, "show anyway" only while a rival runs, the no-room hint only while the
    // middle of the bar is too narrow.
    struct Rows {
        bool center = false;
        bool force = false;
        bool noRoom = false;
        friend bool operator==(const Rows&, const Rows&) = default;
    };
    static Rows rowsFor(bool hasNotch, const std::optional<std::string>& rival,
                        const NotchPeek::Status& status);

    views::View body(views::Ctx<NotchPeekModule>& ctx) const;

  private:
    // A title with its hint under it and a switch at the right end; the title and `hint` are
    // shown as given (the caller translates them).
    static views::View row(const UI2Colors& colors, const std::string& title,
                           const std::string& hint, views::Binding<bool> isOn);
};

}  // namespace tessaline
