// PetDevTrial: a scripted pet trial that the developer control file runs in developer builds
// (the control key "petTrial"): it switches the menu bar to a pet for a few seconds, fires pet
// events, changes the banner, simulates a notch or Reduce Motion, presses the toy button, asks
// the stage for stills and films at given moments, then puts everything back and logs what the
// trial cost in processor time. It changes the settings model and the developer switches as a
// user or a simulation would and reaches the stage only through its request slots.
//
// Main thread only: every timed action is dispatched to the main queue; a trial started while
// another runs turns the first one's pending actions into nothing.
#pragma once

#include "platform/base/Value.h"

namespace tessaline {

class BarModel;

namespace PetDevTrial {

// Starts the trial `spec` describes: "pet" (required), "seconds" (20, kept within 2…25),
// "awake" (true) and "steps" ([at, command] pairs).
void run(const base::Dict& spec, BarModel& model);

// Tests: forgets any trial (its pending actions then do nothing).
void resetForTesting();

}  // namespace PetDevTrial

}  // namespace tessaline
