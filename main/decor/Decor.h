// Decor: the one entry through which the rest of the application puts a decoration under the
// menu bar. The stage window of each screen owns a host layer and calls `build` whenever the
// kind, the stage width, the notch or the bar shape changes; it pauses and resumes the tree
// with `setPaused` and plays the notification flash with `notchFlash`. The interface renders
// pictures of each kind with `thumbnail`.
//
// A build turns the host into a complete layer tree that then lives on repeating key-frame
// animations alone; the host carries its own rebuild recipe under keyed values ("decorKind",
// "decorGeom", "decorNotch", "decorPill", "decorGen", "decorReduced", "decorAttempt",
// "decorMotionCheck"). A build that cannot complete (its pack is not ready, a builder gives up)
// is retried every 2 s on the main queue while no other build has happened, at most 90 times.
//
// Main thread only: builds, pauses, flashes and thumbnails touch layers and the statics here
// without locks; `hugging` and `pillCorners` are published for the builders during one
// synchronous build and are none otherwise.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "main/decor/NotchHug.h"
#include "main/model/BarDecor.h"
#include "main/model/BarGeometry.h"
#include "platform/desk/Screen.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"
#include "platform/layers/Layer.h"

namespace tessaline::Decor {

// A simulated notch of developer builds (set only by the developer control).
struct DevNotch {
    double x0 = 0;
    double x1 = 0;
    bool hug = false;
    std::optional<double> flash;
};

// The notch and the pill ends in the builders' coordinates while a build runs.
const std::optional<NotchHug>& hugging();
const std::optional<PillCorners>& pillCorners();
const std::optional<DevNotch>& devNotch();
void setDevNotch(std::optional<DevNotch> notch);

// Builds `kind` into the host, replacing what it held. `top` is the y of the decoration's
// upper line (the stage passes hang + 0.5), `hang` the height it may use, `notch` the notch to
// hug (none when hugging is off or there is none), `pill` the corner radius of a pill-shaped
// bar. True when built or nothing had to be built; false when it failed (a retry follows).
bool build(BarDecor kind, const layers::LayerRef& into, double width, double top, double hang,
           double scale, const std::optional<NotchHug>& notch, std::optional<double> pill);

// Freezes or resumes any layer tree; on a decoration host it first rebuilds the decoration
// when Reduce Motion changed (checked at most twice a second).
void setPaused(const layers::LayerRef& layer, bool paused);

// Plays the notification flash of the decoration in the host: the notch glow, and the
// decoration's own notification animations unless motion is reduced.
void notchFlash(const layers::LayerRef& host);

// A still picture of a decoration under a mock bar, cached by kind, size and scale. None when
// no bitmap can be made; a failed build gives the mock bar alone, not cached.
gfx::ImageRef thumbnail(BarDecor kind, gfx::Size size, double scale);
// The cache key: "garland|120.0x40.0|2.0".
std::string thumbnailKey(BarDecor kind, gfx::Size size, double scale);
const std::map<std::string, gfx::ImageRef>& thumbCache();

// The notch of one stage window: none without a notch, with hugging off, or for a notch not
// wider than 40 pt. The notch reaches down by the screen's top safe-area inset, or to the
// bar's lower edge when that is missing or implausible.
std::optional<NotchHug> hugSpec(std::optional<BarGeometry::Range> notch, bool on, double barH,
                                double hang, const desk::Screen& screen);
// Whether notch hugging can apply on this computer.
bool hasNotch();

// ---- Parts of the facade, open for the tests and the stage's developer tools
// Flashes the notch glow once at `at` (the layer's time).
void flash(layers::Layer& layer, double at);
// Removes every animation of the tree and stops its emitters.
void stillLife(layers::Layer& layer);
// Caps every animation of the tree at 8 … 30 frames a second, 24 preferred.
void capRate(layers::Layer& layer);
int countLayers(const layers::Layer& layer);

// Tests: forget the thumbnails and the simulated notch.
void resetForTesting();

}  // namespace tessaline::Decor
