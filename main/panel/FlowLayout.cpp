/*
 * Measures and places wrapped lines by walking the children twice with the same greedy rule. The
 * break test must stay alike in both walks, or the reported height would not fit the lines placed.
 */
#include "main/panel/FlowLayout.h"

#include <algorithm>

namespace tessaline {

views::Size FlowLayout::sizeThatFits(const views::Proposal& p,
                                     const views::LayoutSubviews& subviews) const {
    const double limit = p.width.value_or(views::kInfinity);
    double x = 0, y = 0, line = 0, widest = 0;
    for (const auto& child : subviews) {
        const views::Size size = child.idealSize();
        // x already includes the gap: at limit 100 and spacing 6, widths 40 and 50 end at 96 and
        // fit, then x is 102 and a third child wraps.
        if (x > 0 && x + size.width > limit) {
            y += line + lineSpacing;
            x = 0;
            line = 0;
        }
        line = std::max(line, size.height);
        widest = std::max(widest, x + size.width);
        x += size.width + spacing;
    }
    return {p.width.value_or(widest), y + line};
}

void FlowLayout::placeSubviews(const views::Rect& bounds, const views::Proposal&,
                               const views::LayoutSubviews& subviews) const {
    double x = bounds.minX(), y = bounds.minY(), line = 0;
    for (const auto& child : subviews) {
        const views::Size size = child.idealSize();
        if (x > bounds.minX() && x + size.width > bounds.maxX()) {
            y += line + lineSpacing;
            x = bounds.minX();
            line = 0;
        }
        child.place({x, y}, views::UnitPoint::topLeading(), views::Proposal::of(size));
        x += size.width + spacing;
        line = std::max(line, size.height);
    }
}

}  // namespace tessaline
