/*
 * Turns a pet kind and a clip name into a layered view of animated sprites. The kind gives an
 * atlas name, the atlas its manifest fields, and from these a plan fixes the clip, its timing and
 * the hover walk. The body then builds the main sprite, and for ducks adds a second one sized from
 * the space it is given.
 */
#include "main/kit/UI2PetFigure.h"

#include <algorithm>

#include "main/kit/UI2SpriteView.h"
#include "main/stage/PetKindInfo.h"
#include "main/stage/PetSprite.h"
#include "platform/views/Primitives.h"

namespace tessaline {

namespace {

// Share of the frame's width cut from each side, so 1 - 2 * 0.12 = 0.76 of the width remains. The
// sprite and the aspect below must use the same value, or the picture and its box disagree.
constexpr double kTrim = 0.12;
constexpr double kDucklingHeight = 0.42;  // of the figure's height
constexpr double kDucklingShift = 0.08;   // of the figure's height, to the trailing side
constexpr double kDucklingHop = 0.09;     // seconds after the duck

// A sprite of `atlas` playing the plan's clip, with the "walk" strip while hovered.
UI2SpriteView sprite(const std::string& atlas, const UI2PetFigure::Plan& plan, double trim,
                     bool animate, const std::optional<std::string>& hoverKey) {
    UI2SpriteView v{.strip = PetSprite::strip(atlas, plan.clip),
                    .frames = plan.shown.n,
                    .fps = plan.shown.fps,
                    .trim = trim,
                    .animate = animate,
                    .still = 0,
                    .hoverKey = hoverKey};
    // The loader is set only with a hover key, and it holds its own copy of the atlas name because
    // it runs after this function has returned.
    if (plan.walk) {
        v.hoverFrames = plan.walk->n;
        v.hoverFps = plan.walk->fps;
        if (hoverKey) v.hoverLoad = [atlas] { return PetSprite::strip(atlas, "walk"); };
    }
    return v;
}

// Without its own manifest the duckling is an empty view and the duck still shows. Its sprite is
// untrimmed, so the width below uses the whole frame.
views::View duckling(const std::string& clip, bool animate,
                     const std::optional<std::string>& hoverKey) {
    const auto info = UI2PetAtlas::info("duckling");
    if (!info) return {};
    const UI2PetFigure::Plan plan = UI2PetFigure::plan(*info, clip);
    UI2SpriteView v = sprite("duckling", plan, 0, animate, hoverKey);
    v.hopDelay = kDucklingHop;
    const gfx::Size frame = info->frame;
    return views::GeometryReader([v, frame](const views::GeometryProxy& g) {
        // For a space 100 high and a 64 × 32 frame, h is 42, w is 64 * 42 / 32 = 84 and the shift
        // is 8. The lower bound of 1 avoids dividing by a zero frame height.
        const double h = kDucklingHeight * g.size.height;
        const double w = frame.width * h / std::max(frame.height, 1.0);
        return views::View(v)
            .frame(w, h)
            .frame(g.size.width, g.size.height, views::Alignment::bottomTrailing())
            .offset(kDucklingShift * g.size.height, 0);
    });
}

}  // namespace

// With only "walk" in the atlas, asking for "run" gives the clip name "idle", one frame at 10 a
// second, and the walk timing for hovering.
UI2PetFigure::Plan UI2PetFigure::plan(const UI2PetAtlas::Info& info, const std::string& clip) {
    Plan out{.clip = info.clips.contains(clip) ? clip : "idle", .shown = {}, .walk = {}};
    if (auto found = info.clips.find(out.clip); found != info.clips.end())
        out.shown = found->second;
    if (auto walk = info.clips.find("walk"); walk != info.clips.end()) out.walk = walk->second;
    return out;
}

views::View UI2PetFigure::body(views::Ctx<UI2PetFigure>&) const {
    const auto atlas = PetKindInfo::atlasName(kind);
    const auto info = atlas ? UI2PetAtlas::info(*atlas) : std::nullopt;
    if (!info) {
        if (kind == PetKind::off) return {};
        return views::SystemImage("pawprint.fill")
            .font(views::FontSpec::system(22, text::Weight::Semibold))
            .foregroundStyle(gfx::Color::rgba(1, 1, 1, 0.85));
    }
    const Plan p = plan(*info, clip);
    const double aspect = (1 - 2 * kTrim) * info->frame.width / std::max(info->frame.height, 1.0);
    std::vector<views::View> layers{
        views::View(sprite(*atlas, p, kTrim, animate, hoverKey)).aspectRatio(aspect)};
    // The clip handed on is the one already resolved for the duck; the duckling resolves it again
    // against its own atlas.
    if (kind == PetKind::ducks) layers.push_back(duckling(p.clip, animate, hoverKey));
    return views::ZStack(std::move(layers), views::Alignment::bottomTrailing());
}

}  // namespace tessaline
