// RenderStyle: the looks the bar can be drawn in. Each is one scene of the bar engine, with its
// natural frame rate and a few class memberships: pixel art (drawn at full pixel resolution),
// music-driven, and heavy (render scale capped at 1). Themes, stored settings, theme links and
// the engine name styles by raw value and scene number.
#pragma once

#include <span>

#include "main/model/EnumText.h"

namespace tessaline {

class RenderStyle : public TextEnum<RenderStyle, 87> {
  public:
    enum Case : std::uint8_t {
        liquid,
        flow,
        aurora,
        intelligence,
        waves,
        starfield,
        snow,
        comet,
        lava,
        city,
        sunsetSea,
        fireflies,
        equalizer,
        rain,
        room,
        aquarium,
        mountains,
        glassDrops,
        flight,
        ocean3d,
        synthwave,
        aurora3d,
        silk,
        ribbon,
        moon,
        fogForest,
        rainForest,
        nightCity,
        castles,
        cosmos,
        comets,
        lavaLamp,
        aiGlow,
        pxCity,
        pxSunset,
        pxForest,
        pxCastle,
        pxSpace,
        eqMirror,
        eqWave,
        eqPulse,
        eqLED,
        eqPeaks,
        oceanHigh,
        orbit,
        dunes,
        fjord,
        rainCity,
        underwater,
        jellyfish,
        aboveClouds,
        blinds,
        absGlass,
        absFlow,
        absInk,
        absPearl,
        absPrism,
        absMesh,
        beach,
        miami,
        goldenSunset,
        cityEQ,
        pxHarbor,
        pxTrain,
        liveSky,
        albumGlow,
        vivid,
        holo,
        chrome,
        retro,
        topo,
        caustics,
        halftone,
        pxWinter,
        eqSilk,
        eqSparks,
        todValley,
        todWindow,
        todDial,
        flutedGlass,
        paperWaves,
        leafShadows,
        watercolor,
        calmSea,
        hills,
        pond,
        pxNeonRain
    };

    constexpr RenderStyle(Case value) : TextEnum(value) {}  // NOLINT(google-explicit-constructor)
    constexpr operator Case() const { return static_cast<Case>(position()); }  // NOLINT

    static const std::array<std::string_view, kCount>& raws();

    // The scene number the engine builds and selects its pipeline by; 0...89, each used once.
    int index() const;
    // Natural frame rate, frames a second.
    double fps() const;
    bool isPixel() const;
    bool isMusic() const;
    bool isHeavy() const;
    std::string title() const;
    std::string_view titleRU() const;

    // The styles offered in the theme editor, in editor order.
    static std::span<const RenderStyle> creative();

    // The render scale for this style given the one the settings model would otherwise use:
    // 0 (no cap: full backing resolution, adaptation off) for pixel styles so the grid stays
    // sharp, at most 1 for heavy styles, the base for the rest.
    double renderScale(double base) const;
};

}  // namespace tessaline
