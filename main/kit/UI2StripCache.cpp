/*
 * Builds the keys and scenes of theme stills and keeps the rendered pictures. A caller asks
 * image() for a request: a stored still comes back at once, otherwise the request is queued and a
 * drain is scheduled on the main queue. The drain offers each queued request to the renderer;
 * accepted ones answer later through finish(), which stores the picture and posts its key, and
 * refused ones stay queued until the engine reports an update. The map of asked keys ties these
 * steps together and keeps a key from being queued twice.
 */
#include "main/kit/UI2StripCache.h"

#include <cmath>

#include "main/kit/UI2Live.h"
#include "main/model/DayHues.h"
#include "main/model/LightRamps.h"
#include "main/render/BarEngine.h"
#include "platform/base/Clock.h"
#include "platform/base/DispatchQueue.h"

namespace tessaline {

namespace {

std::string side(double points) {
    // Truncates, so 120.2 and 120.9 share the key part "120"; NaN and infinity become 0, as
    // converting them to an integer is undefined.
    return std::to_string(std::isfinite(points) ? static_cast<long long>(points) : 0LL);
}

}  // namespace

std::string ui2SizeKey(gfx::Size size) {
    return side(size.width) + "x" + side(size.height);
}

std::string ui2ColorKey(const std::vector<RGB>& colors) {
    std::string out;
    for (const RGB& c : colors) out += (out.empty() ? "" : ",") + c.hex();
    return out;
}

std::string ui2ScaleKey(double scale) {
    // Scale 1.25 gives 12.5, rounded away from zero to "@13".
    const double tenths = std::round(scale * 10);
    return "@" + std::to_string(std::isfinite(tenths) ? static_cast<long long>(tenths) : 0LL);
}

UI2Stills UI2Stills::of(BarEngine& engine) {
    BarEngine* e = &engine;
    return {.canRender = [e] { return e->canUseMetal(); },
            .render =
                [e](const UI2StillJob& j, std::function<void(gfx::ImageRef)> done) {
                    return e->renderStillAsync(j.spec, j.size, j.scale, j.time, j.heroX, j.textMode,
                                               std::move(done));
                }};
}

UI2Stills UI2Stills::shared() {
    // The engine is looked up inside each call, so making this source does not yet create it.
    return {.canRender = [] { return BarEngine::shared().canUseMetal(); },
            .render =
                [](const UI2StillJob& j, std::function<void(gfx::ImageRef)> done) {
                    return of(BarEngine::shared()).render(j, std::move(done));
                }};
}

UI2StripRequest UI2StripRequest::preset(const Preset& theme, gfx::Size size, bool day) {
    EffectSet effects = theme.effects;
    // Without the live effect and progress, the still depends on the theme alone.
    effects.erase(Effect::react);
    SceneSpec spec{.palette = theme.colors,
                   .style = theme.style,
                   .speed = theme.speed,
                   .effects = std::move(effects),
                   .progress = std::nullopt,
                   .shimmer = false,
                   .flash = 0,
                   .veilDark = true,
                   .dayHue = DayHues::value(theme.id),
                   .lightRamp = LightRamps::value(theme.id)};
    std::string key = std::string(theme.style.rawValue()) + "|" + ui2ColorKey(theme.colors) + "|" +
                      ui2SizeKey(size);
    // The day hue and light ramp are looked up by theme id, so the daytime key carries it; other
    // themes with equal style, colours and size share one still.
    if (day) key += "|day|" + theme.id;
    return {std::move(key), std::move(spec), size, day};
}

UI2StripRequest UI2StripRequest::scene(const SceneSpec& spec, const std::string& id, gfx::Size size,
                                       bool day) {
    // The caller's scene stays whole. What is removed here is also absent from the key, so a
    // change of progress does not ask for a new picture.
    SceneSpec copy = spec;
    copy.effects.erase(Effect::react);
    copy.progress.reset();
    std::string key = "now|" + id + "|" + std::string(spec.style.rawValue()) + "|" +
                      ui2ColorKey(spec.palette) + "|" + ui2SizeKey(size) + "|" +
                      (day ? "true" : "false");
    return {std::move(key), std::move(copy), size, day};
}

UI2StillJob UI2StripRequest::still(double time) const {
    return {.spec = spec,
            .size = size,
            .scale = 2,
            .time = time,
            .heroX = size.width / 2,
            .textMode = day ? 2 : 0};
}

UI2StripCache& UI2StripCache::shared() {
    // Never deleted, so no destructor runs at exit while main-queue work may still refer to the
    // cache.
    static auto* cache = new UI2StripCache(UI2Stills::shared());
    return *cache;
}

UI2StripCache::UI2StripCache(UI2Stills stills) : stills_(std::move(stills)) {
    obs_ = base::NotificationCenter::shared().addObserver(
        barEngineUpdated, [this](const base::Notification&) { schedule(); });
}

UI2StripCache::~UI2StripCache() {
    // Cuts off drains and answers still waiting on the main queue before the members go.
    weak_.invalidate();
}

gfx::ImageRef UI2StripCache::image(const UI2StripRequest& request) {
    if (const auto it = images_.find(request.key); it != images_.end()) return it->second;
    // Nothing is queued while the engine cannot draw; the caller has to ask again later.
    if (!stills_.canRender || !stills_.canRender()) return nullptr;
    if (const auto it = asked_.find(request.key); it != asked_.end()) {
        // A render that never answered frees its key after a while; a queued one waits.
        const auto& accepted = it->second.acceptedAt;
        if (!accepted || base::mediaTime() - *accepted < kInFlightLimit) return nullptr;
        asked_.erase(it);
    }
    // A fresh ticket for each asking lets finish() tell a late answer from the current one.
    asked_[request.key] = Asked{nextTicket_++, std::nullopt};
    queue_.push_back(request);
    schedule();
    return nullptr;
}

void UI2StripCache::schedule() {
    // Several requests made before the drain runs share a single drain.
    if (scheduled_ || queue_.empty()) return;
    scheduled_ = true;
    base::onMain(weak_.bind([](UI2StripCache& c) { c.drainQueue(); }));
}

void UI2StripCache::drainQueue() {
    scheduled_ = false;
    // Refused requests are kept aside, because putting them back into queue_ would keep this loop
    // running forever.
    std::deque<UI2StripRequest> refused;
    while (!queue_.empty()) {
        UI2StripRequest request = std::move(queue_.front());
        queue_.pop_front();
        const auto asked = asked_.find(request.key);
        // Tickets start at 1, so 0 matches no entry.
        const std::uint64_t ticket = asked != asked_.end() ? asked->second.ticket : 0;
        auto done = [ref = weak_.weak(), key = request.key, ticket](gfx::ImageRef image) {
            base::onMain([ref, key, ticket, image = std::move(image)] {
                if (UI2StripCache* c = ref.get()) c->finish(key, ticket, image);
            });
        };
        if (!stills_.render(request.still(), std::move(done))) {
            refused.push_back(std::move(request));
            continue;
        }
        // The in-flight limit counts from acceptance; a refused request has no time and never
        // expires.
        if (asked != asked_.end()) asked->second.acceptedAt = base::mediaTime();
    }
    queue_ = std::move(refused);
}

void UI2StripCache::finish(const std::string& key, std::uint64_t ticket, gfx::ImageRef image) {
    // An answer of a render the cache already gave up on leaves the newer one's key alone.
    if (const auto it = asked_.find(key); it != asked_.end() && it->second.ticket == ticket)
        asked_.erase(it);
    // A failed render stores and announces nothing, but its key is free again, so the next image()
    // call retries it.
    if (!image) return;
    // The 92nd still empties the store and is then kept alone; views that hold an image reference
    // keep their picture.
    if (images_.size() >= kCapacity) images_.clear();
    images_[key] = std::move(image);
    // Posted after storing, since listeners fetch the image at once.
    UI2Live::post(ready, key);
}

}  // namespace tessaline
