// The robot's face: placement on the screen quad, the choice of face, the eyes and the colours.
// The faces' pixels are in RobotFaceDraw.cpp, the equaliser in RobotEQ.cpp.
#include "main/pet/RobotFace.h"

#include <algorithm>
#include <cmath>

#include "main/pet/PetBrain.h"
#include "platform/layers/Transform3D.h"

namespace tessaline {

namespace {

// A whole-number remainder that is never negative.
int cycle(double value, int period) {
    if (!std::isfinite(value) || std::abs(value) > 1e15) return 0;
    const long long whole = static_cast<long long>(value);
    // The remainder takes the sign of the value, so the period is added and reduced again: -1 with
    // period 6 gives 5, while 4 stays 4.
    return static_cast<int>(((whole % period) + period) % period);
}

bool isOneOf(const std::string& clip, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), clip) != names.end();
}

}  // namespace

// Keeps a pointer to the brain, which must outlive the face and already have its body, because the
// clip layer is hung under the body's layer here. The face stays hidden until render finds a
// screen to put it on.
RobotFace::RobotFace(const PetBrain& brain, std::function<double()> random)
    : brain_(&brain), random_(std::move(random)) {
    clip_->setMasksToBounds(true);
    clip_->setZPosition(1);
    clip_->setHidden(true);
    layer_->setContentsGravity(layers::ContentsGravity::Resize);
    layer_->setMagnificationFilter(layers::ContentsFilter::Nearest);
    layer_->setMinificationFilter(layers::ContentsFilter::Linear);
    clip_->addSublayer(layer_);
    brain.body->layer->addSublayer(clip_);
}

void RobotFace::hide() {
    if (!clip_->isHidden()) clip_->setHidden(true);
}

// Called once per frame. It updates the clock before any early return, so time spent hidden does
// not pile up in the next dt. The chosen face comes with a key, and its drawing runs only when
// that key or the main colour differs from the picture already on the layer.
void RobotFace::render(double now) {
    if (!lastT_) nextBlink_ = now + 3 + 3 * random_();
    const double dt = now - lastT_.value_or(now);
    lastT_ = now;
    const PetBody& body = *brain_->body;
    const PetClipInfo* info = body.info();
    if (brain_->hidden || body.fade <= 0.02 || info == nullptr || !info->screen ||
        info->screen->empty()) {
        hide();
        return;
    }
    const auto& screens = *info->screen;
    // A frame number past the end of the list reuses the last quad. The list is known to be
    // non-empty here, so the upper bound is at least 0.
    const auto index = std::clamp<long>(body.frame(), 0, static_cast<long>(screens.size()) - 1);
    const std::vector<double>& quad = screens[static_cast<std::size_t>(index)];
    // A quad is four corners as x, y pairs, and place reads all eight numbers.
    if (quad.size() < 8) {
        hide();
        return;
    }
    if (clip_->isHidden()) clip_->setHidden(false);
    place(quad);
    if (brain_->env.palette != pal_) {
        pal_ = brain_->env.palette;
        std::tie(colA_, colB_) = colors(pal_);
    }
    Choice choice = choose(now, dt);
    const std::string newKey = choice.key + "|" + colorKey(colA_);
    if (newKey == key_) return;
    // The key is kept only once its picture is made, so a failed canvas is tried again.
    if (gfx::ImageRef picture = image(choice.draw)) {
        layer_->setContents(std::move(picture));
        key_ = newKey;
    }
}

// Treats the quad as a rotated rectangle: the centre is the mean of the corners, and the sides are
// the distances from the first to the second corner and from the second to the third. Corners
// (10,0), (0,0), (0,8), (10,8) give a face 10 by 8 at (5,4) with no tilt.
void RobotFace::place(const std::vector<double>& q) {
    const PetBody& body = *brain_->body;
    const double s = body.s;
    const double frameHeight = body.atlas->frameSize().height;
    const double anchorY = body.atlas->anchor().y;
    // The clip spans the frame from the anchor line to the top, so whatever part of the face sinks
    // below the anchor is cut off. With a frame 64 high, the anchor at 56 and s at 1, it starts at
    // 8 and is 56 high.
    const gfx::Rect clipFrame{{0, s * (frameHeight - anchorY)},
                              {body.layer->bounds().size.width, s * anchorY}};
    if (clip_->frame() != clipFrame) clip_->setFrame(clipFrame);
    const double cx = (q[0] + q[2] + q[4] + q[6]) / 4;
    const double cy = (q[1] + q[3] + q[5] + q[7]) / 4;
    const double w = std::hypot(q[0] - q[2], q[1] - q[3]);
    const double h = std::hypot(q[2] - q[4], q[3] - q[5]);
    // Art coordinates grow downwards and layer coordinates upwards, hence the minus sign here and
    // anchorY - cy in the position.
    const double angle = -std::atan2(q[1] - q[3], q[0] - q[2]);
    layer_->setBounds({{0, 0}, {s * w, s * h}});
    layer_->setPosition({s * cx, s * (anchorY - cy)});
    layer_->setTransform(layers::Transform3D::scale(body.dir(), 1).concat(
        layers::Transform3D::rotationZ(angle)));
}

// The order of the tests is the priority: sleep and beep win over music, and music wins over the
// charge, the symbols and the eyes.
RobotFace::Choice RobotFace::choose(double now, double dt) {
    const PetBody& body = *brain_->body;
    const PetEnv& env = brain_->env;
    const std::string& clip = body.clip();
    const bool music = (env.music && env.audible) || devMusicUntil > now;
    const RGB a = colA_, b = colB_;
    if (clip == "sleep") {
        const int phase = cycle(now / 0.45, 6);
        return {"sleep" + std::to_string(phase),
                [=](gfx::BitmapContext& g) { drawSleep(g, phase, a, b); }};
    }
    const auto symbol = [&](std::string name) -> Choice {
        return {name, [=](gfx::BitmapContext& g) { drawSymbol(g, name, a, b); }};
    };
    if (clip == "beep") {
        const int frames = body.info() ? body.info()->n : 12;
        // The first half of the clip shows the bang and the second the heart: with 12 frames the
        // change comes at frame 6.
        return symbol(2 * body.frame() >= frames ? "heart" : "bang");
    }
    if (clip.starts_with("dance") || music) return equalizer(now, dt);
    if (clip == "charge") {
        const int phase = cycle(now * 2, 5);
        return {"charge" + std::to_string(phase),
                [=](gfx::BitmapContext& g) { drawCharge(g, phase, a, b); }};
    }
    if (isOneOf(clip, {"startle", "scruff"})) return symbol("wide");
    if (clip == "pant") return symbol("hot");
    if (clip == "exhausted") return symbol("tired");
    return eyes(now);
}

RobotFace::Choice RobotFace::eyes(double now) {
    if (now >= nextBlink_) {
        blinkUntil_ = now + 0.14;
        nextBlink_ = now + 3 + 3 * random_();
    }
    const bool blink = blinkUntil_ > now;
    const PetBody& body = *brain_->body;
    const PetEnv& env = brain_->env;
    const std::string& clip = body.clip();
    int gx = 0;
    if (clip == "scan") {
        // The sweep peaks at 3.4 but rounds to 3, so the eyes linger at each side before turning
        // back.
        gx = static_cast<int>(std::round(3.4 * std::sin(3.2 * now)));
    } else if (!env.cursorX || !env.prefs.cursor) {
        if (isOneOf(clip, {"walk", "run", "fly", "tuck_walk"})) gx = static_cast<int>(2 * body.dir());
    } else {
        // The gaze reaches its limit of 3 cells at four half-widths from the body, and never
        // nearer than 20: with a half-width of 15, a cursor 20 away moves the eyes 1 cell and one
        // 60 away moves them 3.
        const double q = (*env.cursorX - body.x()) / std::max(4 * body.halfWidth(), 20.0);
        gx = static_cast<int>(std::round(3 * std::clamp(q, -1.0, 1.0)));
    }
    // These clips look straight ahead and override the cursor's pull.
    if (isOneOf(clip, {"kick", "magnet"})) gx = static_cast<int>(3 * body.dir());
    const int gy = clip == "look_up" ? -2 : clip == "watch_typing" ? 1 : 0;
    const RGB a = colA_, b = colB_;
    return {"eyes" + std::string(blink ? "true" : "false") + "|" + std::to_string(gx) + "|" +
                std::to_string(gy),
            [=](gfx::BitmapContext& g) { drawEyes(g, gx, gy, blink, a, b); }};
}

std::string RobotFace::colorKey(const RGB& c) {
    return std::to_string(c.r) + std::to_string(c.g) + std::to_string(c.b);
}

// Picks two face colours from the palette, ranked mostly by saturation. When the top one is nearly
// grey, or the palette is empty, the fixed mint and lemon are used.
std::pair<RGB, RGB> RobotFace::colors(const std::vector<RGB>& palette) {
    std::vector<RGB> sorted = palette;
    const auto score = [](const RGB& c) {
        const HSV hsv = c.hsv();
        return 0.7 * hsv.s + 0.3 * hsv.v;
    };
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](const RGB& x, const RGB& y) { return score(x) > score(y); });
    if (sorted.empty() || sorted.front().hsv().s <= 0.12) return {mint, lemon};
    const auto lit = [](const RGB& c) {
        const HSV hsv = c.hsv();
        // Brightness is raised to at least 0.82, so dark palette colours still read as a lit
        // screen.
        return RGB::fromHSV(hsv.h, std::min(1.0, hsv.s * 1.05), std::max(hsv.v, 0.82));
    };
    const HSV first = sorted.front().hsv();
    const RGB a = lit(sorted.front());
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        const HSV other = sorted[i].hsv();
        const double d = std::abs(first.h - other.h);
        // Hue is a circle, so the shorter way round counts: 0.97 and 0.02 are only 0.05 apart, too
        // close for a second colour.
        if (other.s > 0.12 && std::min(d, 1 - d) > 0.06) return {a, lit(sorted[i])};
    }
    // With no distinct second hue, a paler shade of the first takes its place.
    return {a, RGB{std::min(1.0, a.r + 0.35), std::min(1.0, a.g + 0.35), std::min(1.0, a.b + 0.35)}};
}

}  // namespace tessaline
