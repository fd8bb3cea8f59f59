/*
 * Turns a run of rendered stills into one wide image per key and keeps the latest of them.
 * `request` starts a job and asks the engine for each frame; `got` collects the replies; the last
 * one sends the frames to the composer queue, and `store` files the result back on the main
 * thread. The generation number ties replies to their job, and weak handles tie both kinds of
 * callback to the life of the cache.
 */
#include "main/kit/UI2FlipCache.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "main/infra/Log.h"
#include "main/kit/UI2Live.h"
#include "platform/base/Clock.h"
#include "platform/base/DispatchQueue.h"
#include "platform/gfx/BitmapContext.h"

namespace tessaline {

namespace {

constexpr double kMinSide = 8;
// Strips narrower than this many pixels get the full count; up to kWideFrom pixels an atlas
// stays within kMaxAtlasWidth; wider ones get kWideFrames.
constexpr int kNarrowBelow = 534;
constexpr int kWideFrom = 2000;
constexpr int kMaxAtlasWidth = 16000;
constexpr int kWideFrames = 8;
constexpr double kFrameStep = 0.1;  // scene seconds between frames

}  // namespace

// Created at first use and never deleted, so no destructor runs at exit while callbacks may still
// be under way.
UI2FlipCache& UI2FlipCache::shared() {
    static auto* cache = new UI2FlipCache(UI2Stills::shared());
    return *cache;
}

UI2FlipCache::UI2FlipCache(UI2Stills stills)
    : stills_(std::move(stills)),
      composer_(std::make_unique<base::DispatchQueue>("tessaline.flipbook")) {}

// From here on, late frames and finished atlases find no cache and are dropped.
UI2FlipCache::~UI2FlipCache() {
    weak_.invalidate();
}

std::optional<UI2FlipCache::Atlas> UI2FlipCache::atlas(const std::string& key) const {
    const auto it = atlases_.find(key);
    if (it == atlases_.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> UI2FlipCache::rendering() const {
    if (!job_) return std::nullopt;
    return job_->key;
}

// A strip of 533 pixels gets 30 frames, 15990 pixels in all; one of 600 gets 16000 / 600 = 26.
// Above 2000 the count stays at 8 and the atlas grows with the strip.
int UI2FlipCache::frameCount(int pixelWidth) {
    if (pixelWidth < kNarrowBelow) return frames;
    if (pixelWidth <= kWideFrom) return kMaxAtlasWidth / pixelWidth;
    return kWideFrames;
}

void UI2FlipCache::request(const UI2StripRequest& req, const std::string& key, gfx::Size size) {
    if (atlases_.count(key) != 0) return;
    if (!(size.width >= kMinSide) || !(size.height >= kMinSide)) return;  // NaN included
    if (!stills_.canRender || !stills_.canRender()) return;
    const double now = base::mediaTime();
    // The age limit lets a key be asked for again when a frame of its job never came back.
    if (job_ && job_->key == key && now - job_->started < kInFlight) return;
    // Two pixels per point: a strip 300 points wide counts as 600 pixels.
    const int n = frameCount(static_cast<int>(size.width * 2));
    // A new job abandons the running one; its late frames carry the old generation.
    job_ =
        Job{key, std::vector<gfx::ImageRef>(static_cast<std::size_t>(n)), n, now, ++generations_};
    const std::uint64_t generation = job_->generation;
    UI2StripRequest shown = req;
    shown.size = size;
    // Frame 12, for example, shows the scene at 7 + 1.2 = 8.2 s.
    for (int i = 0; i < n; ++i) {
        auto done = weak_.bind([generation, i](UI2FlipCache& c, gfx::ImageRef image) {
            c.got(generation, i, std::move(image));
        });
        if (!stills_.render(shown.still(7 + i * kFrameStep), std::move(done))) {
            // The style still compiles: no flip-book now; a later hover asks again.
            if (job_ && job_->generation == generation) job_.reset();
            return;
        }
    }
}

void UI2FlipCache::got(std::uint64_t generation, int index, gfx::ImageRef image) {
    if (!job_ || job_->generation != generation) return;  // no job, or an abandoned one
    if (index < 0 || index >= static_cast<int>(job_->parts.size())) return;
    job_->parts[static_cast<std::size_t>(index)] = std::move(image);
    // Counts replies, not images: a null frame counts too, so the job still ends and the check
    // below can reject it.
    if (--job_->left > 0) return;
    Job job = std::move(*job_);
    job_.reset();
    // A frame that rendered to nothing spoils the whole flip-book.
    const bool whole = std::all_of(job.parts.begin(), job.parts.end(),
                                   [](const gfx::ImageRef& p) { return p != nullptr; });
    if (!whole || job.parts.empty()) return;
    const int w = job.parts.front()->width();
    const int h = job.parts.front()->height();
    const int n = static_cast<int>(job.parts.size());
    // The frames move to the queue and the key is copied. The queue only passes the weak handle
    // on; it is resolved back on the main thread, where the cache lives.
    composer_->async([ref = weak_.weak(), parts = std::move(job.parts), key = job.key, w, h, n,
                      started = job.started] {
        gfx::ImageRef atlas = compose(parts, w, h);
        base::onMain([ref, key, atlas = std::move(atlas), n, started] {
            if (UI2FlipCache* c = ref.get()) c->store(key, atlas, n, started);
        });
    });
}

gfx::ImageRef UI2FlipCache::compose(const std::vector<gfx::ImageRef>& parts, int w, int h) {
    if (parts.empty() || w <= 0 || h <= 0) return nullptr;
    auto ctx = gfx::BitmapContext::makePixels(static_cast<int>(parts.size()) * w, h);
    if (!ctx) return nullptr;
    // Each frame is drawn at the size taken from the first, so frames of that size are copied
    // pixel for pixel without smoothing.
    ctx->setInterpolation(gfx::Interpolation::None);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (!parts[i]) continue;
        ctx->drawImage(*parts[i], {static_cast<double>(i) * w, 0, static_cast<double>(w),
                                   static_cast<double>(h)});
    }
    return ctx->makeImage();
}

void UI2FlipCache::store(const std::string& key, gfx::ImageRef atlas, int n, double started) {
    // A failed composition stores and announces nothing, so the key can be requested again.
    if (!atlas) return;
    atlases_[key] = Atlas{atlas, n};
    // `order_` holds each key of `atlases_` once. Storing a key again moves it to the back; a
    // fifth key evicts the one at the front from both.
    std::erase(order_, key);
    order_.push_back(key);
    while (order_.size() > kKept) {
        atlases_.erase(order_.front());
        order_.erase(order_.begin());
    }
    if (Log::devDir()) {
        char line[128];
        std::snprintf(line, sizeof line, "ui2 flip %d frames %dx%d ready in %.0f ms", n,
                      atlas->width() / std::max(n, 1), atlas->height(),
                      (base::mediaTime() - started) * 1000);
        Log::write(line);
    }
    // Posted last, so that a listener can already look the atlas up by its key.
    UI2Live::post(ready, key);
}

}  // namespace tessaline
