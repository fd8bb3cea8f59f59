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
    std::vector<std::uint8_t> pixels(rowBytes * height_, 0);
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
    // would break that, so it is held to it.
    std::vector<std::uint8_t> argb(pixels.size());
    auto copyRows = [&](auto red, auto blue) {
        for (int y = 0; y < height_; ++y) {
            const std::uint8_t* src = pixels.data() + rowBytes * (height_ - 1 - y);
            std::uint8_t* dst = argb.data() + rowBytes * y;
            for (int x = 0; x < width_; ++x, src += 4, dst += 4) {
                const std::uint8_t a = src[3];
                dst[0] = std::min(src[blue()], a);
                dst[1] = std::min(src[1], a);
                dst[2] = std::min(src[red()], a);
                dst[3] = a;
            }
        }
    };
    if (bgra)
        copyRows([] { return 2; }, [] { return 0; });
    else
        copyRows([] { return 0; }, [] { return 2; });
    return gfx::Image::make(width_, height_, std::move(argb), static_cast<int>(rowBytes));
}

}  // namespace gpu
