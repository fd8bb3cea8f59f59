#include "main/render/SharedBarFrames.h"

#include <algorithm>

namespace tessaline {

SharedBarFrames::Key& SharedBarFrames::Key::add(const void* bytes, std::size_t size) {
    bytes_.append(static_cast<const char*>(bytes), size);
    return *this;
}

bool SharedBarFrames::join(const Key& key, const void* viewer, Show show) {
    const auto it = open_.find(key.bytes());
    if (it == open_.end()) return false;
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
    open_[frame->key] = frame;
    return frame;
}

void SharedBarFrames::deliver(const std::shared_ptr<Frame>& frame, const gfx::ImageRef& image) {
    const auto it = open_.find(frame->key);
    if (it != open_.end() && it->second == frame) open_.erase(it);
    // Taken out first: a view shown here may queue its next frame with the same key.
    const std::vector<Show> shows = std::move(frame->shows);
    frame->shows.clear();
    frame->viewers.clear();
    for (const Show& show : shows) show(image);
}

}  // namespace tessaline
