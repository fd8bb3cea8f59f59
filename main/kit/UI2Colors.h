// UI2Colors: the kit's named colours for one colour scheme (dark or light) and contrast. Views
// make one from their environment and take every colour of their drawing from it; only `line`
// depends on the contrast. Plain value; main thread only.
#pragma once

#include "platform/gfx/Color.h"
#include "platform/views/Environment.h"

namespace tessaline {

struct UI2Colors {
    bool dark = true;
    bool contrast = false;  // the user asked for increased contrast

    UI2Colors(views::ColorScheme scheme, views::Contrast contrast = views::Contrast::Standard)
        : dark(scheme == views::ColorScheme::Dark),
          contrast(contrast == views::Contrast::Increased) {}
    // The scheme and contrast of a view's environment.
    static UI2Colors of(const views::Environment& env);

    gfx::Color glass() const;      // base of the translucent panel backdrop
    gfx::Color solid() const;      // opaque backgrounds
    gfx::Color card() const;       // card fill
    gfx::Color line() const;       // hairlines and borders
    gfx::Color hi() const;         // top highlights of cards
    gfx::Color tx() const;         // primary text
    gfx::Color tx2() const;        // secondary text
    gfx::Color fill() const;       // control fill at rest
    gfx::Color fillHover() const;  // control fill under the pointer
    gfx::Color track() const;      // slider and switch tracks
    gfx::Color warn() const;
    gfx::Color good() const;
};

}  // namespace tessaline
