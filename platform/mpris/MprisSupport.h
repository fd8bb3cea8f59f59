// The mpris layer's own helpers around sd-bus: reading and writing the "Metadata" dictionary.
// Private to platform/mpris.
#pragma once

#include <systemd/sd-bus.h>

#include "platform/mpris/Mpris.h"

namespace mpris {

// Fills the track fields of `state` from an a{sv} Metadata dictionary; unknown keys and values
// of other types are skipped.
void readMetadata(sd_bus_message* message, PlayerState& state);
// Appends the track fields of `state` as an a{sv} Metadata dictionary.
int writeMetadata(sd_bus_message* message, const PlayerState& state);

}  // namespace mpris
