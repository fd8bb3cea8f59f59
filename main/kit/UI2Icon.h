// The kit's icon family: the named two-colour tints of section icons (`UI2Icon`), the view of
// one 3D picture (`UI2Icon3D`) and the icon square (`UI2IconSquare`) that shows a 3D picture
// when the 3D switch is on and the picture exists, else a system symbol on a gradient rounded
// square. The pictures, tables, switch and mood set are UI2Icons3D's. Icons are hidden from
// accessibility: the text beside them carries the meaning. Views of the kit; main thread only.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/Color.h"
#include "platform/views/Component.h"
#include "platform/views/View.h"

namespace tessaline {

// Two colours each: the gradient's start (top leading) and end (bottom trailing).
namespace UI2Icon {
const std::vector<gfx::Color>& theme();
const std::vector<gfx::Color>& music();
const std::vector<gfx::Color>& look();
const std::vector<gfx::Color>& looks();
const std::vector<gfx::Color>& pet();
const std::vector<gfx::Color>& react();
const std::vector<gfx::Color>& decor();
const std::vector<gfx::Color>& notch();
const std::vector<gfx::Color>& festive();
const std::vector<gfx::Color>& banner();
const std::vector<gfx::Color>& gray();
const std::vector<gfx::Color>& green();
}  // namespace UI2Icon

// One 3D picture filling a size × size square; clear when the picture is missing.
struct UI2Icon3D {
    std::string name;
    double size = 22;
    std::optional<bool> dark;  // none: follow the colour scheme

    views::View body(views::Ctx<UI2Icon3D>& ctx) const;
};

struct UI2IconSquare {
    std::string symbol;
    std::vector<gfx::Color> colors = UI2Icon::theme();
    double size = 30;
    std::optional<std::string> icon3D;  // none: the symbol's picture from the square table

    // The side of the 3D picture in a square of `size`: 0.8 × size from 30 up, else
    // 0.92 × size but at most 24, rounded to whole points.
    static double pictureSide(double size);
    // The 3D picture to show, when the switch is on, a name is known and its variant exists.
    std::optional<std::string> picture(bool soft3D, bool dark) const;
    views::View body(views::Ctx<UI2IconSquare>& ctx) const;
};

}  // namespace tessaline
