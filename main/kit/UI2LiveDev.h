// UI2LiveDev: the kit's commands of the developer control file: switch the live previews
// ("ui2IntelLive"), hover a preview by key ("ui2Hover"), play the interface sounds
// ("ui2SoundTest") and run the scripted hover simulation ("panelHoverSim"), which opens the
// control panel, hovers the theme tiles and the pet cards as a user would, picks a theme and a
// pet and puts them back, closes the panel and logs how long the main thread stalled in each
// phase. Only developer builds reach it (the developer control stays idle without a developer
// folder). Main thread only: the steps and the stall probe run on the main queue and run loop.
#pragma once

#include <functional>

#include "platform/base/Value.h"

namespace tessaline {

class BarModel;

namespace UI2LiveDev {

// Applies the kit's keys of one control-file dictionary; a key whose value has another type is
// ignored. `open` shows the control panel, `close` closes it (either may be empty).
void apply(const base::Dict& commands, BarModel& model, std::function<void()> open = {},
           std::function<void()> close = {});

// Whether a simulation is in progress.
bool running();

// Tests: forget a run in progress and its probe.
void resetForTesting();

}  // namespace UI2LiveDev

}  // namespace tessaline
