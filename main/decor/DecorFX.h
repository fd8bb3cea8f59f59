// DecorFX: the drawing side of the decoration engine. Everything is painted once, at the
// screen's backing scale, into bitmaps that become layer contents; afterwards only layer
// animations run. This part holds the size factor, the layer painter the facade draws the
// notch glow with, and the number reader of the manifests; the procedural decorations
// (neon, cables, plasma, scanner, pixels) register their builders here.
//
// Main thread only (the builder registry is plain process state).
#pragma once

#include <functional>
#include <memory>

#include "main/decor/DecorPack.h"
#include "main/decor/SeededRandom.h"
#include "main/model/BarDecor.h"
#include "platform/base/Value.h"
#include "platform/gfx/BitmapContext.h"
#include "platform/gfx/Geometry.h"
#include "platform/layers/Layer.h"

namespace tessaline::DecorFX {

// The size factor of a decoration hanging `hang` points deep: hang ÷ 31.5 within 0.45 … 1.2.
double k(double hang);

// A layer covering `rect` (pixel-aligned at `scale`), its contents painted once by `draw` in the
// parent's coordinates (y up, round caps and joins); added to `into` when given. A rectangle
// that is empty still gives a one-pixel layer.
layers::LayerRef paint(const gfx::Rect& rect, double scale, layers::Layer* into,
                       const std::function<void(gfx::BitmapContext&)>& draw);

// The value when it is a number, else the fallback.
double num(const base::Value* value, double fallback);

// A procedural decoration: builds into `box` (x from 0 to W, T the y of the upper line, H the
// hang height), takes its layout from `rng`, starts every animation at `now`; false when it
// could not be built (the facade retries). The pack is the loaded, complete pack of its kind
// for neon, cables and plasma, and none for scanner and pixels.
using Builder = std::function<bool(const DecorPack* pack, layers::Layer& box, double W, double T,
                                   double H, double scale, SeededRandom& rng, double now)>;
void registerBuilder(BarDecor kind, Builder builder);
void unregisterBuilder(BarDecor kind);
// The registered builder of a kind, or null.
const Builder* builder(BarDecor kind);

}  // namespace tessaline::DecorFX
