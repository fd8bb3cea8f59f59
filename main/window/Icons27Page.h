// Icons27Page: the icons page of the application window where the system hides surplus status
// icons itself (macOS 27, or its developer simulation). It shows the master switch of icon
// hiding, the applications that own menu-bar icons with a switch each, the accessibility access
// the list needs, a notice about the clock and a way into the system's Menu Bar settings; outside
// an Applications folder, or without the system's mechanism, an explanation instead. It keeps no
// state: every redraw reads the model and the icon service, which redraws the page whenever its
// published state changes. A view of the window; main thread only.
#pragma once

#include "platform/views/Component.h"
#include "platform/views/View.h"

namespace tessaline {

class BarModel;
class MenuBar27;
struct MB27App;
struct UI2Colors;

struct Icons27Page {
    BarModel* model = nullptr;  // the shared model, which outlives every view
    MenuBar27* mb = nullptr;    // the icon service (the shared one in the window)

    // outside: not in an Applications folder; unavailable: no system mechanism.
    enum class Mode { outside, unavailable, ready };
    // The simulation makes the page ready on any system; on the real macOS 27 the folder is
    // asked first, then the mechanism.
    static Mode mode(bool macOS27, bool simulation, bool inApplications, bool bridgeAvailable);
    // The state for this system, this service and the simulation switch as they are now.
    Mode mode() const;

    views::View body(views::Ctx<Icons27Page>& ctx) const;

  private:
    views::View ready(const UI2Colors& c) const;
    views::View accessCard(const UI2Colors& c) const;
    views::View listCard(const UI2Colors& c) const;
    views::View row(const MB27App& app, bool first, const UI2Colors& c) const;
    views::View settingsButton() const;
};

}  // namespace tessaline
