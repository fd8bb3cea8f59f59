// UI2Glow, the kit's card and its top highlight: the surfaces that give panels their depth.
// `UI2Glow` is the soft coloured halo behind a rounded element (a switch that is on, a chosen
// chip, a menu): a hosted layer view stretches one cached halo picture (UI2GlowCache) around the
// element in nine parts, so corners keep their shape at any size and nothing is blurred live.
// `ui2Card` is the faintly filled, hairline-edged rounded background of sections and settings
// cards, with `UI2TopHighlight` along its top edge. `ui2Hex` makes a kit colour of 0xRRGGBB.
// Views of the kit; main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "main/model/RGB.h"
#include "platform/gfx/Geometry.h"
#include "platform/layers/Layer.h"
#include "platform/views/Component.h"
#include "platform/views/Hosted.h"
#include "platform/views/View.h"

namespace tessaline {

// A halo behind an element of corner radius `corner`; used as the element's background.
struct UI2Glow {
    RGB color;
    double radius = 10;   // softness: the halo spreads 2 × radius beyond the element
    double corner = 14;   // corner radius of the element
    double opacity = 0.45;
    double y = 5;         // how far the halo sits lower on screen

    // The layer-backed view. The host clips hosted views to their frames, so the view is laid
    // out larger than its element by `outset` on every side; the element is the middle.
    class V : public views::LayerView {
      public:
        V();
        layers::LayerRef glow;  // draws the picture stretched in nine parts
        RGB color{0, 0, 0};
        double radius = 10;
        double corner = 14;
        double opacity = 0.45;
        double y = 5;
        double outset = 0;

        void layout() override { apply(); }
        // Lays the halo picture around the element; keeps what it showed when no picture can
        // be made.
        void apply();
    };

    // Where the halo picture goes (layer space, y up) for an element rectangle: grown by
    // 2 × radius and moved `y` down on screen.
    static gfx::Rect haloFrame(const gfx::Rect& element, double radius, double y, bool flipped);
    // The corner the halo follows: never more than half the element's width or height.
    static double effectiveCorner(double corner, gfx::Size element);
    // How far the hosted view reaches beyond its element.
    double outset() const;

    friend bool operator==(const UI2Glow&, const UI2Glow&) = default;
    views::View body(views::Ctx<UI2Glow>& ctx) const;
};

// The hosted part of a glow (made by UI2Glow's body).
struct UI2GlowHost {
    using HostedView = UI2Glow::V;
    UI2Glow glow;
    std::shared_ptr<UI2Glow::V> make() const;
    void update(UI2Glow::V& view) const;
};

// The line of light along a card's top edge, clear of its rounded corners.
struct UI2TopHighlight {
    double radius = 20;
    views::View body(views::Ctx<UI2TopHighlight>& ctx) const;
};

struct UI2CardModifier {
    views::View content;
    double radius = 20;
    bool lifted = false;  // a stronger edge: an open section of the control panel
    views::View body(views::Ctx<UI2CardModifier>& ctx) const;
};

// `content` on the kit's card.
views::View ui2Card(views::View content, double radius = 20, bool lifted = false);

// The kit colour of a 24-bit 0xRRGGBB value (opaque sRGB).
gfx::Color ui2Hex(std::uint32_t value);

}  // namespace tessaline
