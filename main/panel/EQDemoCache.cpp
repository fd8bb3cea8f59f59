/*
 * Makes loops of stills and follows each one from request to storage. A key normally moves from
 * `request` through `start` into `jobs_`, collects its stills in `got`, and ends in `store_` by
 * way of `keep`. Refused or incomplete loops go to `waiting_` until `engineUpdated` starts them
 * again, and overdue ones are restarted by `expire`. The attempts are told apart by a generation
 * number, since answers and timers of an earlier one can arrive after a new one has begun.
 */
#include "main/panel/EQDemoCache.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "main/kit/UI2Live.h"
#include "main/render/BarEngine.h"
#include "platform/base/DispatchQueue.h"

namespace tessaline {

namespace {

constexpr double kSlowest = 0.25;  // slower scenes are timed as this speed
constexpr double kFirstTime = 7;   // scene seconds: the loop begins at the first beat after this
constexpr int kBeats = 4;

}  // namespace

EQDemoCache& EQDemoCache::shared() {
    // Allocated and not deleted, so no destructor runs at exit.
    static auto* cache = new EQDemoCache(UI2Stills::shared());
    return *cache;
}

EQDemoCache::EQDemoCache(UI2Stills stills) : stills_(std::move(stills)) {
    obs_ = base::NotificationCenter::shared().addObserver(
        barEngineUpdated, [this](const base::Notification&) { engineUpdated(); });
}

EQDemoCache::~EQDemoCache() {
    // Makes pending answers and timers find no cache instead of a destroyed one.
    weak_.invalidate();
}

std::string EQDemoCache::key(const Preset& preset, gfx::Size size, double scale) {
    return "eq|" + preset.id + "|" + std::string(preset.style.rawValue()) + "|" +
           ui2ColorKey(preset.colors) + "|" + ui2SizeKey(size) + ui2ScaleKey(scale);
}

std::optional<std::vector<gfx::ImageRef>> EQDemoCache::frames(const std::string& k) const {
    const auto it = store_.find(k);
    if (it == store_.end()) return std::nullopt;
    return it->second;
}

// At speed 1 a beat is 60 / 112 = 0.536 s and the 14th is the first past 7 s, so the loop starts
// at 7.5 s with steps of 0.107 s. The last still is at 9.536 s, one step before the four beats
// end, so playback wraps without showing the same moment twice.
std::vector<double> EQDemoCache::stillTimes(double speed) {
    const double beat = std::max(speed, kSlowest) * (60.0 / bpm);
    const double first = beat * std::ceil(kFirstTime / beat);
    std::vector<double> times;
    for (int i = 0; i < frameCount; ++i) times.push_back(i * kBeats * beat / frameCount + first);
    return times;
}

void EQDemoCache::request(const Preset& preset, const std::string& k, gfx::Size size,
                          double scale) {
    // A key is in one of these three places while it is being handled, and then a repeated request
    // does nothing.
    if (store_.count(k) != 0 || jobs_.count(k) != 0 || waiting_.count(k) != 0) return;
    if (!(size.width >= minSide) || !(size.height >= minSide)) return;  // NaN included
    if (!stills_.canRender || !stills_.canRender()) return;
    start(k, Wait{UI2StripRequest::preset(preset, size).spec, size, scale});
}

void EQDemoCache::start(const std::string& k, const Wait& wait) {
    // Every attempt gets its own number, even for the same key; `got` and `expire` act only when
    // it matches the job's.
    const std::uint64_t generation = ++generations_;
    // In place before the first still is issued, so that an answer has a job to land in.
    jobs_[k] = Job{wait, std::vector<gfx::ImageRef>(frameCount), frameCount, generation};
    const std::vector<double> times = stillTimes(wait.spec.speed);
    for (int i = 0; i < frameCount; ++i) {
        const UI2StillJob still{.spec = wait.spec,
                                .size = wait.size,
                                .scale = wait.scale,
                                .time = times[static_cast<std::size_t>(i)],
                                .heroX = wait.size.width / 2,
                                .textMode = 0};
        // The weak reference is resolved only inside the main-queue closure, because the cache may
        // be gone by the time the still arrives.
        auto done = [ref = weak_.weak(), k, generation, i](gfx::ImageRef image) {
            base::onMain([ref, k, generation, i, image = std::move(image)] {
                if (EQDemoCache* c = ref.get()) c->got(k, generation, i, image);
            });
        };
        // One refusal drops the whole attempt and returns before the timer is set; `waiting_` then
        // holds the key.
        if (!stills_.render(still, std::move(done))) {
            // The stills already issued belong to an attempt that no longer counts.
            jobs_.erase(k);
            waiting_[k] = wait;
            return;
        }
    }
    base::DispatchQueue::main().asyncAfter(
        kInFlightLimit, weak_.bind([k, generation](EQDemoCache& c) { c.expire(k, generation); }));
}

void EQDemoCache::got(const std::string& k, std::uint64_t generation, int index,
                      gfx::ImageRef image) {
    const auto it = jobs_.find(k);
    if (it == jobs_.end() || it->second.generation != generation) return;  // a dropped attempt
    Job& job = it->second;
    job.parts[static_cast<std::size_t>(index)] = std::move(image);
    // Missing stills count as answers too, so the loop is judged only when all 20 are back.
    if (--job.left >= 1) return;
    // Moved out first because `job` refers into the map entry erased on the next line.
    Job finished = std::move(job);
    jobs_.erase(it);
    restarts_.erase(k);
    const bool whole = std::all_of(finished.parts.begin(), finished.parts.end(),
                                   [](const gfx::ImageRef& p) { return p != nullptr; });
    if (!whole) {
        waiting_[k] = finished.w;  // the whole loop again after the engine's next update
        return;
    }
    keep(k, std::move(finished.parts));
}

void EQDemoCache::expire(const std::string& k, std::uint64_t generation) {
    const auto it = jobs_.find(k);
    if (it == jobs_.end() || it->second.generation != generation) return;
    // A copy, since erasing the job destroys the original before `start` needs it.
    const Wait wait = it->second.w;
    jobs_.erase(it);
    // The count reaches 1, 2 and 3 on the expiries that restart the loop; the fourth frees the
    // key.
    if (++restarts_[k] > kRestarts) {
        restarts_.erase(k);  // freed: the next request starts it afresh
        return;
    }
    start(k, wait);
}

void EQDemoCache::keep(const std::string& k, std::vector<gfx::ImageRef> loopFrames) {
    store_[k] = std::move(loopFrames);
    // A key made again moves to the end and is listed once. With `kKept` at 2, a third key pushes
    // out the one finished longest ago; reading frames does not change the order.
    std::erase(order_, k);
    order_.push_back(k);
    while (order_.size() > kKept) {
        store_.erase(order_.front());
        order_.erase(order_.begin());
    }
    UI2Live::post(ready, k);
}

void EQDemoCache::engineUpdated() {
    // The map is emptied before the loop because `start` may put a refused key straight back into
    // `waiting_`, which must not change while it is being walked.
    std::map<std::string, Wait> taken = std::exchange(waiting_, {});
    for (const auto& [k, wait] : taken)
        if (store_.count(k) == 0 && jobs_.count(k) == 0) start(k, wait);
}

}  // namespace tessaline
