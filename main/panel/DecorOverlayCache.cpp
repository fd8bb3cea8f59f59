/*
 * Turns requests for decoration stills into bitmaps, one render per turn of the main queue. A
 * request passes through `request`, `schedule` and `next`, which renders the front job and either
 * stores and announces the picture or hands the job to `retryLater`. `images_` and `queue_`
 * together decide whether a request is new, while `scheduled_` keeps a single turn pending however
 * many jobs wait. The instance must be owned by a shared_ptr, because the queued closures hold it
 * through `weak_from_this`.
 */
#include "main/panel/DecorOverlayCache.h"

#include "main/kit/UI2StripCache.h"

#include <cmath>

#include "main/decor/Decor.h"
#include "main/decor/DecorPack.h"
#include "main/kit/UI2Live.h"
#include "platform/base/DispatchQueue.h"
#include "platform/layers/Renderer.h"

namespace tessaline {

namespace {

std::string whole(double value) {
    return std::to_string(static_cast<long long>(value));
}

}  // namespace

DecorOverlayCache& DecorOverlayCache::shared() {
    static const std::shared_ptr<DecorOverlayCache> cache = std::make_shared<DecorOverlayCache>();
    return *cache;
}

std::string DecorOverlayCache::key(BarDecor decor, gfx::Size size, double top, double hang,
                                   double scale) {
    // The casts cut toward zero, so a 136 × 38 still with top 24.82 and hang 24.32 has
    // "136x38|24|24" between the decoration's name and the scale suffix.
    return std::string(decor.rawValue()) + "|" + whole(size.width) + "x" + whole(size.height) +
           "|" + whole(top) + "|" + whole(hang) + ui2ScaleKey(scale);
}

gfx::ImageRef DecorOverlayCache::image(const std::string& key) const {
    const auto found = images_.find(key);
    return found == images_.end() ? nullptr : found->second;
}

bool DecorOverlayCache::waiting(const std::string& key) const {
    // Sees queued jobs only; a failed job sitting out its retry delay does not count as waiting.
    for (const Job& job : queue_)
        if (job.key == key) return true;
    return false;
}

void DecorOverlayCache::request(BarDecor decor, const std::string& key, gfx::Size size, double top,
                                double hang, double scale) {
    if (decor == BarDecor::none || images_.contains(key) || waiting(key)) return;
    queue_.push_back(Job{.key = key,
                         .decor = decor,
                         .size = size,
                         .top = top,
                         .hang = hang,
                         .scale = scale,
                         .attempt = 0});
    schedule();
}

void DecorOverlayCache::schedule() {
    // Several requests in one turn share the closure already posted; `next` arranges the following
    // turn itself.
    if (scheduled_ || queue_.empty()) return;
    scheduled_ = true;
    std::weak_ptr<DecorOverlayCache> weak = weak_from_this();
    base::DispatchQueue::main().async([weak] {
        if (auto cache = weak.lock()) cache->next();
    });
}

// The decoration's tree built into a host of the still's size and drawn as it stands; none
// when the build failed or no bitmap could be made. The host's layers and the decoration's
// pack are let go either way.
gfx::ImageRef DecorOverlayCache::render(const Job& job) {
    // Counts attempts, so failed builds are included.
    ++renders_;
    auto host = std::make_shared<layers::Layer>();
    host->setFrame({0, 0, job.size.width, job.size.height});
    auto inner = std::make_shared<layers::Layer>();
    inner->setFrame(host->bounds());
    host->addSublayer(inner);
    const bool built = Decor::build(job.decor, inner, job.size.width, job.top, job.hang, job.scale,
                                    std::nullopt, std::nullopt);
    inner->setKeyedValue("decorGen", -1.0);  // the engine's own retries leave this host alone
    gfx::ImageRef image;
    if (built)
        image =
            layers::Renderer::renderImage(*host, job.scale, {.mediaTime = 0, .animations = false});
    host->removeAllSublayers();
    DecorPack::release(std::string(job.decor.rawValue()));
    return image;
}

void DecorOverlayCache::next() {
    // Cleared before anything else, or the `schedule` calls below would return early and the
    // remaining jobs would stall.
    scheduled_ = false;
    if (queue_.empty()) return;
    Job job = std::move(queue_.front());
    queue_.pop_front();
    if (gfx::ImageRef image = render(job)) {
        if (images_.size() > kLimit - 1) images_.clear();
        // Stored before the announcement, so that a listener looking the key up finds the picture.
        images_[job.key] = std::move(image);
        UI2Live::post(ready, job.key);
        schedule();
        return;
    }
    // `attempt` is 0 on the first try, so with `kAttempts` at 60 the try numbered 59 is the last.
    // The failed job has left the queue, and the others go on during its delay.
    if (job.attempt < kAttempts - 1) retryLater(std::move(job));
    schedule();
}

void DecorOverlayCache::retryLater(Job job) {
    std::weak_ptr<DecorOverlayCache> weak = weak_from_this();
    base::DispatchQueue::main().asyncAfter(kRetryDelay, [weak, job]() mutable {
        auto cache = weak.lock();
        // The same key may have been requested afresh during the delay; if that job is queued or
        // already done, this copy is dropped.
        if (!cache || cache->images_.contains(job.key) || cache->waiting(job.key)) return;
        ++job.attempt;
        cache->queue_.push_back(std::move(job));
        cache->schedule();
    });
}

}  // namespace tessaline
