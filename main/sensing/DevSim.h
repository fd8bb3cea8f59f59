// DevSim: the process-wide switches a developer sets to simulate what cannot be switched at
// will (a camera notch, low-power mode, Reduce Motion and Reduce Transparency, an awake pet,
// the status button's look, the macOS 27 menu bar, the end of the application menus). They are
// written only by the developer control file, which is active only with a developer directory;
// otherwise every switch keeps its default and changes nothing. Readers ask every time and
// never cache. Main thread, except `menuEnd`, which the zones code reads on its queue.
//
// Motion::reduced: the one reduce-motion question every animation asks.
#pragma once

#include <optional>
#include <string>


namespace tessaline {

namespace DevSim {

std::optional<double> notchWidth();
void setNotchWidth(std::optional<double> width);
std::optional<double> notchPeek();
void setNotchPeek(std::optional<double> x);
bool reduceMotion();
void setReduceMotion(bool on);
bool reduceTransparency();
void setReduceTransparency(bool on);
bool lowPower();
void setLowPower(bool on);
bool awake();
void setAwake(bool on);
std::string shotBg();  // "dark" by default
void setShotBg(std::string background);
bool icons27();
void setIcons27(bool on);
std::optional<double> menuEnd();
void setMenuEnd(std::optional<double> x);
// "dark", "light" or "hidden" change the menu-text decision; any other text only names itself.
std::optional<std::string> menuButton();
void setMenuButton(std::optional<std::string> look);

// Tests: every switch back to its default.
void resetForTesting();

}  // namespace DevSim

namespace Motion {

// The system's Reduce Motion option, or its simulation when the option is off.
bool reduced();

}  // namespace Motion

}  // namespace tessaline
