/*
 * Shows a menu logo's artwork inside the interface at any size. The body asks for a square frame,
 * make creates the hosted view and runs the first update, and update swaps the artwork when the
 * identifier differs before setting its pose.
 */
#include "main/menubar/MenuLogoViews.h"

#include "platform/desk/Screen.h"
#include "platform/layers/Transaction.h"

namespace tessaline {

// The host makes a view without updating it: the first update happens here.
std::shared_ptr<MenuLogoLayerView::V> MenuLogoLayerView::make() const {
    auto view = std::make_shared<V>();
    update(*view);
    return view;
}

void MenuLogoLayerView::update(V& view) const {
    // Two pixels per point serve until a window or a main screen can be asked.
    double scale = 2;
    if (const auto window = view.window()) {
        scale = window->backingScale;
    } else if (const auto screen = desk::mainScreen()) {
        scale = screen->backingScaleFactor;
    }
    if (!view.art || view.art->id() != id) {
        if (view.art) view.art->root()->removeFromSuperlayer();
        const double zoom = size / MenuLogoArt::box;
        // At size 56 and scale 2 the zoom is 56 / 22 ≈ 2.55, so the bitmaps get about 5.09 pixels
        // per design point and stay sharp once the transform enlarges them.
        view.art = std::make_unique<MenuLogoArtwork>(id, scale * zoom);
        view.art->root()->setTransform(layers::Transform3D::scale(zoom, zoom, 1));
        view.layer()->addSublayer(view.art->root());
    }
    if (view.art->animating() != animate) view.art->setAnimating(animate);
}

views::View MenuLogoArtView::body(views::Ctx<MenuLogoArtView>&) const {
    return views::View(MenuLogoLayerView{.id = id, .size = size, .animate = animate})
        .frame(size, size);
}

}  // namespace tessaline
