/*
 * Plays a sound by feeding its samples to ALSA from a worker thread. play() ends the previous
 * sound, then opens the device on the caller's thread so that a failure can still be returned as
 * false, and moves the handle and its own copy of the samples into the worker. The caller signals
 * the worker through one atomic flag, and stop() joins it, so a Player has one worker at most.
 */
#include "platform/desk/AudioDevice.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace desk::audio {

namespace {

// ALSA prints its complaints (no card, no configuration) to stderr unless told otherwise.
void quiet(const char*, int, const char*, int, const char*, ...) {}

struct PcmCloser {
    void operator()(snd_pcm_t* pcm) const { snd_pcm_close(pcm); }
};
using PcmPtr = std::unique_ptr<snd_pcm_t, PcmCloser>;

PcmPtr open(const PcmSound& sound) {
    static const bool silenced = [] {
        snd_lib_error_set_handler(quiet);
        return true;
    }();
    (void)silenced;
    snd_pcm_t* raw = nullptr;
    // Non-blocking open: a busy or absent device must not hold up the caller.
    if (snd_pcm_open(&raw, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return nullptr;
    PcmPtr pcm(raw);
    // Back to blocking mode, so that each write waits for room in the device's buffer instead of
    // failing when it is full.
    if (snd_pcm_nonblock(pcm.get(), 0) < 0) return nullptr;
    // The last two arguments let ALSA resample and ask for a latency of 100000 microseconds, 0.1
    // s.
    if (snd_pcm_set_params(pcm.get(), SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED,
                           static_cast<unsigned>(sound.channels),
                           static_cast<unsigned>(sound.sampleRate), 1, 100000) < 0) {
        return nullptr;
    }
    return pcm;
}

void write(snd_pcm_t* pcm, std::vector<std::int16_t> samples, int channels,
           const std::atomic<bool>& stopping) {
    const std::size_t chunk = 1024;
    // A frame is one sample per channel: 4096 samples in 2 channels are 2048 frames, written as
    // two chunks of 1024.
    std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
    std::size_t done = 0;
    while (done < frames && !stopping) {
        auto count = static_cast<snd_pcm_uframes_t>(std::min(chunk, frames - done));
        snd_pcm_sframes_t n = snd_pcm_writei(pcm, samples.data() + done * channels, count);
        // A successful recovery returns 0, so `done` stays put and the same chunk is tried again.
        if (n < 0) n = snd_pcm_recover(pcm, static_cast<int>(n), 1);
        if (n < 0) return;
        done += static_cast<std::size_t>(n);
    }
    // Dropping discards what is still queued, so a stop is quick; draining waits until the tail
    // has been heard.
    if (stopping) {
        snd_pcm_drop(pcm);
    } else {
        snd_pcm_drain(pcm);
    }
}

class Player {
  public:
    // Destroying a std::thread that is still joinable ends the process, so the worker is joined
    // first.
    ~Player() { stop(); }

    bool play(const std::shared_ptr<const PcmSound>& sound, double volume) {
        stop();
        if (!sound || sound->samples.empty()) return false;
        PcmPtr pcm = open(*sound);
        if (!pcm) return false;
        // The sound is shared and const, so the volume is applied to a copy.
        std::vector<std::int16_t> samples = sound->samples;
        double v = std::clamp(volume, 0.0, 1.0);
        if (v < 1) {
            for (auto& s : samples) s = static_cast<std::int16_t>(std::lround(s * v));
        }
        // Cleared after stop() has joined the old worker, which could otherwise miss its signal
        // and play on.
        stopping_ = false;
        thread_ = std::thread([this, device = std::move(pcm), samples = std::move(samples),
                               channels = sound->channels]() mutable {
            write(device.get(), std::move(samples), channels, stopping_);
        });
        return true;
    }

    void stop() {
        if (!thread_.joinable()) return;
        stopping_ = true;
        thread_.join();
    }

  private:
    std::thread thread_;
    std::atomic<bool> stopping_{false};
};

Player& player() {
    static Player shared;
    return shared;
}

}  // namespace

bool play(std::shared_ptr<const PcmSound> sound, double volume) {
    return player().play(sound, volume);
}

void stop() { player().stop(); }

}  // namespace desk::audio
