// Texture: an offscreen RGBA8 picture on the device, drawn into by render passes and sampled
// by shaders (the previous look of a cross-fade). Shared by whoever holds it; released on any
// thread, deleted by the device the next time one of its contexts is in use.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/gfx/Image.h"

namespace gfx {
class PixelPool;
}

namespace gpu {

class Device;

class Texture {
  public:
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    Device& device() const { return *device_; }
    unsigned name() const { return name_; }

    // Every pixel transparent black (a fresh texture's contents are undefined).
    void clear();

    // The pixels as an image: premultiplied, Cairo's B, G, R, A byte order, top row first
    // (the texture's rows run bottom-up), ready for gfx and the desktop compositor. Any thread;
    // nothing when the device cannot read it.
    gfx::ImageRef readBack() const;
    // The same, into one of the pool's buffers (a frame read back every turn allocates nothing
    // once the pool holds its spare buffers).
    gfx::ImageRef readBack(gfx::PixelPool& pool) const;

  private:
    friend class Device;
    // Reads the pixels into `pixels` (width × height × 4 bytes) as readBack gives them.
    bool readInto(std::uint8_t* pixels) const;
    Texture(std::shared_ptr<Device> device, unsigned name, int width, int height)
        : device_(std::move(device)), name_(name), width_(width), height_(height) {}

    std::shared_ptr<Device> device_;
    unsigned name_;
    int width_;
    int height_;
};

}  // namespace gpu
