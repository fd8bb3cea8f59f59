#include "main/model/FrameParams.h"

namespace tessaline {

namespace {

FrameParams makeIdle() {
    SceneSpec spec{{RGB::black}, RenderStyle::liquid, 1, EffectSet(), std::nullopt, false, 0, true,
                   std::nullopt, std::nullopt};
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
