// The machine's audio device, reached through ALSA's "default" device: plays one decoded
// sound at a time (a new one replaces the one playing). Without a device, or when it refuses
// the sound's format, play() answers false and nothing is printed. Called from the main thread;
// the samples are written on a thread of its own.
#pragma once

#include <memory>

#include "platform/desk/Wav.h"

namespace desk::audio {

bool play(std::shared_ptr<const PcmSound> sound, double volume);
void stop();

}  // namespace desk::audio
