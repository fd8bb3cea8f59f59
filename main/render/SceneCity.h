// The night city: graded sky, square stars, a moon, a two-layer skyline with lit windows that
// change every 2.5 s, blinking mast lights and a small aircraft. Sizes snap to a pixel unit
// derived from the bar height. The skyline geometry is cached per canvas size and its pixels
// per size and display scale, re-rendered only when the window pattern or palette changes.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "main/model/RGB.h"
#include "main/render/SceneKit.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Path.h"

namespace tessaline {

class CityLayout {
  public:
    CityLayout(double width, double height, double px);

    // The lit windows of one epoch.
    gfx::Path windows(long long epoch) const;
    // The skyline with the epoch's lit windows, width × height points at `scale`; none when the
    // size rounds to no pixels or no bitmap can be made.
    gfx::ImageRef image(long long epoch, double scale, gfx::Size size, const RGB& farColor,
                        const RGB& nearColor, const RGB& lightColor) const;

    gfx::Path near;
    gfx::Path far;
    std::vector<gfx::Rect> nearRects;
    std::vector<gfx::Point> antennas;
    double px = 1;
};

// The last rendered skyline and the epoch and palette it shows; updated in place while drawing.
struct CityImageBox {
    std::string key;
    gfx::ImageRef image;
};

struct CityView {
    std::vector<RGB> palette;
    double t = 0;

    // The pixel unit for a canvas of height h.
    static double pixelUnit(double h);
    // The window epoch at time t: advances every 2.5 s, repeats every 120 s.
    static long long epoch(double t);
    // What the skyline image shows: the epoch and every colour to two decimals.
    static std::string imageKey(long long epoch, std::span<const RGB> palette);
    static std::string layoutKey(double w, double h);
    static std::string boxKey(double w, double h, double scale);

    void draw(const SceneCanvas& c) const;
};

}  // namespace tessaline
