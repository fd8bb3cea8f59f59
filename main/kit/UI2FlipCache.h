// UI2FlipCache: the flip-books of the hovered theme strips. A flip-book is a short loop of real
// frames of a theme, rendered by the bar engine 0.1 s of scene time apart from the strip's own
// still (7 s) onwards, laid side by side into one image (the atlas) and played by the strip at
// `fps` by stepping its layer's contents rectangle (frame i is the unit rectangle (i/n, 0, 1/n,
// 1)). One flip-book renders at a time: a request for another key, or for the same key 4 s
// after its job began, abandons the running job, whose late frames are then ignored. Narrow
// strips get 30 frames, wider ones fewer, so that an atlas stays within about 16000 pixels. The
// four most recently stored atlases are kept; each finished one is announced with
// "UI2FlipReady", whose object is the key.
//
// The cache's state lives on the main thread; only the composition of an atlas runs on a queue
// of its own ("tessaline.flipbook"), on frames nothing else touches.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "main/kit/UI2StripCache.h"
#include "platform/base/WeakFactory.h"
#include "platform/gfx/Image.h"

namespace base {
class DispatchQueue;
}

namespace tessaline {

class UI2FlipCache {
  public:
    // Posted with the stored key as object (UI2Live::object).
    static constexpr const char* ready = "UI2FlipReady";
    // Frames of a narrow strip's flip-book.
    static constexpr int frames = 30;
    // Playback rate: frames are 0.1 s of scene time apart, so this is the scene's own pace.
    static constexpr double fps = 10.0;
    static constexpr std::size_t kKept = 4;
    // A job for the same key younger than this is still in flight.
    static constexpr double kInFlight = 4;

    struct Atlas {
        gfx::ImageRef image;
        int n = 0;  // frames, side by side
    };

    static UI2FlipCache& shared();
    explicit UI2FlipCache(UI2Stills stills);
    ~UI2FlipCache();
    UI2FlipCache(const UI2FlipCache&) = delete;
    UI2FlipCache& operator=(const UI2FlipCache&) = delete;

    // The stored atlas of `key`; a plain lookup that leaves the eviction order alone.
    std::optional<Atlas> atlas(const std::string& key) const;
    // Asks for the flip-book of `request` at `size` points under `key`; returns at once. Nothing
    // happens for a stored key, a size below 8 pt, an engine that cannot draw or a job of the
    // same key in flight; nothing is posted when the engine refuses a frame or one fails.
    void request(const UI2StripRequest& request, const std::string& key, gfx::Size size);
    // The frames of a strip `pixelWidth` pixels wide: 30 below 534, 16000 / width up to 2000,
    // then 8.
    static int frameCount(int pixelWidth);
    // The frames side by side in one image, frame i at x = i × w; none when it cannot be made.
    static gfx::ImageRef compose(const std::vector<gfx::ImageRef>& frames, int w, int h);

    // The key being rendered; none while idle.
    std::optional<std::string> rendering() const;
    std::size_t count() const { return atlases_.size(); }

  private:
    struct Job {
        std::string key;
        std::vector<gfx::ImageRef> parts;  // one slot per frame
        int left = 0;                      // frames still awaited
        double started = 0;                // media time
        std::uint64_t generation = 0;
    };
    void got(std::uint64_t generation, int index, gfx::ImageRef image);
    void store(const std::string& key, gfx::ImageRef atlas, int n, double started);

    UI2Stills stills_;
    std::map<std::string, Atlas> atlases_;
    std::vector<std::string> order_;  // oldest stored first
    std::optional<Job> job_;
    std::uint64_t generations_ = 0;
    std::unique_ptr<base::DispatchQueue> composer_;
    base::WeakFactory<UI2FlipCache> weak_{this};
};

}  // namespace tessaline
