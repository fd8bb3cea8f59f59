// EQDemoCache: the short loops that show each equaliser style moving in the bar tab's music
// section. A loop is 20 stills of one theme look at one size and pixel density, drawn by the bar
// engine's asynchronous still rendering over four beats at 112 beats a minute of scene time
// (from the first whole beat at or after 7 s), a fifth of a beat apart. The stills of a loop go
// to the engine together and come back one by one; a finished loop is stored and announced with
// "EQDemoReady", whose object is its key. The two most recently finished loops are kept.
//
// A loop the engine refuses (its style's pipeline still compiles), or one that comes back with
// a missing still, waits and is rendered again after the engine's next update. A loop whose
// stills have not all come back 10 s after it started is abandoned and started once more (three
// times at most; after that its key is merely freed for the next request); stills of an
// abandoned or refused attempt that arrive late are ignored.
//
// One shared instance, made on first use and kept for the process. Main thread only; the
// engine's answers arrive on the main queue.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "main/kit/UI2StripCache.h"
#include "main/model/Preset.h"
#include "main/model/SceneDescription.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/WeakFactory.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"

namespace tessaline {

class EQDemoCache {
  public:
    // Stills per loop.
    static constexpr int frameCount = 20;
    // A loop is made only for a size at least this wide and high, in points.
    static constexpr double minSide = 8;
    static constexpr double bpm = 112;
    // The playing time of one loop: four beats.
    static constexpr double loop = 4 * 60.0 / bpm;
    // Posted with the finished loop's key as object (UI2Live::object).
    static constexpr const char* ready = "EQDemoReady";
    static constexpr std::size_t kKept = 2;
    // A loop started this long ago and not finished is abandoned.
    static constexpr double kInFlightLimit = 10;
    // Abandoned loops of one key started again before the key is only freed.
    static constexpr int kRestarts = 3;

    // What to render: the scene, its size in points and the pixel density.
    struct Wait {
        SceneSpec spec;
        gfx::Size size;
        double scale = 2;
    };

    static EQDemoCache& shared();
    explicit EQDemoCache(UI2Stills stills);
    ~EQDemoCache();
    EQDemoCache(const EQDemoCache&) = delete;
    EQDemoCache& operator=(const EQDemoCache&) = delete;

    // "eq|<id>|<style>|<hex>,…|<w>x<h>@<scale × 10>", the sides truncated.
    static std::string key(const Preset& preset, gfx::Size size, double scale);
    // Starts the loop unless it is finished, rendering or waiting; nothing for a side below
    // 8 pt or an engine that cannot draw.
    void request(const Preset& preset, const std::string& key, gfx::Size size, double scale);
    // The finished loop, all its stills in order; none while there is none.
    std::optional<std::vector<gfx::ImageRef>> frames(const std::string& key) const;
    // Scene times of the stills of a scene of this speed (speeds below 0.25 count as 0.25).
    static std::vector<double> stillTimes(double speed);

    bool isRendering(const std::string& key) const { return jobs_.count(key) != 0; }
    bool isWaiting(const std::string& key) const { return waiting_.count(key) != 0; }
    std::size_t count() const { return store_.size(); }

  private:
    struct Job {
        Wait w;
        std::vector<gfx::ImageRef> parts;
        int left = frameCount;
        std::uint64_t generation = 0;
    };
    void start(const std::string& key, const Wait& wait);
    void got(const std::string& key, std::uint64_t generation, int index, gfx::ImageRef image);
    void expire(const std::string& key, std::uint64_t generation);
    void keep(const std::string& key, std::vector<gfx::ImageRef> loopFrames);
    void engineUpdated();

    UI2Stills stills_;
    std::map<std::string, std::vector<gfx::ImageRef>> store_;
    std::vector<std::string> order_;  // finished keys, oldest first
    std::map<std::string, Job> jobs_;
    std::map<std::string, Wait> waiting_;
    std::map<std::string, int> restarts_;  // abandoned loops per key
    std::uint64_t generations_ = 0;
    base::ObserverToken obs_;
    base::WeakFactory<EQDemoCache> weak_{this};
};

}  // namespace tessaline
