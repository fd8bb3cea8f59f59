/*
 * Exercises one-shot change tracking. withObservationTracking runs its first function, notes which
 * Observed values are read there with get(), and calls the second function once, at the first
 * change to one of them and before the new value is stored. The returned token stands for that
 * registration: it is pending until it fires, and resetting or destroying it cancels. Code that
 * wants to go on observing has to track again.
 */
#include "platform/base/Observation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using base::Observed;
using base::TrackingToken;
using base::withObservationTracking;

// Independent properties, so that a test can change one and check that scopes which read only
// another stay quiet.
struct Model {
    Observed<int> volume{1};
    Observed<std::string> preset{std::string("aiglow")};
    Observed<bool> enabled{false};
};

TEST(Observation, FiresOnceOnTheFirstChangeBeforeTheValueIsStored) {
    Model m;
    std::vector<int> seenInOnChange;
    int fired = 0;
    auto token = withObservationTracking([&] { (void)m.volume.get(); },
                                         [&] {
                                             ++fired;
                                             // peek() reads without registering. It gives 1 here
                                             // although set(2) is already under way, which shows
                                             // that the callback runs before the store.
                                             seenInOnChange.push_back(m.volume.peek());
                                         });
    EXPECT_TRUE(token.pending());
    m.volume.set(2);
    // The registration was used up by the change to 2, so this one is stored without telling
    // anyone.
    m.volume.set(3);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(seenInOnChange, std::vector<int>{1});
    EXPECT_FALSE(token.pending());
    EXPECT_EQ(m.volume.peek(), 3);
}

TEST(Observation, UntrackedPropertiesAndPeeksDoNotFire) {
    Model m;
    int fired = 0;
    auto token = withObservationTracking(
        [&] {
            (void)m.volume.get();
            (void)m.enabled.peek();
        },
        [&] { ++fired; });
    m.preset.set("city");
    // enabled was read inside the scope, but only through peek(), so it does not count as a
    // dependency.
    m.enabled.set(true);
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(token.pending());
    m.volume.set(5);
    EXPECT_EQ(fired, 1);
}

TEST(Observation, ReadsOutsideAnyScopeRegisterNothing) {
    Model m;
    (void)m.volume.get();
    int fired = 0;
    // The scope reads nothing itself. The earlier get() must not leak into it, or the change to 9
    // would fire.
    auto token = withObservationTracking([] {}, [&] { ++fired; });
    m.volume.set(9);
    EXPECT_EQ(fired, 0);
}

TEST(Observation, ResettingTheTokenCancels) {
    Model m;
    int fired = 0;
    auto token = withObservationTracking([&] { (void)m.volume.get(); }, [&] { ++fired; });
    token.reset();
    EXPECT_FALSE(token.pending());
    m.volume.set(2);
    EXPECT_EQ(fired, 0);
    {
        // The token dies at the closing brace, which cancels just as reset() does.
        auto scoped = withObservationTracking([&] { (void)m.volume.get(); }, [&] { ++fired; });
    }
    m.volume.set(3);
    EXPECT_EQ(fired, 0);
}

// A view's way of life: read, get told once, read again from inside the callback.
TEST(Observation, ReTrackingFromInsideOnChangeKeepsObserving) {
    Model m;
    std::vector<int> renders;
    TrackingToken token;
    // Being a named std::function lets the callback call render again. The assignment then
    // replaces token while the callback of the old registration is still running, which the
    // tracking code has to tolerate.
    std::function<void()> render = [&] {
        token =
            withObservationTracking([&] { renders.push_back(m.volume.get()); }, [&] { render(); });
    };
    render();
    m.volume.set(2);  // onChange sees the old value, before it is stored
    m.volume.set(3);
    m.volume.set(4);
    // The first render reads 1. set(2) renders before storing, so it reads 1 again; set(3) then
    // reads 2 and set(4) reads 3. The final 4 is stored but not rendered.
    EXPECT_EQ(renders, (std::vector<int>{1, 1, 2, 3}));
    EXPECT_TRUE(token.pending());
}

TEST(Observation, NestedScopesEachHearTheirReadsAndTheOuterHearsTheInner) {
    Model m;
    int outerFired = 0, innerFired = 0;
    // Lives outside the read function, because a token local to it would cancel the inner tracking
    // as soon as that function returned.
    TrackingToken inner;
    auto outer = withObservationTracking(
        [&] {
            (void)m.volume.get();
            inner = withObservationTracking([&] { (void)m.preset.get(); }, [&] { ++innerFired; });
        },
        [&] { ++outerFired; });
    m.volume.set(2);
    EXPECT_EQ(outerFired, 1);
    EXPECT_EQ(innerFired, 0);
    m.preset.set("city");
    EXPECT_EQ(innerFired, 1);
    // The outer scope also depends on preset through the inner one, but its single call was
    // already spent on the volume change.
    EXPECT_EQ(outerFired, 1);

    // Change only what the inner scope read: both scopes hear it.
    int o = 0, i = 0;
    TrackingToken in2;
    auto out2 = withObservationTracking(
        [&] { in2 = withObservationTracking([&] { (void)m.enabled.get(); }, [&] { ++i; }); },
        [&] { ++o; });
    m.enabled.set(true);
    EXPECT_EQ(i, 1);
    EXPECT_EQ(o, 1);
}

TEST(Observation, OneChangeTellsEveryScopeThatReadIt) {
    Model m;
    std::vector<std::string> order;
    auto first =
        withObservationTracking([&] { (void)m.volume.get(); }, [&] { order.push_back("first"); });
    auto second =
        withObservationTracking([&] { (void)m.volume.get(); }, [&] { order.push_back("second"); });
    m.volume.set(2);
    // Scopes are told in the order they were set up.
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
}

TEST(Observation, SetIfChangedSkipsEqualValuesAndMutateTells) {
    Model m;
    int fired = 0;
    auto token = withObservationTracking([&] { (void)m.preset.get(); }, [&] { ++fired; });
    // "aiglow" is the initial value, so nothing is told and the registration survives to catch the
    // change to "city".
    EXPECT_FALSE(m.preset.setIfChanged("aiglow"));
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(m.preset.setIfChanged("city"));
    EXPECT_EQ(fired, 1);

    // The first token has fired, so a second tracking is needed to see whether mutate() tells
    // observers too.
    auto again = withObservationTracking([&] { (void)m.preset.get(); }, [&] { ++fired; });
    m.preset.mutate([](std::string& s) { s += "!"; });
    EXPECT_EQ(fired, 2);
    EXPECT_EQ(m.preset.peek(), "city!");
}

TEST(Observation, WillSetThenObserversThenDidSet) {
    Model m;
    std::vector<std::string> order;
    m.volume.onWillSet([&](const int& o, const int& n) {
        order.push_back("will " + std::to_string(o) + "->" + std::to_string(n));
    });
    m.volume.onDidSet([&](const int& o) {
        order.push_back("did from " + std::to_string(o) + " now " +
                        std::to_string(m.volume.peek()));
    });
    auto token = withObservationTracking([&] { (void)m.volume.get(); },
                                         [&] { order.push_back("observer"); });
    m.volume.set(7);
    // The will-set hook gets the old and the new value, observers come next, and the did-set hook
    // gets the old value when peek() already returns the new one.
    EXPECT_EQ(order, (std::vector<std::string>{"will 1->7", "observer", "did from 1 now 7"}));
}

TEST(Observation, ADestroyedPropertyIsForgotten) {
    int fired = 0;
    TrackingToken token;
    {
        // On the heap so that the property dies at the closing brace while the token that refers
        // to it lives on.
        auto model = std::make_unique<Model>();
        token = withObservationTracking([&] { (void)model->volume.get(); }, [&] { ++fired; });
    }
    // A new property at possibly the same address is a different property.
    Model fresh;
    fresh.volume.set(2);
    EXPECT_EQ(fired, 0);
}

}  // namespace
