// PanelSnapshot: the developer capture of the control panel. It builds a panel of its own,
// offscreen, in a chosen tab, welcome step, appearance and simulated situation (options read
// from the whole control object), gives it 1.6 s to load its pictures, fits it to its content
// and 0.5 s later writes it as a PNG into the developer directory. The line "panel shot <file>:
// <tab> welcome=<step> <w>x<h>" follows only a write that worked; a failed write logs "panel
// shot <file> not written: <why>". The plain-drawing flag and the two simulations are set for
// the 2.1 s of one snapshot and reset afterwards, whatever they were before.
//
// Main thread only: the two waits are blocks on the main queue.
#pragma once

#include <optional>
#include <string>

#include "main/panel/PanelTab.h"

namespace tessaline {

class BarModel;
class DevContext;

namespace PanelSnapshot {

inline constexpr double kLoadSeconds = 1.6;
inline constexpr double kFitSeconds = 0.5;
inline constexpr double kStartHeight = 900;

struct Options {
    PanelTab tab = PanelTab::bar;
    std::optional<int> welcome;
    bool dark = true;
    bool autoHide = false;
    std::optional<double> room;
    std::optional<double> screen;
    bool editor = false;
};

// The options of the control object ("panelShotTab", "panelShotWelcome", "panelShotDark",
// "panelShotAutoHide", "panelShotRoom", "panelShotScreen", "panelShotEditor"); a value of the
// wrong type counts as absent.
Options read(const DevContext& control);

// Captures the panel into `file` inside the developer directory; nothing without one, and a
// name that could leave it is refused with a log line.
void shoot(BarModel& model, const Options& options, const std::string& file);

}  // namespace PanelSnapshot

}  // namespace tessaline
