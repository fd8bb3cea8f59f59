// For the tests of the kit's layer-backed views: a desk backend whose Reduce Motion option a
// test sets, a fixture that installs it over a fresh preview registry, and a wrapper of a
// hosted view that hands the view it makes to the test.
#pragma once

#include <memory>

#include "main/kit/UI2Live.h"
#include "platform/desk/Backend.h"
#include "platform/desk/NullBackend.h"
#include "tests/support/TestSupport.h"

namespace tessaline::kit_testing {

class MotionBackend : public desk::NullBackend {
  public:
    bool reduce = false;
    bool reduceMotion() const override { return reduce; }
};

// Manual time, an empty preview registry and the backend above; a subclass lets its views go
// before calling TearDown.
class MotionTest : public testing_support::ManualTimeTest {
  protected:
    void SetUp() override {
        ManualTimeTest::SetUp();
        UI2Live::resetForTesting();
        backend_ = std::make_shared<MotionBackend>();
        desk::installBackend(backend_);
    }
    void TearDown() override {
        desk::installBackend(nullptr);
        UI2Live::resetForTesting();
        ManualTimeTest::TearDown();
    }
    std::shared_ptr<MotionBackend> backend_;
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
