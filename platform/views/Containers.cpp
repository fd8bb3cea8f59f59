// Stacks, groups, branches, item lists, custom layouts and the view-that-fits container.
#include <algorithm>
#include <cmath>
#include <numeric>
#include <span>

#include "platform/views/Layout.h"
#include "platform/views/Primitives.h"

namespace views {

namespace {

constexpr double kDefaultSpacing = 8;

// Proposals are stored as width and height, so main and cross swap places for a vertical axis.
Proposal withAxis(Axis axis, std::optional<double> main, std::optional<double> cross) {
    return axis == Axis::Horizontal ? Proposal{main, cross} : Proposal{cross, main};
}

// One class lays out both rows and columns. Measuring, placing and finding the baseline all go
// through plan(), so they agree whenever they are given the same size. Nothing is cached between
// them: a change to plan() reaches all three, and so does its cost.
class StackElement final : public Element {
  public:
    StackElement(Axis axis, std::vector<View> kids, HAlign h, VAlign v, double spacing)
        : axis_(axis), kids_(std::move(kids)), h_(h), v_(v), spacing_(spacing) {}

    std::vector<View> children(Node&) const override { return kids_; }
    std::optional<Axis> stackAxis() const override { return axis_; }
    bool same(const Element& o) const override {
        auto& s = static_cast<const StackElement&>(o);
        return s.axis_ == axis_ && s.h_ == h_ && s.v_ == v_ && s.spacing_ == spacing_;
    }

    // Both vectors run parallel to layoutChildren(). The offsets are relative to the block of
    // children, not to the frame, and the total includes the gaps.
    struct Plan {
        std::vector<Size> sizes;
        std::vector<double> crossOffsets;
        Size total;
    };

    Plan plan(Node& node, const Proposal& p) const {
        auto kids = node.layoutChildren();
        Plan out;
        std::size_t n = kids.size();
        out.sizes.resize(n);
        // The test for more than one child also guards the unsigned subtraction, which would wrap
        // around for an empty stack. Three children with a spacing of 8 have gaps of 16.
        double gaps = n > 1 ? spacing_ * static_cast<double>(n - 1) : 0;
        std::optional<double> cross = p.along(other(axis_));
        // With no length proposed there is nothing to share, so the children are asked for the
        // size they choose themselves.
        if (!p.along(axis_)) {
            for (std::size_t i = 0; i < n; ++i) {
                out.sizes[i] = kids[i]->sizeThatFits(withAxis(axis_, std::nullopt, cross));
            }
        } else {
            // The gaps come off first: a proposal of 100 with gaps of 16 leaves 84 for the
            // children. The result may be negative in a tight frame; offerEqually clamps the
            // shares to zero.
            distribute(kids, *p.along(axis_) - gaps, cross, out.sizes);
        }
        double main = gaps, crossMax = 0;
        for (auto& s : out.sizes) main += along(s, axis_);
        out.crossOffsets.assign(n, 0);
        // The child with the deepest baseline stays at offset 0 and the others move down to meet
        // it. Heights 30 and 26 with baselines 12 and 20 give offsets 8 and 0, so the row is 38
        // high, more than its tallest child.
        if (axis_ == Axis::Horizontal &&
            (v_ == VAlign::FirstTextBaseline || v_ == VAlign::LastTextBaseline)) {
            bool first = v_ == VAlign::FirstTextBaseline;
            std::vector<double> b(n);
            double maxB = 0;
            for (std::size_t i = 0; i < n; ++i) {
                b[i] = kids[i]->baseline(out.sizes[i], first);
                maxB = std::max(maxB, b[i]);
            }
            for (std::size_t i = 0; i < n; ++i) {
                out.crossOffsets[i] = maxB - b[i];
                crossMax = std::max(crossMax, out.crossOffsets[i] + out.sizes[i].height);
            }
        } else {
            // The cross length is that of the largest child, even when more was proposed. Children
            // are aligned within it here, and place() aligns the block as a whole within the
            // frame.
            for (auto& s : out.sizes) crossMax = std::max(crossMax, along(s, other(axis_)));
            for (std::size_t i = 0; i < n; ++i) {
                double inner = along(out.sizes[i], other(axis_));
                out.crossOffsets[i] = axis_ == Axis::Horizontal ? alignOffset(v_, crossMax, inner)
                                                                : alignOffset(h_, crossMax, inner);
            }
        }
        out.total = makeSize(axis_, main, crossMax);
        return out;
    }

    // What a child needs and may take along the axis.
    struct Claim {
        // Position in the child list, kept because the claims are reordered while the sizes must
        // land in child order.
        std::size_t index;
        double min, max, priority;
        bool spacer;
    };

    // Shares `remaining` among the children: higher priority groups first, within a group the
    // least flexible first, each offered an equal share of what is left. Spacers come last in
    // their group: they get what the others leave, their minimum length kept free for them.
    void distribute(const std::vector<Node*>& kids, double remaining, std::optional<double> cross,
                    std::vector<Size>& sizes) const {
        std::vector<Claim> claims;
        for (std::size_t i = 0; i < kids.size(); ++i) {
            // Probes the child with nothing and with unlimited room. The difference between the
            // two lengths is its flexibility: zero for a fixed child, infinite for one that fills
            // whatever it gets.
            double mn = along(kids[i]->sizeThatFits(withAxis(axis_, 0.0, cross)), axis_);
            double mx = along(kids[i]->sizeThatFits(withAxis(axis_, kInfinity, cross)), axis_);
            claims.push_back({i, mn, mx, kids[i]->layoutPriority(), kids[i]->isSpacer()});
        }
        std::vector<double> priorities;
        for (auto& f : claims) priorities.push_back(f.priority);
        std::sort(priorities.begin(), priorities.end(), std::greater<>());
        priorities.erase(std::unique(priorities.begin(), priorities.end()), priorities.end());
        for (double prio : priorities) {
            double reserved = 0;
            for (auto& f : claims) {
                // Holds back the minimum lengths of the groups still to come, so a higher priority
                // cannot squeeze them out. Groups already served were taken off the remaining
                // length.
                if (f.priority < prio) reserved += f.min;
            }
            std::vector<Claim> group;
            for (auto& f : claims) {
                if (f.priority == prio) group.push_back(f);
            }
            // The order matters because a child that takes less than its share leaves the rest to
            // those after it. With 100 for a fixed 20 and a filling child, the fixed one is
            // offered 50 and takes 20, then the other is offered 80. The other way round the
            // filling child would stop at 50 and 30 would go unused.
            std::stable_sort(group.begin(), group.end(), [](const Claim& a, const Claim& b) {
                return a.max - a.min < b.max - b.min;
            });
            // A stable partition keeps the order by flexibility on both sides; the iterator marks
            // the first spacer.
            auto spacers = std::stable_partition(group.begin(), group.end(),
                                                 [](const Claim& f) { return !f.spacer; });
            double spacerMin = 0;
            for (auto it = spacers; it != group.end(); ++it) spacerMin += it->min;
            double avail = remaining - reserved;
            // With 100 available, a spacer of minimum 8 and a text that takes 60, the text is
            // offered 92 and the spacer then 40.
            double used = offerEqually(kids, {group.begin(), spacers}, avail - spacerMin, cross, sizes);
            used += offerEqually(kids, {spacers, group.end()}, avail - used, cross, sizes);
            remaining -= used;
        }
    }

    // Offers each of `claims` in turn an equal share of what is left of `avail`; returns the
    // length they took.
    double offerEqually(const std::vector<Node*>& kids, std::span<const Claim> claims, double avail,
                        std::optional<double> cross, std::vector<Size>& sizes) const {
        double used = 0;
        std::size_t left = claims.size();
        for (const Claim& f : claims) {
            // The share is worked out again for each child. With 90 for three children the first
            // is offered 30; if it takes 10, the second is offered 40. A child may take more than
            // its offer, so the clamp keeps later shares from going negative.
            double share = std::max((avail - used) / static_cast<double>(left), 0.0);
            Size s = kids[f.index]->sizeThatFits(withAxis(axis_, share, cross));
            sizes[f.index] = s;
            used += along(s, axis_);
            --left;
        }
        return used;
    }

    Size measure(Node& node, const Proposal& p) const override { return plan(node, p).total; }

    void place(Node& node, const Rect& frame) const override {
        // Plans again for the final frame, whose size may differ from the proposal that was
        // measured.
        Plan pl = plan(node, Proposal::of(frame.size));
        auto kids = node.layoutChildren();
        double pos = 0;
        double crossExtent = along(frame.size, other(axis_));
        double planCross = along(pl.total, other(axis_));
        // Baseline alignment is already settled between the children by their offsets, so the
        // block as a whole is centred in the frame. Other alignments are applied a second time
        // here, to the block.
        double shift = axis_ == Axis::Horizontal ? alignOffset(v_ == VAlign::FirstTextBaseline || v_ == VAlign::LastTextBaseline ? VAlign::Center : v_, crossExtent, planCross)
                                                 : alignOffset(h_, crossExtent, planCross);
        for (std::size_t i = 0; i < kids.size(); ++i) {
            double c = pl.crossOffsets[i] + shift;
            Point o = axis_ == Axis::Horizontal ? Point{frame.origin.x + pos, frame.origin.y + c}
                                                : Point{frame.origin.x + c, frame.origin.y + pos};
            kids[i]->place({o, pl.sizes[i]});
            // Children are packed from the start of the frame; length they do not use stays after
            // the last one.
            pos += along(pl.sizes[i], axis_) + spacing_;
        }
    }

    double baseline(Node& node, Size size, bool first) const override {
        auto kids = node.layoutChildren();
        // An empty stack has its baseline at its bottom edge. Returning here also keeps the index
        // of the last child below from wrapping around.
        if (kids.empty()) return size.height;
        Plan pl = plan(node, Proposal::of(size));
        // A column answers with its first or last child's baseline, moved down by what lies above.
        // With heights 20 and 30 and a spacing of 8, the last child starts at 28.
        if (axis_ == Axis::Vertical) {
            double y = 0;
            std::size_t pick = first ? 0 : kids.size() - 1;
            for (std::size_t i = 0; i < pick; ++i) y += pl.sizes[i].height + spacing_;
            return y + kids[pick]->baseline(pl.sizes[pick], first);
        }
        double b = 0;
        for (std::size_t i = 0; i < kids.size(); ++i) {
            // A row answers with its deepest child baseline. When the row is aligned on that same
            // baseline, the children all give the same value.
            b = std::max(b, pl.crossOffsets[i] + kids[i]->baseline(pl.sizes[i], first));
        }
        return b;
    }

  private:
    Axis axis_;
    std::vector<View> kids_;
    HAlign h_;
    VAlign v_;
    double spacing_;
};

class ZStackElement final : public Element {
  public:
    ZStackElement(std::vector<View> kids, Alignment a) : kids_(std::move(kids)), a_(a) {}
    std::vector<View> children(Node&) const override { return kids_; }
    bool same(const Element& o) const override { return static_cast<const ZStackElement&>(o).a_ == a_; }
    // Each child is offered the whole frame and aligned on its own, so the size of one does not
    // affect where another lands.
    void place(Node& node, const Rect& frame) const override {
        for (Node* c : node.layoutChildren()) {
            Size s = c->sizeThatFits(Proposal::of(frame.size));
            c->place({{frame.origin.x + alignOffset(a_.h, frame.size.width, s.width),
                       frame.origin.y + alignOffset(a_.v, frame.size.height, s.height)},
                      s});
        }
    }

  private:
    std::vector<View> kids_;
    Alignment a_;
};

// Has no measuring or placing of its own and reports that it flattens.
class GroupElement final : public Element {
  public:
    explicit GroupElement(std::vector<View> kids) : kids_(std::move(kids)) {}
    std::vector<View> children(Node&) const override { return kids_; }
    bool flattens() const override { return true; }
    bool same(const Element&) const override { return true; }

  private:
    std::vector<View> kids_;
};

class ForEachElement final : public Element {
  public:
    explicit ForEachElement(std::vector<KeyedView> items) : items_(std::move(items)) {}
    bool keyed() const override { return true; }
    // Hands over the children together with their keys, in place of the plain child list other
    // containers return.
    std::vector<KeyedView> keyedChildren(Node&) const override { return items_; }
    bool flattens() const override { return true; }
    bool same(const Element&) const override { return true; }

  private:
    std::vector<KeyedView> items_;
};

class BranchElement final : public ModifierElement {
  public:
    BranchElement(std::string name, View content)
        : ModifierElement(std::move(content)), name_(std::move(name)) {}
    // The name becomes the identity of the content, so branches with different names have
    // different ids: "empty" gives "branch:empty".
    std::optional<std::string> explicitId() const override { return "branch:" + name_; }
    bool same(const Element&) const override { return true; }

  private:
    std::string name_;
};

class CustomLayoutElement final : public Element {
  public:
    CustomLayoutElement(std::shared_ptr<const Layout> layout, std::vector<View> kids)
        : layout_(std::move(layout)), kids_(std::move(kids)) {}
    std::vector<View> children(Node&) const override { return kids_; }
    Size measure(Node& node, const Proposal& p) const override {
        return layout_->sizeThatFits(p, subviews(node));
    }
    void place(Node& node, const Rect& frame) const override {
        // Placing is left entirely to the layout: a subview it does not place gets no frame from
        // this element.
        layout_->placeSubviews(frame, Proposal::of(frame.size), subviews(node));
    }

  private:
    static LayoutSubviews subviews(Node& node) {
        LayoutSubviews out;
        for (Node* c : node.layoutChildren()) out.emplace_back(c);
        return out;
    }
    std::shared_ptr<const Layout> layout_;
    std::vector<View> kids_;
};

// Shows one of several alternatives. place() stores its choice in the node's storage, and drawing,
// hit testing and accessibility read it from there, so they find nothing until the node has been
// placed.
class ViewThatFitsElement final : public Element {
  public:
    ViewThatFitsElement(std::vector<View> kids, std::optional<Axis> axis)
        : kids_(std::move(kids)), axis_(axis) {}
    std::vector<View> children(Node&) const override { return kids_; }
    bool same(const Element& o) const override {
        return static_cast<const ViewThatFitsElement&>(o).axis_ == axis_;
    }

    // Takes the first child whose own preferred size fits, so list order is order of preference.
    // For a width of 100 and children that prefer 140, 90 and 40, the second is chosen. If none
    // fits, the last one is used.
    Node* choose(Node& node, const Proposal& p) const {
        auto kids = node.layoutChildren();
        if (kids.empty()) return nullptr;
        for (Node* c : kids) {
            Proposal ideal = p;
            bool h = !axis_ || *axis_ == Axis::Horizontal;
            bool v = !axis_ || *axis_ == Axis::Vertical;
            // Clearing the checked lengths makes the child report what it would like rather than
            // shrink to the offer. An axis that is not checked keeps its proposal.
            if (h) ideal.width.reset();
            if (v) ideal.height.reset();
            Size s = c->sizeThatFits(ideal);
            // The small tolerance lets a child through that exceeds the limit by a rounding error.
            // Without a proposed length, any size fits.
            bool fitsW = !h || !p.width || s.width <= *p.width + 1e-6;
            bool fitsH = !v || !p.height || s.height <= *p.height + 1e-6;
            if (fitsW && fitsH) return c;
        }
        return kids.back();
    }
    Size measure(Node& node, const Proposal& p) const override {
        Node* c = choose(node, p);
        return c ? c->sizeThatFits(p) : Size{0, 0};
    }
    void place(Node& node, const Rect& frame) const override {
        Node* c = choose(node, Proposal::of(frame.size));
        // The stored type must stay exactly Node*, because chosen() casts to that type and would
        // otherwise get null. Null is stored when there are no children.
        node.storage() = c;
        for (Node* k : node.layoutChildren()) {
            // Collapses the alternatives not shown, so they do not keep a frame from an earlier
            // pass in which they were chosen.
            if (k != c) k->place({frame.origin, {0, 0}});
        }
        if (c) {
            Size s = c->sizeThatFits(Proposal::of(frame.size));
            c->place({{frame.origin.x + (frame.size.width - s.width) / 2,
                       frame.origin.y + (frame.size.height - s.height) / 2},
                      s});
        }
    }
    static const Node* chosen(const Node& node) {
        auto* c = std::any_cast<Node*>(&node.storage());
        return c ? *c : nullptr;
    }
    void draw(const Node& node, Painter& painter) const override {
        if (auto* c = chosen(node)) c->draw(painter);
    }
    bool hitTest(const Node& node, Point p, std::vector<const Node*>& path) const override {
        auto* c = chosen(node);
        if (!c) return false;
        // The path runs from the outer node to the inner one, so this node goes in before the
        // child is asked. On a miss it is taken out again and the caller's path is as before.
        path.push_back(&node);
        if (c->hitTest(p, path)) return true;
        path.pop_back();
        return false;
    }
    void accessibility(const Node& node, AxBuilder& builder) const override;

  private:
    std::vector<View> kids_;
    std::optional<Axis> axis_;
};

}  // namespace

}  // namespace views

#include "platform/views/AxBuilder.h"

namespace views {

namespace {
// Defined down here because the call needs the full AxBuilder type. The alternatives not chosen
// stay out of the tree.
void ViewThatFitsElement::accessibility(const Node& node, AxBuilder& builder) const {
    if (auto* c = chosen(node)) builder.visit(*c);
}
}  // namespace

void LayoutSubview::place(Point at, UnitPoint anchor, const Proposal& p) const {
    Size s = node_->sizeThatFits(p);
    // The anchor is a fraction of the measured size. A 40 by 20 view placed at (100, 50) with
    // anchor (0.5, 0.5) gets its origin at (80, 40).
    node_->place({{at.x - anchor.x * s.width, at.y - anchor.y * s.height}, s});
}

View VStack(std::vector<View> children, HAlign alignment, std::optional<double> spacing) {
    // The alignment for the other axis is a filler: a column does not read its vertical alignment,
    // nor a row its horizontal one.
    return View(std::make_shared<StackElement>(Axis::Vertical, std::move(children), alignment,
                                               VAlign::Center, spacing.value_or(kDefaultSpacing)));
}

View HStack(std::vector<View> children, VAlign alignment, std::optional<double> spacing) {
    return View(std::make_shared<StackElement>(Axis::Horizontal, std::move(children),
                                               HAlign::Center, alignment,
                                               spacing.value_or(kDefaultSpacing)));
}

View ZStack(std::vector<View> children, Alignment alignment) {
    return View(std::make_shared<ZStackElement>(std::move(children), alignment));
}

View Group(std::vector<View> children) {
    return View(std::make_shared<GroupElement>(std::move(children)));
}

View Branch(std::string name, View content) {
    return View(std::make_shared<BranchElement>(std::move(name), std::move(content)));
}

View ForEachKeyed(std::vector<KeyedView> items) {
    return View(std::make_shared<ForEachElement>(std::move(items)));
}

// The layout is shared and reached through a const pointer, so it should work from its arguments
// and not count on state kept between measuring and placing.
View CustomLayout(std::shared_ptr<const Layout> layout, std::vector<View> children) {
    return View(std::make_shared<CustomLayoutElement>(std::move(layout), std::move(children)));
}

// List the preferred alternative first and the smallest last, as the last is the fallback. Without
// an axis both width and height must fit.
View ViewThatFits(std::vector<View> children, std::optional<Axis> axis) {
    return View(std::make_shared<ViewThatFitsElement>(std::move(children), axis));
}

}  // namespace views
