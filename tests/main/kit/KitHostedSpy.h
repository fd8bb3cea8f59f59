// For the tests of the kit's layer-backed views: a desk backend whose Reduce Motion option a
// test sets, and a wrapper of a hosted view that hands the view it makes to the test.
#pragma once

#include <memory>

#include "platform/desk/NullBackend.h"

namespace tessaline::kit_testing {

class MotionBackend : public desk::NullBackend {
  public:
    bool reduce = false;
    bool reduceMotion() const override { return reduce; }
};

// A kit view that hands its hosted view to the test when it is made.
template <class Component>
struct Spied {
    using HostedView = typename Component::HostedView;
    Component component;
    HostedView** made;
    std::shared_ptr<HostedView> make() const {
        auto v = component.make();
        *made = v.get();
        return v;
    }
    void update(HostedView& v) const { component.update(v); }
    static void dismantle(HostedView& v) { Component::dismantle(v); }
};

}  // namespace tessaline::kit_testing
