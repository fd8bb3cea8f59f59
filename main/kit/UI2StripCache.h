// The stills of the live theme strips: what to render (`UI2StripRequest`), the bar engine as the
// preview caches see it (`UI2Stills`) and the process-wide store of rendered stills with the
// queue of stills still to render (`UI2StripCache`).
//
// Each distinct key is rendered once by the engine (scale 2, scene time 7 s) and shared by every
// strip that shows it. A request the engine refuses (its style's pipeline still compiles) waits
// in the queue for the next `barEngineUpdated`; a finished still is stored and announced with
// "UI2StripReady", whose object is the key. A render that never answers frees its key after
// 10 s, so the key can be asked for again. The store holds at most 91 stills and empties whole
// above that. Main thread only; the shared cache lives for the whole process.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "main/model/Preset.h"
#include "main/model/SceneDescription.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/WeakFactory.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"

namespace tessaline {

class BarEngine;

// One still of a scene, as the engine's asynchronous still draws it.
struct UI2StillJob {
    SceneSpec spec;
    gfx::Size size;  // points
    double scale = 2;
    double time = 7;  // scene time, seconds
    double heroX = 0;
    int textMode = 0;  // 2: the daytime variant of a theme
};

// The engine's stills: whether it can draw at all, and the asynchronous still, which answers
// true when `done` will be called on the main queue (with the picture, or nothing) and false
// while the style's pipeline is not ready.
struct UI2Stills {
    std::function<bool()> canRender;
    std::function<bool(const UI2StillJob&, std::function<void(gfx::ImageRef)>)> render;

    // Through `engine`, which must outlive the source.
    static UI2Stills of(BarEngine& engine);
    // Through the application's engine, made when first asked.
    static UI2Stills shared();
};

struct UI2StripRequest {
    std::string key;  // equal keys mean equal pictures
    SceneSpec spec;
    gfx::Size size;    // points; rendered at twice this in pixels
    bool day = false;  // the daytime variant: the engine's text mode 2

    // A theme: "<style>|<hex>,<hex>…|<w>x<h>", and "|day|<theme id>" for the daytime variant.
    static UI2StripRequest preset(const Preset& theme, gfx::Size size, bool day = false);
    // A live scene: "now|<id>|<style>|<hex>,…|<w>x<h>|<true or false>"; the scene loses the
    // "react" effect and its progress.
    static UI2StripRequest scene(const SceneSpec& spec, const std::string& id, gfx::Size size,
                                 bool day = false);
    // The still of this request at scene time `time` (the strip's still is at 7 s).
    UI2StillJob still(double time = 7) const;

    friend bool operator==(const UI2StripRequest&, const UI2StripRequest&) = default;
};

// "<w>x<h>" with each side truncated to an integer: the size part of the preview keys.
std::string ui2SizeKey(gfx::Size size);
// The colours as "#RRGGBB" joined by ",": the colour part of the preview keys.
std::string ui2ColorKey(const std::vector<RGB>& colors);
// "@" and the pixel scale times ten, rounded ("@20" for 2): the density part of the keys of
// stills rendered at a screen's own density.
std::string ui2ScaleKey(double scale);

class UI2StripCache {
  public:
    // Posted with the stored key as object (UI2Live::object).
    static constexpr const char* ready = "UI2StripReady";
    static constexpr std::size_t kCapacity = 91;
    // A render accepted this long ago without an answer no longer holds its key.
    static constexpr double kInFlightLimit = 10;

    static UI2StripCache& shared();
    explicit UI2StripCache(UI2Stills stills);
    ~UI2StripCache();
    UI2StripCache(const UI2StripCache&) = delete;
    UI2StripCache& operator=(const UI2StripCache&) = delete;

    // The still when stored; else none, after queueing the request when the engine can draw
    // and the key is not already asked for.
    gfx::ImageRef image(const UI2StripRequest& request);

    std::size_t count() const { return images_.size(); }
    std::size_t queuedCount() const { return queue_.size(); }
    bool isAsked(const std::string& key) const { return asked_.count(key) != 0; }

  private:
    // A key asked for and not finished: queued (no acceptance time yet) or rendering.
    struct Asked {
        std::uint64_t ticket = 0;
        std::optional<double> acceptedAt;
    };
    void schedule();
    void drainQueue();
    void finish(const std::string& key, std::uint64_t ticket, gfx::ImageRef image);

    UI2Stills stills_;
    std::map<std::string, gfx::ImageRef> images_;
    std::deque<UI2StripRequest> queue_;
    std::map<std::string, Asked> asked_;
    std::uint64_t nextTicket_ = 1;
    bool scheduled_ = false;
    base::ObserverToken obs_;
    // Answers that come after the cache went find it gone.
    base::WeakFactory<UI2StripCache> weak_{this};
};

}  // namespace tessaline
