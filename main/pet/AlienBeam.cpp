/*
 * Places a beam and an icon inside the body's layer from the playing clip's per-frame lists.
 * `render` hides both when the body cannot be seen; otherwise it raises the body by `lift`, works
 * out where the bar now lies and passes that ground line to `showBeam` and `showIcon`. The lists
 * count y downward in sprite pixels and the layers count it upward, so positions are subtracted
 * from the frame height and scaled by the body's `s`. The cone is redrawn only when the palette
 * changes, and the icon's picture is made once.
 */
#include "main/pet/AlienBeam.h"

#include <algorithm>
#include <cmath>

#include "main/pet/PetBrain.h"
#include "main/pet/RobotFace.h"
#include "main/stage/PetHooks.h"
#include "platform/gfx/BitmapContext.h"
#include "platform/layers/Transform3D.h"

namespace tessaline {

namespace {

// The frame's entry of a per-frame list, when it is there and has at least `least` numbers.
const std::vector<double>* entryOf(
    const std::optional<std::vector<std::optional<std::vector<double>>>>& list, int frame,
    std::size_t least) {
    if (!list || frame < 0 || static_cast<std::size_t>(frame) >= list->size()) return nullptr;
    const auto& entry = (*list)[static_cast<std::size_t>(frame)];
    // Points into the list instead of copying, so the result is good only while the clip's info
    // is.
    return entry && entry->size() >= least ? &*entry : nullptr;
}

}  // namespace

// Keeps a plain pointer, so the brain must outlive this drawer, and its body must already exist
// because the layers are added to it here.
AlienBeam::AlienBeam(const PetBrain& brain) : brain_(&brain) {
    beam_->setContentsGravity(layers::ContentsGravity::Resize);
    // Lower than the icon's z, so the icon is drawn over the light.
    beam_->setZPosition(-1);
    beam_->setHidden(true);
    icon_->setContentsGravity(layers::ContentsGravity::ResizeAspect);
    icon_->setZPosition(1);
    icon_->setHidden(true);
    icon_->setContents(iconImage());
    brain.body->layer->addSublayer(beam_);
    brain.body->layer->addSublayer(icon_);
}

void AlienBeam::hideAll() {
    if (!beam_->isHidden()) beam_->setHidden(true);
    if (!icon_->isHidden()) icon_->setHidden(true);
}

void AlienBeam::render(double now) {
    const PetBody& body = *brain_->body;
    const PetClipInfo* info = body.info();
    if (brain_->hidden || body.fade <= 0.02 || info == nullptr) {
        hideAll();
        return;
    }
    const int frame = body.frame();
    const std::vector<double>* beamEntry = entryOf(info->beam, frame, 3);
    const double up = lift(body.clip(), beamEntry);
    // The lift is added to the position the body already has, so the body must be placed afresh
    // before each call, or the lifts would add up.
    if (up > 0) {
        const gfx::Point p = body.layer->position();
        body.layer->setPosition({p.x, p.y + up * body.s});
    }
    // The layers ride up with the body, so the bar lies `up` sprite pixels further down in their
    // terms: an anchor y of 90 and a lift of 5 give 95.
    const double ground = body.atlas->anchor().y + up;
    if (beamEntry && (*beamEntry)[2] > 0.01) {
        showBeam(*beamEntry, ground);
    } else if (!beam_->isHidden()) {
        beam_->setHidden(true);
    }
    // Needs the clip to have a beam list, but not a beam entry on this frame, so the icon can show
    // while the beam is hidden.
    const std::vector<double>* iconEntry = info->beam ? entryOf(info->icon, frame, 2) : nullptr;
    if (iconEntry) {
        showIcon(body.clip(), frame, *iconEntry, ground, now);
    } else if (!icon_->isHidden()) {
        icon_->setHidden(true);
    }
}

double AlienBeam::lift(const std::string& clip, const std::vector<double>* beamEntry) const {
    if (clip != "ufo_beam") return 0;
    // Full height comes before full strength: a strength of 0.5 gives 0.7 and a lift of 3.5, and
    // from about 0.72 the lift stays at 5.
    const double c = beamEntry ? 1.4 * (*beamEntry)[2] : 0;
    return c < 1 ? 5 * std::max(c, 0.0) : 5;
}

void AlienBeam::showBeam(const std::vector<double>& entry, double ground) {
    const PetBody& body = *brain_->body;
    const double s = body.s;
    // The empty key marks the first call, when an empty palette would otherwise match the empty
    // `pal_` and leave the beam without a picture.
    if (brain_->env.palette != pal_ || colKey_.empty()) {
        pal_ = brain_->env.palette;
        const auto [c1, c2] = RobotFace::colors(pal_);
        beam_->setContents(cone(c1, c2));
        colKey_ = RobotFace::colorKey(c1);
    }
    const double x = entry[0], y = entry[1];
    const double frameHeight = body.atlas->frameSize().height;
    // Anchored at its bottom centre on the ground line, the beam reaches up to the entry's y:
    // ground 95 and y 30 give 65 sprite pixels. The floor of 1 keeps the height positive when y is
    // at or below the ground.
    beam_->setBounds({{0, 0}, {44 * s, std::max(1.0, ground - y) * s}});
    beam_->setAnchorPoint({0.5, 0});
    beam_->setPosition({x * s, (frameHeight - ground) * s});
    beam_->setOpacity(std::min(entry[2], 1.0));
    beam_->setHidden(false);
}

// Finds the first and last frames with an icon entry and remembers them by clip name. It reads the
// body's current info, so `clip` must be the clip now playing; with no entries both ends are 0.
std::pair<int, int> AlienBeam::span(const std::string& clip) {
    if (auto found = iconSpan_.find(clip); found != iconSpan_.end()) return found->second;
    int first = -1, last = -1;
    if (const PetClipInfo* info = brain_->body->info(); info && info->icon) {
        for (std::size_t i = 0; i < info->icon->size(); ++i) {
            if (!(*info->icon)[i]) continue;
            if (first < 0) first = static_cast<int>(i);
            last = static_cast<int>(i);
        }
    }
    return iconSpan_[clip] = {std::max(first, 0), std::max(last, 0)};
}

void AlienBeam::showIcon(const std::string& clip, int frame, const std::vector<double>& entry,
                         double ground, double now) {
    const PetBody& body = *brain_->body;
    const double s = body.s;
    const auto [first, last] = span(clip);
    // Progress through the span is folded at its middle, so the icon rises and then falls along
    // the same smooth curve. For a span of 10 to 30, frame 15 gives p 0.25, u about 0.6 and
    // `lifted` about 0.64; frames 19 to 21 hold it at 1. The divisor of at least 1 covers a
    // single-frame span.
    const double p = static_cast<double>(frame - first) / std::max(1, last - first);
    const double m = p < 0.5 ? p : 1 - p;
    const double u = std::clamp(m / 0.42, 0.0, 1.0);
    const double lifted = u * u * (3 - 2 * u);
    // Half the icon's 30-pixel size, so it starts out standing on the bar.
    const double y0 = ground - 15;
    const double yI = y0 + lifted * (entry[1] + 3 - y0);
    const double frameHeight = body.atlas->frameSize().height;
    const double k = 1 - 0.65 * lifted;
    icon_->setBounds({{0, 0}, {30 * s, 30 * s}});
    icon_->setPosition({entry[0] * s, (frameHeight - yI) * s});
    // The sway is at most 0.2 radians on the ground and dies out as the icon rises.
    icon_->setTransform(layers::Transform3D::scale(body.dir() * k, k)
                            .concat(layers::Transform3D::rotationZ(std::sin(5 * now) * 0.2 *
                                                                   (1 - lifted))));
    // Opaque until two thirds of the way up, then fading to nothing at the top: `lifted` 0.8 gives
    // 0.6.
    icon_->setOpacity(std::clamp(3 * (1 - lifted), 0.0, 1.0));
    icon_->setHidden(false);
}

gfx::ImageRef AlienBeam::iconImage() {
    // The hook is read on the first call only, so it must be set before then for the mark to be
    // used; the disc, or a null image, would stay for the whole run.
    static const gfx::ImageRef made = [] {
        auto g = gfx::BitmapContext::makePixels(48, 48);
        if (!g) return gfx::ImageRef();
        const auto& source = PetHooks::shared().menuBarIcon;
        const gfx::ImageRef mark = source ? source() : nullptr;
        g->save();
        g->setShadow({.offset = {0, 0}, .blur = 4, .color = gfx::Color::rgba(0, 0, 0, 0.9)});
        const gfx::Rect box{{6, 6}, {36, 36}};
        if (mark) {
            // The group confines the white source-in fill to the mark's own shape and lets the
            // shadow fall once, from the finished result.
            g->beginTransparencyLayer();
            g->drawImage(*mark, box);
            g->setBlendMode(gfx::BlendMode::SourceIn);
            g->setFillColor(gfx::Color::rgba(1, 1, 1, 1));
            g->fillRect(box);
            g->endTransparencyLayer();
        } else {
            g->setFillColor(gfx::Color::rgba(0.92, 0.94, 1.0, 1));
            g->fillEllipse({{12, 12}, {24, 24}});
        }
        g->restore();
        return g->makeImage();
    }();
    return made;
}

gfx::ImageRef AlienBeam::cone(const RGB& a, const RGB& b) {
    auto g = gfx::BitmapContext::makePixels(80, 120);
    if (!g) return nullptr;
    const auto tone = [](const RGB& c, double alpha) { return gfx::Color::rgba(c.r, c.g, c.b, alpha); };
    gfx::Path trapezoid;
    trapezoid.addLines({{0, 0}, {80, 0}, {52, 120}, {28, 120}});
    trapezoid.close();
    g->save();
    g->clip(trapezoid);
    g->drawLinearGradient({.stops = {{0, tone(b, 0.45)}, {0.6, tone(a, 0.7)}, {1, tone(a, 0.9)}}},
                          {0, 0}, {0, 120});
    const gfx::Color white0 = gfx::Color::rgba(1, 1, 1, 0);
    g->drawLinearGradient(
        {.stops = {{0, white0}, {0.5, gfx::Color::rgba(1, 1, 1, 0.45)}, {1, white0}}}, {24, 0},
        {56, 0});
    // The clip ends here so that the rings, which touch the cone's edges, keep their full line
    // width.
    g->restore();
    g->setLineWidth(1.4);
    // Each ring spans the cone at its own height: the first is centred at y 30, where the edge has
    // moved in by 28 * 30 / 120 = 7, leaving a width of 66.
    const std::pair<gfx::Rect, const RGB*> rings[] = {{{{7, 27.5}, {66, 5}}, &a},
                                                      {{{15.4, 63.5}, {49.2, 5}}, &b},
                                                      {{{22.96, 95.9}, {34.08, 5}}, &a}};
    for (const auto& [rect, colour] : rings) {
        g->setStrokeColor(tone(*colour, 0.5));
        g->stroke(gfx::Path::ellipse(rect));
    }
    g->setFillColor(tone(a, 0.35));
    // Centred on the bitmap's bottom edge, so only the upper half of this pool of light shows.
    g->fillEllipse({{2, -6}, {76, 12}});
    return g->makeImage();
}

}  // namespace tessaline
