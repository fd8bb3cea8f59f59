/*
 * Turns requests for missing stills into queued jobs and keeps the pictures that come back.
 * `image` queues a key once, `drain` offers the waiting jobs to the engine, and `finish` stores a
 * still or queues its job again. Refused jobs wait with no drain posted until the engine's update
 * notification, or another request, calls `schedule`.
 */
#include "main/panel/ThumbCache.h"

#include <utility>

#include "main/render/BarEngine.h"
#include "platform/base/DispatchQueue.h"

namespace tessaline {

ThumbCache& ThumbCache::shared() {
    static auto* cache = [] {
        auto* c = new ThumbCache(UI2Stills::shared());
        c->follow(decorReady);
        return c;
    }();
    return *cache;
}

ThumbCache::ThumbCache(UI2Stills stills) : stills_(std::move(stills)) {
    obs_ = base::NotificationCenter::shared().addObserver(
        barEngineUpdated, [this](const base::Notification&) { schedule(); });
}

ThumbCache::~ThumbCache() {
    weak_.invalidate();
}

std::string ThumbCache::key(const Preset& preset, bool day) {
    std::string k = std::string(preset.style.rawValue()) + "|" + ui2ColorKey(preset.colors);
    // Presets of equal style and colours share one still, except in the day look, where each
    // identifier gets its own.
    if (day) k += "|day|" + preset.id;
    return k;
}

gfx::ImageRef ThumbCache::image(const Preset& preset, bool day) {
    version_.get();  // the asker hears of the next still
    std::string k = key(preset, day);
    if (const auto it = images_.find(k); it != images_.end()) return it->second;
    if (!queued_.insert(k).second) return nullptr;  // asked already, or given up
    queue_.push_back(Job{std::move(k), preset, day});
    schedule();
    return nullptr;
}

void ThumbCache::follow(const std::string& name) {
    followed_.push_back(base::NotificationCenter::shared().addObserver(
        name, [this](const base::Notification&) { notices_.set(notices_.peek() + 1); }));
}

void ThumbCache::schedule() {
    if (scheduled_ || queue_.empty()) return;
    scheduled_ = true;
    base::onMain(weak_.bind([](ThumbCache& c) { c.drain(); }));
}

// Hands every waiting job to the engine in one pass; the refused ones stay, in order.
void ThumbCache::drain() {
    scheduled_ = false;
    // Refused jobs are gathered apart, since putting them back on `queue_` would keep the loop
    // from ending.
    std::deque<Job> kept;
    while (!queue_.empty()) {
        Job job = std::move(queue_.front());
        queue_.pop_front();
        const UI2StillJob still = UI2StripRequest::preset(job.preset, size, job.day).still();
        // Holds a weak reference and its own copy of the job: the cache may be gone when the
        // render ends, and `job` must stay whole here in case it is refused.
        auto done = [ref = weak_.weak(), job](gfx::ImageRef image) {
            base::onMain([ref, job, image = std::move(image)] {
                if (ThumbCache* c = ref.get()) c->finish(job, image);
            });
        };
        if (!stills_.render(still, std::move(done))) kept.push_back(std::move(job));
    }
    queue_ = std::move(kept);
}

void ThumbCache::finish(Job job, gfx::ImageRef image) {
    if (!image) {
        // Rendered to nothing: tried again a few times, then given up (the key stays queued).
        if (++failures_[job.key] >= kAttempts) return;
        // Pushed directly, because `image` would turn away a key already in `queued_`.
        queue_.push_back(std::move(job));
        schedule();
        return;
    }
    images_[job.key] = std::move(image);
    failures_.erase(job.key);
    // Moved last, so that a reader woken by it finds the still in `images_`.
    version_.set(version_.peek() + 1);
}

}  // namespace tessaline
