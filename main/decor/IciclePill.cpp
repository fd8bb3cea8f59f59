// The rounded ends of a pill-shaped bar under the icicle edge: small icicles along each quarter
// arc, shorter and more tilted towards the bar's side, under narrow slices of the snow cap bent
// round the arc.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "main/decor/Icicles.h"
#include "main/infra/Log.h"

namespace tessaline::DecorBuild {

void pillArcTiles(const DecorSprite& sprite, const PillCorners& corners, double yL, double k,
                  double scale, layers::Layer& into, SeededRandom& rng) {
    if (!(sprite.sizePt.width > 0)) {
        Log::write("decor: a cap tile without width gives no slices round the pill ends");
        return;
    }
    const int nf = sprite.frames >= 2 ? sprite.frames : 1;
    const double frac = 5 / sprite.sizePt.width;
    for (const bool left : {true, false}) {
        for (const PillCorners::Place& at :
             corners.places(left, yL, 0, 1.5 * k, [k] { return 2.4 * k; })) {
            auto slice = std::make_shared<layers::Layer>();
            slice->setContents(sprite.image);
            slice->setContentsScale(scale);
            slice->setContentsGravity(layers::ContentsGravity::Resize);
            slice->setBounds({0, 0, 5 * k, sprite.sizePt.height * k});
            const double from = rng.d(0.1, 0.8) * std::max(1 - frac, 0.0);
            slice->setContentsRect({from / nf, 0, frac / nf, 1});
            slice->setAnchorPoint({0.5, 1 - sprite.anchor.y});
            slice->setPosition(at.p);
            // Full height over the first 60 % of the arc, 55 % at its end.
            const double squeeze = 1 - std::max(at.f - 0.6, 0.0) * 0.45 / 0.4;
            slice->setTransform(layers::Transform3D::rotationZ(at.angle).scaled(1, squeeze));
            into.addSublayer(slice);
        }
    }
}

namespace IcicleBuild {

void pillEnds(Run& run, const PillCorners& pill) {
    std::vector<std::string> candidates = classOf(run.s, "main_short");
    const auto& secondary = classOf(run.s, "secondary");
    candidates.insert(candidates.end(), secondary.begin(), secondary.end());
    const double k = run.k;
    for (const bool left : {true, false}) {
        const auto places = pill.places(left, run.T, 2.5 * k, 0.45 * pill.r,
                                        [&run, k] { return run.rng.next(4.5, 7) * k; });
        for (const PillCorners::Place& at : places) {
            if (candidates.empty()) continue;
            const DecorSprite* art =
                run.pack.sprite(candidates[uniformIndex(candidates.size(), run.rng)]);
            if (art == nullptr) continue;
            const double s = (0.8 - 0.4 * at.f) * k * run.rng.next(0.9, 1.05);
            const layers::LayerRef icicle = DecorKit::layer(*art, at.p, s, run.scale);
            // 45 % of the arc's turn: upright at the bottom of an end, leaning out at its side.
            const double tilt =
                0.45 * (at.angle - 2 * std::numbers::pi) + radians(run.rng.d(-3, 3));
            icicle->setTransform(layers::Transform3D::rotationZ(tilt));
            run.container->addSublayer(icicle);
        }
    }
    if (const auto tile = EdgeKit::choose(run.s.tiles, run.rng))
        if (const DecorSprite* art = run.pack.sprite(*tile))
            pillArcTiles(*art, pill, run.T, k, run.scale, run.box, run.rng);
}

}  // namespace IcicleBuild

}  // namespace tessaline::DecorBuild
