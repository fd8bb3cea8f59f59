// LayerImage: a picture shown as the contents of a hosted layer-backed view, filling the view
// (keeping the aspect ratio, the overflow clipped) or stretched to it, with a corner radius.
// The view never redraws: the layer shows the picture at whatever size the layout gives it.
// `bitmap` turns a picture into a small one (at most 256 pixels wide) for it, remembering the
// last conversion. Main thread only.
#pragma once

#include <memory>

#include "platform/gfx/Image.h"
#include "platform/views/Hosted.h"

namespace tessaline {

struct LayerImage {
    class V : public views::LayerView {};
    using HostedView = V;

    gfx::ImageRef image;
    bool fill = false;
    double radius = 0;

    std::shared_ptr<V> make() const;
    void update(V& view) const;

    // The picture scaled down to at most 256 pixels wide (the height in proportion, at least 1);
    // the same picture object twice gives the same result without drawing. None for no picture
    // or when no context can be made.
    static gfx::ImageRef bitmap(const gfx::ImageRef& image);
};

}  // namespace tessaline
