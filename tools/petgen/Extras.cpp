/*
 * Looks up clips, poses a clip at one frame to fix its strike or grab point, and draws a holly
 * sprig. The atlas must already hold its character, and for grabAt its clips too.
 */
#include "tools/petgen/Extras.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace petgen {

Clip clipNamed(const std::vector<Clip>& clips, const std::string& name) {
    for (const Clip& clip : clips)
        if (clip.name == name) return clip;
    throw std::logic_error("petgen: no clip " + name);
}

Clip striking(const Atlas& atlas, Clip clip, int frame, const std::string& part, gfx::Point local,
              bool atEnd) {
    // Phase stops short of 1 while progress reaches it: frame 5 of 10 gives 0.5 and 5/9. A
    // one-frame clip gets progress 1 instead of a division by zero.
    const FrameTime f{.i = frame,
                      .n = clip.n,
                      .phase = static_cast<double>(frame) / clip.n,
                      .progress = clip.n > 1 ? static_cast<double>(frame) / (clip.n - 1) : 1.0};
    const gfx::Point p = framePoint(atlas, clip.pose(f), part, local, atEnd);
    clip.hit = {static_cast<double>(frame), p.x, p.y};
    return clip;
}

// Changes the stored clips in place; with no scruff clip it does nothing.
void grabAt(Atlas& atlas, const std::string& part, gfx::Point local) {
    for (Clip& clip : atlas.clips)
        if (clip.name == "scruff")
            clip.grab = framePoint(atlas, clip.pose({.i = 0, .n = clip.n}), part, local);
}

void drawHolly(Canvas& canvas) {
    // Drawn in the hat's unit space: its outline is a thin line of that scale.
    auto& g = canvas.context();
    auto shape = [&](const gfx::Path& path, std::uint32_t fill) {
        g.setFillColor(gfx::Color::hex(fill));
        g.fill(path);
        g.setStrokeColor(canvas.character().ink);
        g.setLineWidth(0.1);
        g.stroke(path);
    };
    for (const double a : {-0.45, 0.45}) {
        const gfx::Point tip{0.95 * std::cos(a), 0.95 * std::sin(a) + 0.15};
        // At right angles to the leaf, 0.27 to each side, so it is widest halfway along.
        const gfx::Point side{-0.45 * std::sin(a) * 0.6, 0.45 * std::cos(a) * 0.6};
        shape(smoothLoop({{0, 0}, tip * 0.5 + side, tip, tip * 0.5 - side}), 0x40c057);
    }
    for (const gfx::Point b : {gfx::Point{-0.18, 0.02}, {0.16, 0.1}, {0, -0.2}})
        shape(gfx::Path::circle(b, 0.22), 0xff4d4d);
}

}  // namespace petgen
