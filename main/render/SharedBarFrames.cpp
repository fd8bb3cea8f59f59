/*
 * Lets several views that need the same picture share one drawing of it. A view first tries join;
 * when that returns false it can open a frame, draw it and pass it to deliver, which hands the
 * image to the waiting views. Delivered images are remembered weakly for views that ask a moment
 * late. Apart from this, the phases record when each view last ticked, so that one view can pick
 * up another's running clock.
 */
#include "main/render/SharedBarFrames.h"

#include <algorithm>

namespace tessaline {

namespace {

// Seconds after which a view's clock is dropped from the book.
constexpr double kForgetAfter = 60;

}  // namespace

// Bytes are appended without a length or separator, so "ab" then "c" makes the same key as "a"
// then "bc". Parts must be added in the same order and sizes to compare equal.
SharedBarFrames::Key& SharedBarFrames::Key::add(const void* bytes, std::size_t size) {
    bytes_.append(static_cast<const char*>(bytes), size);
    return *this;
}

// On true, show is either queued until deliver or already called with a finished image. On false
// it is dropped uncalled, also when this viewer is already waiting on the frame.
bool SharedBarFrames::join(const Key& key, const void* viewer, Show show) {
    const auto it = open_.find(key.bytes());
    if (it == open_.end()) return joinShown(key, viewer, show);
    Frame& frame = *it->second;
    if (std::find(frame.viewers.begin(), frame.viewers.end(), viewer) != frame.viewers.end())
        return false;
    frame.viewers.push_back(viewer);
    frame.shows.push_back(std::move(show));
    ++joined_;
    return true;
}

std::shared_ptr<SharedBarFrames::Frame> SharedBarFrames::open(const Key& key, const void* viewer,
                                                              Show show) {
    auto frame = std::make_shared<Frame>();
    frame->key = key.bytes();
    frame->viewers.push_back(viewer);
    frame->shows.push_back(std::move(show));
    ++drawn_;
    // Replaces an open frame of the same key; the earlier one still delivers to its own viewers
    // through whoever holds it.
    open_[frame->key] = frame;
    return frame;
}

void SharedBarFrames::notePhase(const Key& look, const Phase& phase) {
    auto& views = phases_[look.bytes()];
    views[phase.viewer] = phase;
    // Views gone long ago are forgotten.
    std::erase_if(views, [&](const auto& entry) {
        return entry.second.lastTick < phase.lastTick - kForgetAfter;
    });
}

std::optional<SharedBarFrames::Phase> SharedBarFrames::runningPhase(const Key& look,
                                                                    const void* viewer, double now,
                                                                    double maxStep) const {
    const auto it = phases_.find(look.bytes());
    if (it == phases_.end()) return std::nullopt;
    for (const auto& [other, phase] : it->second) {
        // With now = 10 and maxStep = 0.5, a tick at 9.7 counts, but 9.4 and 10.1 do not. The
        // first match is returned, which need not be the latest.
        if (other != viewer && phase.lastTick <= now && phase.lastTick >= now - maxStep)
            return phase;
    }
    return std::nullopt;
}

// A view's tick may come just after another's frame of the same moment was delivered.
bool SharedBarFrames::joinShown(const Key& key, const void* viewer, const Show& show) {
    const auto it = std::find_if(shown_.begin(), shown_.end(),
                                 [&](const Shown& s) { return s.key == key.bytes(); });
    if (it == shown_.end()) return false;
    std::vector<const void*>& viewers = it->viewers;
    const gfx::ImageRef image = it->image.lock();
    if (!image || std::find(viewers.begin(), viewers.end(), viewer) != viewers.end())
        return false;
    // Noted before show runs, since show may call back in here and change the list that viewers
    // refers to.
    viewers.push_back(viewer);
    ++joined_;
    show(image);
    return true;
}

void SharedBarFrames::deliver(const std::shared_ptr<Frame>& frame, const gfx::ImageRef& image) {
    const auto it = open_.find(frame->key);
    // A newer frame may have taken over this key, and its entry must stay.
    if (it != open_.end() && it->second == frame) open_.erase(it);
    std::erase_if(shown_, [](const Shown& s) { return s.image.expired(); });
    // A null image is not remembered, yet the waiting views are still called with it.
    if (image) shown_.push_back({frame->key, image, frame->viewers});
    if (shown_.size() > kShownKept) shown_.pop_front();
    // Taken out first: a view shown here may queue its next frame with the same key.
    const std::vector<Show> shows = std::move(frame->shows);
    frame->shows.clear();
    frame->viewers.clear();
    for (const Show& show : shows) show(image);
}

}  // namespace tessaline
