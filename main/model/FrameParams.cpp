#include "main/model/FrameParams.h"

namespace tessaline {

const FrameParams& FrameParams::idle() {
    static const FrameParams frame{
        .spec = {.palette = {RGB::black},
                 .style = RenderStyle::liquid,
                 .speed = 1,
                 .effects = {},
                 .progress = std::nullopt,
                 .shimmer = false,
                 .flash = 0,
                 .veilDark = true,
                 .dayHue = std::nullopt,
                 .lightRamp = std::nullopt},
        .shape = BarShape::full,
        .glass = GlassMode::off,
        .opacity = 0,
        .geometry = BarGeometry::make(100, 24, 60, 100, std::nullopt),
    };
    return frame;
}

}  // namespace tessaline
