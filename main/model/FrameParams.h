// FrameParams: everything one bar frame needs, without reference to the renderer that draws
// it: the scene, the shape, opacity and veil, the measured layout, accessibility switches, the
// theme key that marks a change of look, the music beat and the New Year state. The settings
// model builds one per frame; previews build their own. A plain value, copied, never shared.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "main/model/BarGeometry.h"
#include "main/model/BarShape.h"
#include "main/model/GlassMode.h"
#include "main/model/SceneDescription.h"
#include "platform/gfx/Geometry.h"

namespace tessaline {

// The veil laid behind the menu text for legibility.
struct Veil {
    bool dark = false;
    double strength = 0;

    friend bool operator==(const Veil&, const Veil&) = default;
};

struct FrameParams {
    SceneSpec spec;
    BarShape shape = BarShape::full;
    // The model always supplies "off".
    GlassMode glass = GlassMode::off;
    // 0...1; 0 while the bar is disabled.
    double opacity = 0;
    std::optional<Veil> veil;
    bool lightText = false;
    BarGeometry geometry;
    // The menu-bar strip of the bar's screen, in global screen coordinates.
    std::optional<gfx::Rect> screenFrame;
    bool reduceMotion = false;
    bool increaseContrast = false;
    // The clock-driven time of day is night.
    bool isNight = false;
    // "mode|theme|music theme and track|time-of-day variant": a change of a non-empty key on
    // the same style cross-fades.
    std::string themeKey;
    // Music level, tempo in beats per minute, track number; zeros for styles without music.
    std::array<double, 3> beat{0, 0, 0};
    // Media-clock seconds at which the current beat pattern started.
    std::optional<double> beatStart;
    // The light-text flag of the application-menu side, when known apart from `lightText`.
    std::optional<bool> lightTextLeft;
    bool festive = false;
    // Seconds since the New Year season was switched on.
    double festiveFor = 0;
    // Age in seconds of the running fireworks show.
    std::optional<double> fireworks;

    // The frame before a model is attached: one black colour, opacity 0, so it shows nothing.
    static const FrameParams& idle();

    friend bool operator==(const FrameParams&, const FrameParams&) = default;
};

}  // namespace tessaline
