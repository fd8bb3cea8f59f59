// PixelPool: a few pixel buffers of one producer's images, taken back when the last holder of an
// image lets it go, so that a producer making a large picture every frame (the bar's read-back)
// allocates, zero-fills and page-faults its memory once rather than each frame. The images it
// makes are ordinary immutable ImageRefs: each frame is a new image, and its bytes are only
// reused after nobody can see them. Shared by the producer and its images' deleters; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/gfx/Image.h"

namespace gfx {

class PixelPool : public std::enable_shared_from_this<PixelPool> {
  public:
    // Keeps at most `capacity` spare buffers, the largest of those given back; more images than
    // that may be alive at once (the extra buffers are freed when their images go).
    static std::shared_ptr<PixelPool> make(std::size_t capacity);

    // A buffer of exactly `bytes` bytes whose contents are undefined (a spare one when one is
    // large enough, otherwise a new one).
    std::vector<std::uint8_t> take(std::size_t bytes);
    // The buffer as an image (Image::make's checks); its bytes come back to the pool when the
    // image's last holder drops it, for as long as the pool lives.
    ImageRef wrap(int width, int height, std::vector<std::uint8_t> argb32, int bytesPerRow);

    // Buffers made anew by take() so far (the allocations the pool did not spare).
    std::size_t allocations() const;
    std::size_t spareCount() const;

  private:
    explicit PixelPool(std::size_t capacity) : capacity_(capacity) {}
    void giveBack(std::vector<std::uint8_t> buffer);

    const std::size_t capacity_;
    mutable std::mutex lock_;
    std::vector<std::vector<std::uint8_t>> spare_;
    std::size_t allocations_ = 0;
};

}  // namespace gfx
