#include "platform/gpu/Texture.h"

#include <algorithm>
#include <cstring>
#include <vector>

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
    });
}

namespace {

// Copies R, G, B, A rows bottom-up into `out` top-down as B, G, R, A, with no channel above
// its alpha: one pass the compiler vectorises.
void copyRowsFlipped(const std::uint8_t* src, int width, int height, std::uint8_t* out) {
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* s = src + rowBytes * static_cast<std::size_t>(height - 1 - y);
        std::uint8_t* d = out + rowBytes * static_cast<std::size_t>(y);
        for (std::size_t i = 0; i < rowBytes; i += 4) {
            const std::uint8_t a = s[i + 3];
            d[i] = std::min(s[i + 2], a);
            d[i + 1] = std::min(s[i + 1], a);
            d[i + 2] = std::min(s[i], a);
            d[i + 3] = a;
        }
    }
}

}  // namespace

gfx::ImageRef Texture::readBack() const {
    const std::size_t rowBytes = static_cast<std::size_t>(width_) * 4;
    const std::size_t bytes = rowBytes * static_cast<std::size_t>(height_);
    // The device writes into a buffer kept by the reading thread (a bar-sized frame in fresh
    // pages each time costs more than the copy); the image gets its own pixels in one pass.
    thread_local std::vector<std::uint8_t> scratch;
    if (scratch.size() < bytes) scratch.resize(bytes);
    bool ok = false;
    device_->withContext([&] {
        GLuint fbo = 0;
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name_, 0);
        if (glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
            glPixelStorei(GL_PACK_ALIGNMENT, 4);
            glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, scratch.data());
            ok = glGetError() == GL_NO_ERROR;
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &fbo);
    });
    if (!ok) return nullptr;
    // GL rows run bottom-up; images want top-down B, G, R, A, swapped here (reading R, G, B, A,
    // the order every device reads, is a plain copy on a software one). Shaders write
    // premultiplied colour; a channel above its alpha would break that, so it is held to it.
    std::vector<std::uint8_t> pixels(bytes);
    copyRowsFlipped(scratch.data(), width_, height_, pixels.data());
    return gfx::Image::make(width_, height_, std::move(pixels), static_cast<int>(rowBytes));
}

}  // namespace gpu
