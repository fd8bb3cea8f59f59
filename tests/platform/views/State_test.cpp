// Identity, state and observation: what keeps state, what resets it, which bodies re-run.
#include "main/model/BarModel.h"
#include "platform/base/SystemLog.h"
#include "platform/base/UserDefaults.h"
#include "tests/platform/views/ViewHarness.h"

namespace views_test {
namespace {

// A button that counts its clicks in its own state and shows the count in its label.
struct Counter {
    // Serves both as the key for the body count and as the label's prefix, so a test finds the
    // button as "c:0", "c:1" and so on. After a click the old label is gone, and the next click
    // has to name the new one.
    std::string name;
    struct State {
        int clicks = 0;
    };
    View body(Ctx<Counter>& ctx) const {
        counted(name);
        auto h = ctx.handle();
        // The action runs long after this body has returned, so it captures the handle by value
        // and changes the state through it, not through `ctx`.
        return Button(name + ":" + std::to_string(ctx.state().clicks), [h] { h.update([](State& s) { ++s.clicks; }); });
    }
};

// A parent with its own state; clicking "bump" re-runs its body.
struct Parent {
    // Builds the child from the bump count, which lets a test choose whether a re-run of the
    // parent hands over an equal child or a different one.
    std::function<View(int)> child;
    struct State {
        int bumps = 0;
    };
    View body(Ctx<Parent>& ctx) const {
        counted("parent");
        int bumps = ctx.state().bumps;
        auto h = ctx.handle();
        return VStack({Button("bump", [h] { h.update([](State& s) { ++s.bumps; }); }), child(bumps)});
    }
};

struct Equal {
    int value;
    View body(Ctx<Equal>&) const {
        counted("equal");
        return Text("value " + std::to_string(value));
    }
    // This comparison is what allows the body to be skipped when the parent passes the same value
    // again.
    friend bool operator==(const Equal&, const Equal&) = default;
};

TEST_F(ViewTest, StateSurvivesTheParentReRunning) {
    mount(Parent{[](int) { return View(Counter{"c"}); }});
    click("c:0");
    click("c:1");
    click("bump");
    // One run for the mount and one for the bump. The two clicks on the child changed the child's
    // own state and did not run the parent.
    EXPECT_EQ(bodyCount("parent"), 2);
    EXPECT_NE(element("c:2"), nullptr) << ax().dump();
}

TEST_F(ViewTest, AnEqualComponentSkipsItsBodyAndAChangedOneRunsIt) {
    mount(Parent{[](int bumps) { return View(Equal{bumps / 2}); }});
    EXPECT_EQ(bodyCount("equal"), 1);
    click("bump");  // 1 / 2 == 0: the same value
    EXPECT_EQ(bodyCount("parent"), 2);
    EXPECT_EQ(bodyCount("equal"), 1);
    click("bump");  // 2 / 2 == 1: a new value
    EXPECT_EQ(bodyCount("equal"), 2);
    EXPECT_NE(element("value 1"), nullptr);
}

TEST_F(ViewTest, ForEachKeepsStateByItemIdWhenItemsAreReordered) {
    // The ids are the strings themselves, so an id moves with its item when the list is reversed.
    struct List {
        struct State {
            std::vector<std::string> items{"a", "b", "c"};
        };
        View body(Ctx<List>& ctx) const {
            auto h = ctx.handle();
            return VStack({Button("reverse", [h] { h.update([](State& s) { std::reverse(s.items.begin(), s.items.end()); }); }),
                           ForEach(ctx.state().items, [](const std::string& s) { return s; },
                                   [](const std::string& s) { return Counter{s}; })});
        }
    };
    mount(List{});
    click("b:0");
    click("reverse");
    EXPECT_NE(element("b:1"), nullptr) << ax().dump();
    EXPECT_NE(element("a:0"), nullptr);
    // The reversed order shows: c above b above a.
    EXPECT_LT(element("c:0")->frame.minY(), element("b:1")->frame.minY());
    EXPECT_LT(element("b:1")->frame.minY(), element("a:0")->frame.minY());
}

TEST_F(ViewTest, DuplicateItemIdsAreLoggedAndStillShown) {
    std::vector<std::string> logged;
    base::setSystemLogObserverForTesting([&](const std::string& line) { logged.push_back(line); });
    mount(VStack({ForEach(std::vector<int>{1, 1}, [](int i) { return i; }, [](int i) { return Text("item " + std::to_string(i)); })}));
    // The observer refers to the local `logged`, so it is removed before the first ASSERT, which
    // could leave the test early.
    base::setSystemLogObserverForTesting(nullptr);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("more than once"), std::string::npos);
    // Both items return the id 1, and the log line does not cost either of them its place.
    EXPECT_EQ(ax().children.size(), 2u);
}

TEST_F(ViewTest, ANewIdAndAnotherBranchResetState) {
    struct Switcher {
        struct State {
            int generation = 0;
            bool flip = false;
        };
        View body(Ctx<Switcher>& ctx) const {
            auto h = ctx.handle();
            const State& s = ctx.state();
            // Two ways to lose state side by side: the first counter gets a new id with each
            // generation ("gen0", then "gen1"), while the second has an identical twin in the
            // other branch of the If.
            return VStack({Button("next id", [h] { h.update([](State& st) { ++st.generation; }); }),
                           Button("flip", [h] { h.update([](State& st) { st.flip = !st.flip; }); }),
                           View(Counter{"ided"}).id("gen" + std::to_string(s.generation)),
                           If(s.flip, View(Counter{"branch"}), View(Counter{"branch"}))});
        }
    };
    mount(Switcher{});
    // Both counters are brought to 1 first, so that a reset to 0 can be told from state that was
    // kept.
    click("ided:0");
    click("branch:0");
    EXPECT_NE(element("ided:1"), nullptr);
    EXPECT_NE(element("branch:1"), nullptr);
    click("next id");
    EXPECT_NE(element("ided:0"), nullptr) << "a new id starts afresh";
    EXPECT_NE(element("branch:1"), nullptr) << "the branch kept its state";
    click("flip");
    EXPECT_NE(element("branch:0"), nullptr) << "the other branch starts afresh";
    click("flip");
    EXPECT_NE(element("branch:0"), nullptr) << "coming back is a new view too";
}

struct Twice {
    struct State {
        int a = 0, b = 0;
    };
    // Hands the state's handle to the test, which can then write without going through a control.
    // `onAppear` keeps its own copy of this function, as the closure may outlive the component
    // value.
    std::function<void(StateHandle<State>)> expose;
    View body(Ctx<Twice>& ctx) const {
        counted("twice");
        auto h = ctx.handle();
        return Text("both " + std::to_string(ctx.state().a + ctx.state().b)).onAppear([h, e = expose] { e(h); });
    }
};

TEST_F(ViewTest, WritesInOneActionMakeOnePassAndNothingRunsAfterIt) {
    StateHandle<Twice::State> handle;
    mount(Twice{[&](StateHandle<Twice::State> h) { handle = h; }});
    settle();
    // Taken after settling, so passes made by the mount are not counted against the writes.
    int before = host().passCount();
    handle.update([](Twice::State& s) { ++s.a; });
    handle.update([](Twice::State& s) { ++s.b; });
    settle();
    EXPECT_EQ(host().passCount(), before + 1);
    // One run for the mount and one for the two writes together; "both 2" shows that neither write
    // was lost.
    EXPECT_EQ(bodyCount("twice"), 2);
    EXPECT_NE(element("both 2"), nullptr);
    EXPECT_EQ(base::RunLoop::main().nextDeadline(), kInfinity) << "an idle host schedules nothing";
}

TEST_F(ViewTest, AWriteInsideABodyIsRefusedAndLogged) {
    struct Bad {
        struct State {
            int n = 0;
        };
        View body(Ctx<Bad>& ctx) const {
            // If this write were accepted, every run of the body would change the state the same
            // body reads. It is dropped instead, so the text still says "n 0".
            ctx.set([](State& s) { ++s.n; });
            return Text("n " + std::to_string(ctx.state().n));
        }
    };
    std::vector<std::string> logged;
    base::setSystemLogObserverForTesting([&](const std::string& line) { logged.push_back(line); });
    mount(Bad{});
    base::setSystemLogObserverForTesting(nullptr);
    EXPECT_NE(element("n 0"), nullptr);
    ASSERT_FALSE(logged.empty());
    EXPECT_NE(logged[0].find("refused"), std::string::npos);
}

// ---- Observation of the model and of stored defaults

struct SpeedReader {
    tessaline::BarModel* model;
    View body(Ctx<SpeedReader>&) const {
        counted("speed");
        // Reading the model inside the body is all it takes to be re-run when that value changes;
        // there is no explicit subscription. A speed of 2.0 shows as "speed 20".
        return Text("speed " + std::to_string(static_cast<int>(model->speed() * 10)));
    }
};
struct ShapeReader {
    tessaline::BarModel* model;
    View body(Ctx<ShapeReader>&) const {
        counted("shape");
        return Text("shape " + std::to_string(static_cast<int>(model->shape())));
    }
};

TEST_F(ViewTest, AModelWriteReRunsOnlyItsReadersAndAnEqualWriteNothing) {
    tessaline::BarModel model;
    model.setSpeed(1.0);
    mount(VStack({SpeedReader{&model}, ShapeReader{&model}}));
    settle();
    int passes = host().passCount();
    model.setSpeed(2.0);
    settle();
    EXPECT_EQ(bodyCount("speed"), 2);
    // The shape reader watches the same model but another property, so its count stays at the run
    // made by the mount.
    EXPECT_EQ(bodyCount("shape"), 1);
    EXPECT_NE(element("speed 20"), nullptr);
    model.setSpeed(2.0);
    settle();
    EXPECT_EQ(bodyCount("speed"), 2);
    // The one extra pass belongs to the change from 1.0 to 2.0; the second write of 2.0 adds none.
    EXPECT_EQ(host().passCount(), passes + 1) << "an equal write schedules nothing";
}

struct StoredReader {
    View body(Ctx<StoredReader>&) const {
        counted("stored");
        // The 7 stands in whenever the key is missing or holds something that is not an int.
        return Text("count " + std::to_string(storage<int>("count", 7).get()));
    }
};
struct PlainReader {
    View body(Ctx<PlainReader>&) const {
        counted("plain");
        // Goes to the defaults directly rather than through `storage`, so the read leaves nothing
        // behind that would re-run this body.
        return Text("other " + std::to_string(base::UserDefaults::standard().integerValue("other").value_or(0)));
    }
};

TEST_F(ViewTest, AStoredKeyWrittenElsewhereReRunsItsReadersButAPlainReadIsNotObserved) {
    mount(VStack({StoredReader{}, PlainReader{}}));
    EXPECT_NE(element("count 7"), nullptr) << "a missing key reads as the default";
    // Written past the binding on purpose: the reader has to notice a change that `storage` did
    // not make itself.
    base::UserDefaults::standard().set("count", 5);
    settle();
    EXPECT_EQ(bodyCount("stored"), 2);
    EXPECT_NE(element("count 5"), nullptr);
    base::UserDefaults::standard().set("other", 3);
    settle();
    EXPECT_EQ(bodyCount("plain"), 1);
    // The stored 5 is replaced by a string, so the reader runs again and falls back to 7.
    base::UserDefaults::standard().set("count", "five");
    settle();
    EXPECT_NE(element("count 7"), nullptr) << "a value of another type reads as the default";
}

TEST_F(ViewTest, AStorageBindingWritesAtOnce) {
    Binding<bool> b = storage<bool>("flag", false);
    b.set(true);
    // No view is mounted and nothing settles between the write and this read, so the value cannot
    // be waiting for a pass.
    EXPECT_EQ(base::UserDefaults::standard().boolValue("flag"), true);
    EXPECT_TRUE(b.get());
}

}  // namespace
}  // namespace views_test
