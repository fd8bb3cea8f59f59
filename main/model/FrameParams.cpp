/*
 * Builds the placeholder frame on first use and returns the same constant object afterwards.
 * Opacity is left at its member default of 0.
 */
#include "main/model/FrameParams.h"

namespace tessaline {

namespace {

FrameParams makeIdle() {
    SceneSpec spec{.palette = {RGB::black}, .style = RenderStyle::liquid};
    FrameParams frame{std::move(spec), BarShape::full, GlassMode::off};
    frame.geometry = BarGeometry::make(100, 24, 60, 100, std::nullopt);
    return frame;
}

}  // namespace

const FrameParams& FrameParams::idle() {
    static const FrameParams frame = makeIdle();
    return frame;
}

}  // namespace tessaline
