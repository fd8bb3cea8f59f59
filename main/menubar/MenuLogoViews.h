// The menu logos inside the application's interface, at any size: MenuLogoArtView shows a
// logo's live artwork in a square of `size` points, through MenuLogoLayerView, the hosted view
// that keeps one MenuLogoArtwork and scales its 22-point tree to the size. The artwork is built
// for the pixels it covers and rebuilt only when the logo changes. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "main/menubar/MenuLogoArtwork.h"
#include "platform/views/Hosted.h"
#include "platform/views/Views.h"

namespace tessaline {

struct MenuLogoLayerView {
    // The hosted view: a layer holding the artwork's root.
    class V : public views::LayerView {
      public:
        std::unique_ptr<MenuLogoArtwork> art;
    };
    using HostedView = V;

    std::string id;
    double size = 56;
    bool animate = true;

    std::shared_ptr<V> make() const;
    // Builds the artwork when there is none for `id`, and sets its pose.
    void update(V& view) const;
};

struct MenuLogoArtView {
    std::string id;
    double size = 56;
    bool animate = true;

    views::View body(views::Ctx<MenuLogoArtView>& ctx) const;
};

}  // namespace tessaline
