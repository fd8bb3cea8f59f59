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

gfx::ImageRef Texture::readBack() const {
    const std::size_t rowBytes = static_cast<std::size_t>(width_) * 4;
    // Read straight into the image's own buffer and put it right in place: one buffer of the
    // frame's size per read-back, not two (each of those is fresh pages on a bar-sized frame).
    std::vector<std::uint8_t> pixels(rowBytes * height_);
    bool ok = false;
    const bool bgra = device_->impl().readBGRA;
    device_->withContext([&] {
        GLuint fbo = 0;
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name_, 0);
        if (glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
            glPixelStorei(GL_PACK_ALIGNMENT, 4);
            glReadPixels(0, 0, width_, height_, bgra ? GL_BGRA_EXT : GL_RGBA, GL_UNSIGNED_BYTE,
                         pixels.data());
            ok = glGetError() == GL_NO_ERROR;
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &fbo);
    });
    if (!ok) return nullptr;
    // GL rows run bottom-up; images want top-down B, G, R, A (read as such where the device
    // can, else swapped here). Shaders write premultiplied colour; a channel above its alpha
    // would break that, so it is held to it. Rows y and height − 1 − y trade places.
    const int blue = bgra ? 0 : 2;
    auto fix = [blue](std::uint8_t* p) {
        const std::uint8_t a = p[3];
        const std::uint8_t b = std::min(p[blue], a);
        const std::uint8_t r = std::min(p[2 - blue], a);
        p[0] = b;
        p[1] = std::min(p[1], a);
        p[2] = r;
    };
    std::vector<std::uint8_t> row(rowBytes);
    for (int y = 0; y < height_ / 2; ++y) {
        std::uint8_t* top = pixels.data() + rowBytes * y;
        std::uint8_t* bottom = pixels.data() + rowBytes * (height_ - 1 - y);
        std::memcpy(row.data(), top, rowBytes);
        std::memcpy(top, bottom, rowBytes);
        std::memcpy(bottom, row.data(), rowBytes);
    }
    for (std::size_t i = 0; i < pixels.size(); i += 4) fix(pixels.data() + i);
    return gfx::Image::make(width_, height_, std::move(pixels), static_cast<int>(rowBytes));
}

}  // namespace gpu
