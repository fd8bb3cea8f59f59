/*
 * Shows a picture through a view's layer: make creates the view and passes it through update, so a
 * new view and a changed one get their picture settings from the same code.
 */
#include "main/kit/LayerImage.h"

#include <algorithm>

#include "platform/gfx/BitmapContext.h"

namespace tessaline {

std::shared_ptr<LayerImage::V> LayerImage::make() const {
    auto view = std::make_shared<V>();
    view->layer()->setMasksToBounds(true);
    update(*view);
    return view;
}

void LayerImage::update(V& view) const {
    const auto& layer = view.layer();
    layer->setContents(image);
    layer->setContentsGravity(fill ? layers::ContentsGravity::ResizeAspectFill
                                   : layers::ContentsGravity::Resize);
    layer->setMinificationFilter(layers::ContentsFilter::Trilinear);
    if (layer->cornerRadius() != radius) layer->setCornerRadius(radius);
}

gfx::ImageRef LayerImage::bitmap(const gfx::ImageRef& image) {
    // The last picture asked for, by identity, and what was made of it.
    static std::pair<gfx::ImageRef, gfx::ImageRef> last;
    if (!image) return nullptr;
    if (last.first == image) return last.second;
    const int w = std::min(image->width(), 256);
    // Integer maths on the reduced width: 1024 by 512 becomes 256 by 128, while 1000 by 2 would
    // give height 0 and is raised to 1.
    const int h = std::max(1, w * image->height() / std::max(image->width(), 1));
    auto ctx = gfx::BitmapContext::makePixels(std::max(w, 1), h);
    // A failed context leaves the remembered pair alone, so the same picture is tried again next
    // time.
    if (!ctx) return nullptr;
    ctx->setInterpolation(gfx::Interpolation::High);
    ctx->drawImage(*image, {0, 0, static_cast<double>(w), static_cast<double>(h)});
    gfx::ImageRef made = ctx->makeImage();
    last = {image, made};
    return made;
}

}  // namespace tessaline
