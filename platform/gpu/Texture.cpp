#include "platform/gpu/Texture.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gfx/PixelPool.h"
#include "platform/gpu/GlSupport.h"

namespace gpu {

Texture::~Texture() {
    std::lock_guard guard(device_->impl().lock);
    device_->impl().deadTextures.push_back(name_);
}

void Texture::clear() {
    const std::vector<std::uint8_t> zeros(static_cast<std::size_t>(width_) * height_ * 4, 0);
    device_->withContext([&] {
        glBindTexture(GL_TEXTURE_2D, name_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE,
                        zeros.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        glFlush();
    });
}

namespace {

// Four pixels as words, and as their sixteen bytes.
using Words = std::uint32_t __attribute__((vector_size(16)));
using Bytes = std::uint8_t __attribute__((vector_size(16)));

// R, G, B, A in memory (a little-endian word 0xAABBGGRR) to B, G, R, A (0xAARRGGBB), each
// colour held to the alpha: the alpha spread over its word's bytes and a byte-wise minimum
// hold the colours (the alpha stays itself), then R and B trade places.
Words toBgra(Words p) {
    Words a = p >> 24;
    a |= a << 8;
    a |= a << 16;
    const Bytes pb = reinterpret_cast<Bytes>(p), ab = reinterpret_cast<Bytes>(a);
    const Words held = reinterpret_cast<Words>(pb < ab ? pb : ab);
    return (held & 0xff00ff00u) | (held & 0xffu) << 16 | (held >> 16 & 0xffu);
}
std::uint32_t toBgra(std::uint32_t p) {
    const std::uint32_t a = p >> 24;
    const std::uint32_t r = std::min(p & 0xffu, a);
    const std::uint32_t g = std::min((p >> 8) & 0xffu, a);
    const std::uint32_t b = std::min((p >> 16) & 0xffu, a);
    return a << 24 | r << 16 | g << 8 | b;
}

// Turns R, G, B, A rows read bottom-up into B, G, R, A rows top-down, in place: rows y and
// height − 1 − y trade places four pixels at a time (both read before either is written, so
// the middle row of an odd height comes out right too), the last few of a row one by one.
void flipRowsToBgra(std::uint8_t* pixels, int width, int height) {
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < (height + 1) / 2; ++y) {
        std::uint8_t* top = pixels + rowBytes * static_cast<std::size_t>(y);
        std::uint8_t* bottom = pixels + rowBytes * static_cast<std::size_t>(height - 1 - y);
        std::size_t at = 0;
        for (; at + sizeof(Words) <= rowBytes; at += sizeof(Words)) {
            Words upper, lower;
            std::memcpy(&upper, top + at, sizeof upper);
            std::memcpy(&lower, bottom + at, sizeof lower);
            upper = toBgra(upper);
            lower = toBgra(lower);
            std::memcpy(top + at, &lower, sizeof lower);
            std::memcpy(bottom + at, &upper, sizeof upper);
        }
        for (; at < rowBytes; at += 4) {
            std::uint32_t upper, lower;
            std::memcpy(&upper, top + at, 4);
            std::memcpy(&lower, bottom + at, 4);
            upper = toBgra(upper);
            lower = toBgra(lower);
            std::memcpy(top + at, &lower, 4);
            std::memcpy(bottom + at, &upper, 4);
        }
    }
}

}  // namespace

bool Texture::readInto(std::uint8_t* pixels) const {
    bool ok = false;
    Device::Impl& d = device_->impl();
    device_->withContext([&] {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, d.objects().readFramebuffer);
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name_, 0);
        if (glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
            glPixelStorei(GL_PACK_ALIGNMENT, 4);
            glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
            ok = glGetError() == GL_NO_ERROR;
        }
        // Detached, so the framebuffer holds on to no texture between read-backs.
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    });
    if (!ok) return false;
    // GL rows run bottom-up; images want top-down B, G, R, A, swapped here (reading R, G, B, A,
    // the order every device reads, is a plain copy on a software one). Shaders write
    // premultiplied colour; a channel above its alpha would break that, so it is held to it.
    flipRowsToBgra(pixels, width_, height_);
    return true;
}

gfx::ImageRef Texture::readBack() const {
    const std::size_t rowBytes = static_cast<std::size_t>(width_) * 4;
    std::vector<std::uint8_t> pixels(rowBytes * static_cast<std::size_t>(height_));
    if (!readInto(pixels.data())) return nullptr;
    return gfx::Image::make(width_, height_, std::move(pixels), static_cast<int>(rowBytes));
}

gfx::ImageRef Texture::readBack(gfx::PixelPool& pool) const {
    const std::size_t rowBytes = static_cast<std::size_t>(width_) * 4;
    std::vector<std::uint8_t> pixels = pool.take(rowBytes * static_cast<std::size_t>(height_));
    if (!readInto(pixels.data())) return nullptr;
    return pool.wrap(width_, height_, std::move(pixels), static_cast<int>(rowBytes));
}

}  // namespace gpu
