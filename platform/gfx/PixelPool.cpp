#include "platform/gfx/PixelPool.h"

#include <algorithm>

namespace gfx {

std::shared_ptr<PixelPool> PixelPool::make(std::size_t capacity) {
    return std::shared_ptr<PixelPool>(new PixelPool(capacity));
}

std::vector<std::uint8_t> PixelPool::take(std::size_t bytes) {
    {
        std::lock_guard guard(lock_);
        const auto fits = std::find_if(spare_.begin(), spare_.end(),
                                       [bytes](const auto& b) { return b.capacity() >= bytes; });
        if (fits != spare_.end()) {
            std::vector<std::uint8_t> buffer = std::move(*fits);
            spare_.erase(fits);
            // Within the capacity: no allocation, and the old bytes are left as they are.
            buffer.resize(bytes);
            return buffer;
        }
        ++allocations_;
    }
    std::vector<std::uint8_t> buffer;
    buffer.reserve(bytes);
    buffer.resize(bytes);
    return buffer;
}

ImageRef PixelPool::wrap(int width, int height, std::vector<std::uint8_t> argb32,
                         int bytesPerRow) {
    ImageRef image = Image::make(width, height, std::move(argb32), bytesPerRow);
    if (!image) return nullptr;
    // The image handed out shares a holder of its own, whose end takes the bytes back before
    // the image itself goes.
    const Image* pixels = image.get();
    return ImageRef(pixels, [image = std::move(image), pool = weak_from_this()](const Image*) {
        if (auto p = pool.lock()) p->giveBack(std::move(image->data_));
    });
}

void PixelPool::giveBack(std::vector<std::uint8_t> buffer) {
    std::lock_guard guard(lock_);
    if (spare_.size() < capacity_) {
        spare_.push_back(std::move(buffer));
        return;
    }
    // Full: the buffer takes the place of a smaller spare. Spares left from before the images
    // grew (a bar whose render scale rose) would otherwise fill the pool for good, fit no new
    // image, and keep every larger buffer out.
    const auto smallest = std::min_element(
        spare_.begin(), spare_.end(),
        [](const auto& a, const auto& b) { return a.capacity() < b.capacity(); });
    if (smallest != spare_.end() && smallest->capacity() < buffer.capacity())
        *smallest = std::move(buffer);
}

std::size_t PixelPool::allocations() const {
    std::lock_guard guard(lock_);
    return allocations_;
}

std::size_t PixelPool::spareCount() const {
    std::lock_guard guard(lock_);
    return spare_.size();
}

}  // namespace gfx
