// FlowLayout: places its children left to right and wraps them onto further lines, every line
// starting at the leading edge with its children aligned at their tops; used for rows of chips
// and pill buttons. Each child gets its ideal size, never shrunk: a child wider than the line
// takes a line of its own. Keeps nothing between passes. Main thread only (a view layout).
#pragma once

#include "platform/views/Layout.h"

namespace tessaline {

class FlowLayout final : public views::Layout {
  public:
    explicit FlowLayout(double spacing = 6, double lineSpacing = 6)
        : spacing(spacing), lineSpacing(lineSpacing) {}

    views::Size sizeThatFits(const views::Proposal& p,
                             const views::LayoutSubviews& subviews) const override;
    void placeSubviews(const views::Rect& bounds, const views::Proposal& p,
                       const views::LayoutSubviews& subviews) const override;

    double spacing;      // between neighbours on a line
    double lineSpacing;  // between lines
};

}  // namespace tessaline
