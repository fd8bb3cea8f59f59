/*
 * Draws one menu-bar status picture, chosen by name, from simple strokes and fills in a single ink
 * colour. Shapes have fixed sizes in points and are placed around the slot's centre, so a larger
 * slot moves them but does not enlarge them. A name that matches no branch gets a ring with a dot.
 */
#include "platform/desktop/StatusGlyphs.h"

#include <algorithm>
#include <cmath>

namespace desktop {

void drawStatusGlyph(gfx::BitmapContext& context, const std::string& glyph, const desk::Rect& slot,
                     const gfx::Color& ink, const PowerSpec& power) {
    double cx = slot.midX(), cy = slot.midY();
    // Paired with the restore at the end, so colours, line width and round caps do not leak into
    // the caller's drawing.
    context.save();
    context.setFillColor(ink);
    context.setStrokeColor(ink);
    context.setLineWidth(1.6);
    context.setLineCap(gfx::LineCap::Round);
    if (glyph == "wifi") {
        // A dot and three arcs opening upwards.
        double base = cy - 5;
        context.fillEllipse({cx - 1.4, base - 1.4, 2.8, 2.8});
        for (int i = 1; i <= 3; ++i) {
            gfx::Path arc;
            arc.addArc({cx, base}, 3.2 * i, M_PI * 0.25, M_PI * 0.75);
            context.stroke(arc);
        }
    } else if (glyph == "battery") {
        // Set left of centre to leave room for the terminal: the body spans cx - 12 to cx + 10,
        // the terminal cx + 11 to cx + 12.6.
        desk::Rect body{cx - 12, cy - 5.5, 22, 11};
        context.setLineWidth(1.1);
        context.stroke(gfx::Path::roundedRect(body, 3));
        context.fill(gfx::Path::roundedRect({body.maxX() + 1, cy - 2, 1.6, 4}, 0.8));
        // The 1.0 forces a fractional division. The fill is 18 wide when full, so 50 of 100 gives
        // 9; a maximum of 0 counts as empty.
        double level = power.maxCapacity > 0
                           ? std::clamp(1.0 * power.capacity / power.maxCapacity, 0.0, 1.0)
                           : 0;
        context.fill(gfx::Path::roundedRect(
            {body.minX() + 2, body.minY() + 2, (body.width() - 4) * level, body.height() - 4},
            1.5));
    } else if (glyph == "control") {
        // Two switches.
        for (int i = 0; i < 2; ++i) {
            desk::Rect pill{cx - 7, cy + (i == 0 ? 1 : -6), 14, 5};
            context.setLineWidth(1.2);
            context.stroke(gfx::Path::roundedRect(pill, 2.5));
            // The upper switch has its knob at the right end, the lower one at the left, each 1
            // point from the pill's edge.
            double knob = i == 0 ? pill.maxX() - 4 : pill.minX() + 1;
            context.fillEllipse({knob, pill.minY() + 1, 3, 3});
        }
    } else if (glyph == "overflow") {
        // The system's chevron of hidden items: two strokes pointing left («).
        for (double dx : {-3.5, 2.5}) {
            gfx::Path chevron;
            chevron.moveTo({cx + dx + 2.5, cy + 4.5});
            chevron.lineTo({cx + dx - 2, cy});
            chevron.lineTo({cx + dx + 2.5, cy - 4.5});
            context.stroke(chevron);
        }
    } else if (glyph == "search") {
        context.stroke(gfx::Path::ellipse({cx - 6, cy - 2, 9, 9}));
        gfx::Path handle;
        // Starts at the lower right rim of the lens, whose centre is (cx - 1.5, cy + 2.5) and
        // radius 4.5.
        handle.moveTo({cx + 1.8, cy - 1});
        handle.lineTo({cx + 5.5, cy - 5});
        context.setLineWidth(2);
        context.stroke(handle);
    } else {
        context.stroke(gfx::Path::ellipse({cx - 7, cy - 7, 14, 14}));
        context.fillEllipse({cx - 3, cy - 3, 6, 6});
    }
    context.restore();
}

}  // namespace desktop
