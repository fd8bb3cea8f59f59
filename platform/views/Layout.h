// Custom layouts: a Layout answers the size question for a proposal and places its subviews
// in the bounds granted, asking each subview its size for proposals of its own and reading
// its priority and layout values. A layout keeps no state between passes. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "platform/views/Node.h"

namespace views {

class LayoutSubview {
  public:
    explicit LayoutSubview(Node* node) : node_(node) {}
    Size sizeThatFits(const Proposal& p) const { return node_->sizeThatFits(p); }
    Size idealSize() const { return node_->sizeThatFits(Proposal::unspecified()); }
    // Places the subview so that its `anchor` point sits at `at`, sized for `p`.
    void place(Point at, UnitPoint anchor, const Proposal& p) const;
    double priority() const { return node_->layoutPriority(); }
    template <class T>
    T operator[](const LayoutValueKey<T>& key) const {
        const std::any* v = node_->element().layoutValue(*node_, &key);
        if (v) {
            if (auto* t = std::any_cast<T>(v)) return *t;
        }
        return key.defaultValue;
    }
    Node* node() const { return node_; }

  private:
    Node* node_;
};

using LayoutSubviews = std::vector<LayoutSubview>;

class Layout {
  public:
    virtual ~Layout() = default;
    virtual Size sizeThatFits(const Proposal& p, const LayoutSubviews& subviews) const = 0;
    virtual void placeSubviews(const Rect& bounds, const Proposal& p,
                               const LayoutSubviews& subviews) const = 0;
};

// A container laid out by `layout`.
View CustomLayout(std::shared_ptr<const Layout> layout, std::vector<View> children);
template <class L>
View makeLayout(L layout, std::vector<View> children) {
    return CustomLayout(std::make_shared<L>(std::move(layout)), std::move(children));
}

}  // namespace views
