// NotchShape: where a screen's camera notch lies and how deep it reaches. NotchGeometry finds
// it for a screen (the hardware's, or the developer's simulated one on the first screen) and
// the screen that carries one; NotchYield tells whether another application that lives in the
// notch is running, in which case the card stays off unless the user forces it. Stateless
// functions; main thread (they read the screens and the developer switches).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/desk/Screen.h"
#include "platform/desk/Workspace.h"

namespace tessaline {

struct NotchShape {
    // Left and right edges, in points from the screen frame's left edge.
    double x0 = 0;
    double x1 = 0;
    // How far the notch reaches down from the screen's top edge.
    double depth = 0;
    double radius = 8;
    // The developer's simulation rather than the hardware.
    bool simulated = false;

    double width() const { return x1 - x0; }
    double midX() const { return (x0 + x1) * 0.5; }
    friend bool operator==(const NotchShape&, const NotchShape&) = default;
};

namespace NotchGeometry {

// The notch of `screen`, among `screens` (the desktop's, first screen first): a hardware notch
// when the two top areas beside the camera are more than 10 pt apart, else the simulated one
// on the first screen, else none. The bar height defaults to the screen's menu-bar height, then
// to the larger of the top safe-area inset and 24.
std::optional<NotchShape> shape(const desk::Screen& screen, std::optional<double> barHeight,
                                const std::vector<desk::Screen>& screens);
std::optional<NotchShape> shape(const desk::Screen& screen,
                                std::optional<double> barHeight = std::nullopt);
// The simulation is on, or some screen has a notch.
bool anyNotch(const std::vector<desk::Screen>& screens);
bool anyNotch();
// The first screen with a notch and a visible menu bar.
std::optional<desk::Screen> screenWithNotch(const std::vector<desk::Screen>& screens);
std::optional<desk::Screen> screenWithNotch();

}  // namespace NotchGeometry

namespace NotchYield {

struct Known {
    std::string_view id;
    std::string_view name;
};
// The rival notch applications recognised by bundle identifier, in matching order.
const std::vector<Known>& known();
// The reported name of a rival notch application, or none.
std::optional<std::string> match(const desk::RunningApplication& app);

}  // namespace NotchYield

}  // namespace tessaline
