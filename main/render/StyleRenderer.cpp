/*
 * Turns a render style, a palette and a time into one drawn scene in two steps. sceneFamily
 * reduces the style to a family, and drawScene builds that family's view and draws it on the
 * canvas; StyleRenderer::draw chains the two. Nothing is kept between calls: each view is a
 * temporary made from the palette and t, used for one draw and dropped. Styles of one family
 * therefore give the same picture for the same palette, time and canvas.
 */
#include "main/render/StyleRenderer.h"

#include "main/render/SceneCity.h"
#include "main/render/SceneGradients.h"
#include "main/render/SceneSeaForest.h"
#include "main/render/SceneSky.h"

namespace tessaline {

// Works by a fixed table, so the style itself is lost after this step and only the family reaches
// drawScene. R::flow and R::ribbon, for example, both become SceneFamily::flow and can differ only
// through the palette and time they are given.
SceneFamily sceneFamily(RenderStyle style) {
    using R = RenderStyle;
    switch (style) {
        case R::flow:
        case R::ribbon:
        case R::eqMirror:
        case R::eqPulse:
        case R::eqSilk:
            return SceneFamily::flow;
        case R::aurora:
        case R::aurora3d:
            return SceneFamily::aurora;
        case R::intelligence:
            return SceneFamily::intelligence;
        case R::waves:
        case R::rain:
        case R::aquarium:
        case R::flight:
        case R::ocean3d:
        case R::synthwave:
        case R::eqWave:
        case R::eqPeaks:
        case R::oceanHigh:
        case R::dunes:
        case R::underwater:
        case R::aboveClouds:
        case R::paperWaves:
        case R::hills:
        case R::pond:
            return SceneFamily::waves;
        case R::starfield:
        case R::moon:
        case R::fogForest:
        case R::rainForest:
        case R::castles:
        case R::comets:
        case R::todValley:
        case R::todWindow:
        case R::todDial:
        case R::orbit:
        case R::fjord:
        case R::jellyfish:
        case R::pxNeonRain:
            return SceneFamily::starfield;
        case R::snow:
            return SceneFamily::snow;
        // One letter decides here: comet has a family of its own, while comets is listed above
        // under starfield.
        case R::comet:
            return SceneFamily::comet;
        case R::lava:
            return SceneFamily::lava;
        case R::city:
        case R::nightCity:
        case R::pxCity:
        case R::pxSunset:
        case R::pxForest:
        case R::pxCastle:
        case R::pxSpace:
        case R::rainCity:
        case R::cityEQ:
        case R::pxHarbor:
        case R::pxTrain:
            return SceneFamily::city;
        case R::sunsetSea:
        case R::beach:
        case R::miami:
        case R::goldenSunset:
        case R::calmSea:
            return SceneFamily::sunsetSea;
        case R::fireflies:
            return SceneFamily::fireflies;
        // The eq prefix does not decide the family. Only eqLED and eqSparks join equalizer here;
        // eqMirror, eqPulse and eqSilk go to flow, eqWave and eqPeaks to waves, and cityEQ to
        // city.
        case R::equalizer:
        case R::eqLED:
        case R::eqSparks:
            return SceneFamily::equalizer;
        // Catches every style not listed above, so a newly added style draws as liquid until it
        // gets a case. Because of this default, a compiler's usual check for unhandled enumerators
        // stays silent.
        default:
            return SceneFamily::liquid;
    }
}

// The views returned point at string literals, so they stay valid for the whole run and callers
// may keep them without copying.
std::string_view sceneFamilyName(SceneFamily family) {
    switch (family) {
        case SceneFamily::liquid:
            return "liquid";
        case SceneFamily::flow:
            return "flow";
        case SceneFamily::aurora:
            return "aurora";
        case SceneFamily::intelligence:
            return "intelligence";
        case SceneFamily::waves:
            return "waves";
        case SceneFamily::starfield:
            return "starfield";
        case SceneFamily::snow:
            return "snow";
        case SceneFamily::comet:
            return "comet";
        case SceneFamily::lava:
            return "lava";
        case SceneFamily::city:
            return "city";
        case SceneFamily::sunsetSea:
            return "sunsetSea";
        case SceneFamily::fireflies:
            return "fireflies";
        case SceneFamily::equalizer:
            return "equalizer";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer. It
    // answers with the same family that sceneFamily falls back to.
    return "liquid";
}

void drawScene(SceneFamily family, const std::vector<RGB>& palette, double t,
               const SceneCanvas& c) {
    // A local copy, so the caller's palette stays untouched. Exactly one case runs per call, which
    // is why every case may move p into its view.
    std::vector<RGB> p = scenePalette(palette);
    switch (family) {
        case SceneFamily::liquid:
            LiquidView{std::move(p), t}.draw(c);
            break;
        case SceneFamily::flow:
            FlowView{std::move(p), t}.draw(c);
            break;
        case SceneFamily::aurora:
            AuroraView{std::move(p), t}.draw(c);
            break;
        case SceneFamily::intelligence:
            IntelligenceView{std::move(p), t}.draw(c);
            break;
        case SceneFamily::waves:
            WavesView{std::move(p), t}.draw(c);
            break;
        case SceneFamily::starfield:
            StarfieldView{std::move(p), t}.draw(c);
            break;
        case SceneFamily::snow:
            SnowView{std::move(p), t}.draw(c);
            break;
        case SceneFamily::comet:
            CometView{std::move(p), t}.draw(c);
            break;
        case SceneFamily::lava:
            LavaView{std::move(p), t}.draw(c);
            break;
        case SceneFamily::city:
            CityView{std::move(p), t}.draw(c);
            break;
        case SceneFamily::sunsetSea:
            SunsetSeaView{std::move(p), t}.draw(c);
            break;
        case SceneFamily::fireflies:
            FirefliesView{std::move(p), t}.draw(c);
            break;
        case SceneFamily::equalizer:
            EqualizerView{std::move(p), t}.draw(c);
            break;
    }
}

}  // namespace tessaline
