// The vertical grid and the vertical scroll view.
#include <algorithm>
#include <cmath>

#include "platform/views/Painter.h"
#include "platform/views/Primitives.h"

namespace views {

// Works out the column widths for a given total width. The first adaptive item, if there is one,
// decides alone: its column is repeated as often as it fits and the other items are ignored.
// Otherwise fixed columns take their `minimum` as their width, and the flexible ones share what is
// left after the gaps. No items give no widths.
std::vector<double> gridColumnWidths(const std::vector<GridItem>& columns, double width,
                                     double spacing) {
    std::vector<double> out;
    if (columns.empty()) return out;
    auto adaptive = std::find_if(columns.begin(), columns.end(),
                                 [](const GridItem& g) { return g.kind == GridItem::Kind::Adaptive; });
    if (adaptive != columns.end()) {
        double s = adaptive->spacing.value_or(spacing);
        // n columns need n * minimum + (n - 1) * s, so one extra gap is added to the width before
        // dividing. With width 350, minimum 100 and s 10 that is 360 / 110, so 3 columns of (350 -
        // 20) / 3 = 110 each. The tiny addend keeps an exact fit from being rounded down to one
        // column fewer, and at least one column is made however narrow the grid.
        int n = std::max(1, static_cast<int>(std::floor((width + s) / (adaptive->minimum + s) + 1e-9)));
        double w = (width - s * (n - 1)) / n;
        // The upper bound is never below the lower one, which std::clamp requires. Columns held at
        // their maximum leave width over.
        w = std::clamp(w, adaptive->minimum, std::max(adaptive->minimum, adaptive->maximum));
        out.assign(static_cast<std::size_t>(n), w);
        return out;
    }
    double fixed = 0, gaps = 0;
    int flexible = 0;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].kind == GridItem::Kind::Fixed) fixed += columns[i].minimum; else ++flexible;
        // An item's own spacing is the gap after it, so the last one adds none.
        if (i + 1 < columns.size()) gaps += columns[i].spacing.value_or(spacing);
    }
    double remaining = std::max(width - fixed - gaps, 0.0);
    for (const GridItem& g : columns) {
        if (g.kind == GridItem::Kind::Fixed) {
            out.push_back(g.minimum);
        } else {
            // Each flexible column takes an even share of what is still left, held to its limits;
            // what it takes beyond or below that share is settled among the columns after it. With
            // 300 left and minimums of 200 and 10, the first gets 200 rather than 150 and the
            // second 100.
            double w = std::clamp(remaining / flexible, g.minimum, std::max(g.minimum, g.maximum));
            out.push_back(w);
            remaining -= w;
            --flexible;
        }
    }
    return out;
}

namespace {

class GridElement final : public Element {
  public:
    GridElement(std::vector<GridItem> columns, std::vector<View> cells, HAlign align,
                double spacing, double rowSpacing, VAlign cellAlign)
        : columns_(columns.empty() ? oneColumn() : std::move(columns)), cells_(std::move(cells)),
          align_(align), spacing_(spacing), rowSpacing_(rowSpacing), cellAlign_(cellAlign) {}
    std::vector<View> children(Node&) const override { return cells_; }

    // The result of one measuring run, shared by measure and place so that both reach the same
    // rows for the same width.
    struct Plan {
        std::vector<double> widths;
        std::vector<double> rowHeights;
        Size total;
    };
    // Measures each cell at its column's width with a free height; the tallest cell of a row sets
    // the row's height. Cells fill rows from left to right, so 5 cells in 2 columns make rows of
    // 2, 2 and 1.
    Plan plan(Node& node, std::optional<double> width) const {
        Plan pl;
        double w = width.value_or(0);
        // With no width offered, the grid asks for the sum of the minimums plus the gaps between
        // the items.
        if (!width) {
            for (const GridItem& g : columns_) w += g.minimum;
            w += spacing_ * static_cast<double>(std::max<std::size_t>(columns_.size(), 1) - 1);
        }
        pl.widths = gridColumnWidths(columns_, w, spacing_);
        auto kids = node.layoutChildren();
        // Counted from the widths, not from `columns_`, since one adaptive item can make many
        // columns. The floor of 1 keeps the modulo and the n - 1 below valid.
        std::size_t n = std::max<std::size_t>(pl.widths.size(), 1);
        for (std::size_t i = 0; i < kids.size(); ++i) {
            double h = kids[i]->sizeThatFits({pl.widths[i % n], std::nullopt}).height;
            if (i % n == 0) pl.rowHeights.push_back(0);
            pl.rowHeights.back() = std::max(pl.rowHeights.back(), h);
        }
        double height = 0;
        for (double h : pl.rowHeights) height += h;
        if (!pl.rowHeights.empty()) height += rowSpacing_ * static_cast<double>(pl.rowHeights.size() - 1);
        double used = 0;
        for (double cw : pl.widths) used += cw;
        used += spacing_ * static_cast<double>(n - 1);
        // An offered width is taken whole, even when the columns use less of it; place then aligns
        // them inside it.
        pl.total = {width ? std::max(*width, 0.0) : used, height};
        return pl;
    }
    Size measure(Node& node, const Proposal& p) const override { return plan(node, p.width).total; }
    void place(Node& node, const Rect& frame) const override {
        Plan pl = plan(node, frame.size.width);
        auto kids = node.layoutChildren();
        std::size_t n = std::max<std::size_t>(pl.widths.size(), 1);
        double used = 0;
        for (double cw : pl.widths) used += cw;
        used += spacing_ * static_cast<double>(n - 1);
        // `align_` serves twice: here for the block of columns in the frame, and below for each
        // cell in its column.
        double x0 = frame.origin.x + alignOffset(align_, frame.size.width, used);
        double y = frame.origin.y;
        for (std::size_t i = 0; i < kids.size(); ++i) {
            std::size_t col = i % n, row = i / n;
            // y moves on only at the first cell of a later row. With row heights 20 and 30 and a
            // row spacing of 8, the rows start at 0, 28 and 66.
            if (col == 0 && row > 0) y += pl.rowHeights[row - 1] + rowSpacing_;
            double x = x0;
            for (std::size_t c = 0; c < col; ++c) x += pl.widths[c] + spacing_;
            Size s = kids[i]->sizeThatFits({pl.widths[col], std::nullopt});
            kids[i]->place({{x + alignOffset(align_, pl.widths[col], s.width),
                             y + alignOffset(cellAlign_, pl.rowHeights[row], s.height)},
                            s});
        }
    }

  private:
    // A grid given no columns lays its cells out one under the other, as wide as the grid.
    static std::vector<GridItem> oneColumn() { return {GridItem::flexible()}; }

    std::vector<GridItem> columns_;
    std::vector<View> cells_;
    HAlign align_;
    double spacing_;
    double rowSpacing_;
    VAlign cellAlign_;
};

// The scroll indicator: its width, its distance from the view's edges and its least length.
constexpr double kIndicatorWidth = 5;
constexpr double kIndicatorInset = 2;
constexpr double kIndicatorMinimum = 16;

// Kept in the node's storage from mount on; place, draw and scroll read it there without a check,
// so mount has to come first. `offset` is how far the content is moved up, 0 at the top.
struct ScrollState {
    double offset = 0;
    double contentHeight = 0;
};

class ScrollElement final : public ModifierElement {
  public:
    using ModifierElement::ModifierElement;
    bool passesTraits() const override { return false; }
    void mount(Node& node) const override { node.storage() = ScrollState{}; }
    // Takes the offered size as it is and falls back to the content's only on an unspecified side,
    // so a tall content does not stretch the view.
    Size measure(Node& node, const Proposal& p) const override {
        Node* c = node.content();
        Size s = c ? c->sizeThatFits({p.width, std::nullopt}) : Size{0, 0};
        return {p.width.value_or(s.width), p.height.value_or(s.height)};
    }
    void place(Node& node, const Rect& frame) const override {
        auto& st = *std::any_cast<ScrollState>(&node.storage());
        Node* c = node.content();
        if (!c) return;
        Size s = c->sizeThatFits({frame.size.width, std::nullopt});
        st.contentHeight = s.height;
        // The limit may have shrunk since the last scroll. With a view 200 tall, content going
        // from 500 to 350 pulls an offset of 300 back to 150; content shorter than the view goes
        // back to 0.
        st.offset = std::clamp(st.offset, 0.0, std::max(s.height - frame.size.height, 0.0));
        c->place({{frame.origin.x, frame.origin.y - st.offset}, {frame.size.width, s.height}});
    }
    void draw(const Node& node, Painter& painter) const override {
        auto& ctx = painter.context();
        ctx.save();
        ctx.clip(node.frame());
        ModifierElement::draw(node, painter);
        drawIndicator(node, ctx);
        ctx.restore();
    }
    // While the content is taller than the view, a thin knob along its right edge shows how
    // much of it is in sight and where.
    static void drawIndicator(const Node& node, gfx::BitmapContext& ctx) {
        const auto& st = *std::any_cast<ScrollState>(&node.storage());
        const Rect& f = node.frame();
        const double hidden = st.contentHeight - f.size.height;
        if (hidden <= 0.5 || f.size.height < 2 * kIndicatorInset + kIndicatorMinimum) return;
        const double track = f.size.height - 2 * kIndicatorInset;
        // The knob is to the track as the view is to the content, but not shorter than the
        // minimum. A view 104 tall over content of 208 has a track of 100 and a knob of 50; at
        // offset 52 of 104 hidden it starts 2 + 25 below the top.
        const double length = std::max(track * f.size.height / st.contentHeight, kIndicatorMinimum);
        const double y = f.minY() + kIndicatorInset + (track - length) * st.offset / hidden;
        const Rect knob{f.maxX() - kIndicatorInset - kIndicatorWidth, y, kIndicatorWidth, length};
        fillPath(ctx, gfx::Path::roundedRect(knob, kIndicatorWidth / 2), SemanticColor::Tertiary,
                 node.environment(), knob);
    }
    bool hitTest(const Node& node, Point p, std::vector<const Node*>& path) const override {
        // Checked first, so that content scrolled out of the frame cannot be hit.
        if (!node.frame().contains(p)) return false;
        if (ModifierElement::hitTest(node, p, path)) return true;
        path.push_back(&node);  // the wheel still reaches an empty part of the view
        return true;
    }
    bool scroll(Node& node, double deltaY) const override {
        auto& st = *std::any_cast<ScrollState>(&node.storage());
        double limit = std::max(st.contentHeight - node.frame().size.height, 0.0);
        double next = std::clamp(st.offset + deltaY, 0.0, limit);
        // False means that nothing moved: the content fits, or it is already at that end.
        if (next == st.offset) return false;
        st.offset = next;
        node.invalidateLayout();
        return true;
    }
};

}  // namespace

// All cells are given up front and become children at once; none waits until it scrolls into
// sight. Without a row spacing, the rows are as far apart as the columns.
View LazyVGrid(std::vector<GridItem> columns, std::vector<View> cells, HAlign alignment,
               double spacing, std::optional<double> rowSpacing, VAlign cellAlignment) {
    return View(std::make_shared<GridElement>(std::move(columns), std::move(cells), alignment,
                                              spacing, rowSpacing.value_or(spacing), cellAlignment));
}

View ScrollView(View content) { return View(std::make_shared<ScrollElement>(std::move(content))); }

}  // namespace views
