// UI2Live: the switch of the live previews. On at every launch and not stored; only developer
// commands turn it off. Reading it registers an observation, so the kit root and the previews
// follow a change. (The previews' hover registry joins it when the previews themselves land.)
// Main thread only.
#pragma once

namespace tessaline::UI2Live {

bool enabled();
void setEnabled(bool on);

}  // namespace tessaline::UI2Live
