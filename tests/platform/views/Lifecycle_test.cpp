// Lifecycle actions, notifications, move commands, the environment and semantic colours.
#include "platform/base/NotificationCenter.h"
#include "tests/platform/views/ViewHarness.h"

namespace views_test {
namespace {

// Mounts small views in the harness, drives them with clicks, keys, posted notifications and a
// hand-advanced clock, then checks a log, a pixel or an element. Where a test changes state from
// outside, the view hands its state handle out through onAppear, so the first settle has to come
// before the handle is used. The animated tests then follow one order: update inside
// withAnimation, settle to insert the new view, advance the clock, render and probe.
struct Shown {
    std::vector<std::string>* log;
    struct State {
        bool on = true;
    };
    View body(Ctx<Shown>& ctx) const {
        auto h = ctx.handle();
        auto* l = log;
        return VStack({Button("flip", [h] { h.update([](State& s) { s.on = !s.on; }); }),
                       If(ctx.state().on,
                          Text("child")
                              .onAppear([l] { l->push_back("appear"); })
                              .onDisappear([l] { l->push_back("disappear"); })
                              .onReceive("Ping", [l](const base::Notification& n) {
                                  l->push_back("ping " + *n.userInfo.find("n")->string());
                              }))});
    }
};

TEST_F(ViewTest, AppearDisappearAndNotificationsFollowTheViewsLife) {
    std::vector<std::string> log;
    mount(Shown{&log});
    settle();
    // Posted while the child is mounted, so its handler logs "ping 1". The handler dereferences
    // the "n" entry unchecked, so a post to this name must carry a string under that key.
    base::NotificationCenter::shared().post("Ping", base::Dict{{"n", "1"}});
    click("flip");
    // The child is gone by now, so this post must leave no trace; a subscription outliving the
    // view would add "ping 2" to the log.
    base::NotificationCenter::shared().post("Ping", base::Dict{{"n", "2"}});
    click("flip");
    EXPECT_EQ(log, (std::vector<std::string>{"appear", "ping 1", "disappear", "appear"}));
}

TEST_F(ViewTest, ArrowsReachTheFocusedViewsMoveCommand) {
    std::vector<MoveDirection> moves;
    mount(Fill(gfx::Color::black()).frame(50, 50).focusable().onMoveCommand([&](MoveDirection d) { moves.push_back(d); }));
    // The arrow keys go to the focused view, and this click gives it focus. The point has to fall
    // inside the 50 by 50 fill, or the assertion below stops the test before any key is sent.
    clickAt({180, 320});
    ASSERT_NE(host().focusedNode(), nullptr);
    key(Key::Left);
    key(Key::Down);
    EXPECT_EQ(moves, (std::vector<MoveDirection>{MoveDirection::Left, MoveDirection::Down}));
}

TEST_F(ViewTest, SemanticColoursFollowTheColourScheme) {
    // Mounts afresh for each scheme and reads the middle of a 20 by 20 host, so the two colours
    // come from separate mounts. The checks use wide bounds instead of exact values, which leaves
    // the palette free to change shade.
    auto probe = [&](ColorScheme scheme) {
        mount(Fill(SemanticColor::Background).colorScheme(scheme), Size{20, 20});
        return pixel(render(), 10, 10);
    };
    auto light = probe(ColorScheme::Light), dark = probe(ColorScheme::Dark);
    EXPECT_GT(light.r, 200);
    EXPECT_LT(dark.r, 60);
}

TEST_F(ViewTest, AnEnvironmentOverrideReachesOnlyItsSubtree) {
    // The key's default is 1, which the outer reader must still see. Reader holds a pointer to the
    // key because a local struct cannot use the test's local variables directly.
    const EnvKey<int> level{1};
    struct Reader {
        const EnvKey<int>* key;
        std::string name;
        View body(Ctx<Reader>& ctx) const { return Text(name + " " + std::to_string(ctx.env(*key))); }
    };
    mount(VStack({View(Reader{&level, "inner"}).environment(level, 5), Reader{&level, "outer"}}));
    EXPECT_NE(element("inner 5"), nullptr);
    EXPECT_NE(element("outer 1"), nullptr);
}

TEST_F(ViewTest, AnInsertedViewFadesInDuringAnAnimatedPass) {
    struct Late {
        struct State {
            bool shown = false;
        };
        std::function<void(StateHandle<State>)> expose;
        View body(Ctx<Late>& ctx) const {
            auto h = ctx.handle();
            // The onAppear sits on the stack, which exists from the first pass, and not on the
            // conditional fill. The test therefore gets the handle while shown is still false.
            return ZStack({Fill(gfx::Color::white()), If(ctx.state().shown, Fill(gfx::Color::black()).transition(Transition::fade()))})
                .onAppear([h, e = expose] { e(h); });
        }
    };
    StateHandle<Late::State> h;
    mount(Late{[&](StateHandle<Late::State> s) { h = s; }}, Size{20, 20});
    settle();
    withAnimation(Animation::linear(1), [&] { h.update([](Late::State& s) { s.shown = true; }); });
    settle();
    advance(0.5);
    // Halfway through a one-second linear fade, black at half opacity over white gives about 255 *
    // 0.5 = 127, hence the bounds 100 and 160.
    int mid = pixel(render(), 10, 10).r;
    EXPECT_GT(mid, 100);
    EXPECT_LT(mid, 160);
    // 0.5 + 0.6 = 1.1 seconds, past the end of the animation, so the black fill must be fully
    // opaque.
    advance(0.6);
    EXPECT_EQ(pixel(render(), 10, 10).r, 0);
}

// The transition sits on the content of a branch, below the node that is inserted: it is read
// once the new subtree exists (before, such a view always faded).
TEST_F(ViewTest, AnInsertedViewGrowsFromTheAnchorOfItsTransition) {
    struct Late {
        struct State {
            bool shown = false;
        };
        UnitPoint anchor;
        std::function<void(StateHandle<State>)> expose;
        View body(Ctx<Late>& ctx) const {
            auto h = ctx.handle();
            return ZStack({Fill(gfx::Color::white()),
                           If(ctx.state().shown, Fill(gfx::Color::black()).transition(Transition::scaled(0.5, anchor)))})
                .onAppear([h, e = expose] { e(h); });
        }
    };
    struct Case {
        const char* what;
        UnitPoint anchor;
        Point inside, outside;  // at the start: a point the half-size square covers, one it does not
    };
    // At scale 0.5 the 20 pt square is 10 pt wide. Anchored at {1, 0} it covers x 10 to 20 and y 0
    // to 10, so (15, 5) is black and (5, 5) white. At {1, 1} it covers 10 to 20 both ways, and
    // from the centre 5 to 15.
    const Case cases[] = {
        {"the top-trailing corner stays put", {1, 0}, {15, 5}, {5, 5}},
        {"the bottom-trailing corner stays put", {1, 1}, {15, 15}, {15, 5}},
        {"the centre stays put by default", UnitPoint::center(), {10, 10}, {2, 2}},
    };
    for (const Case& c : cases) {
        StateHandle<Late::State> h;
        mount(Late{c.anchor, [&](StateHandle<Late::State> s) { h = s; }}, Size{20, 20});
        settle();
        withAnimation(Animation::linear(1), [&] { h.update([](Late::State& s) { s.shown = true; }); });
        settle();
        // Rendered before the clock advances, so the square is still at its starting scale. Exact
        // 0 and 255 also show that a scaling transition does not fade.
        auto start = render();
        EXPECT_EQ(pixel(start, c.inside.x, c.inside.y).r, 0) << c.what;
        EXPECT_EQ(pixel(start, c.outside.x, c.outside.y).r, 255) << c.what;
        advance(1.1);
        EXPECT_EQ(pixel(render(), c.outside.x, c.outside.y).r, 0) << c.what << ": full size at the end";
    }
}

// Both orders are checked because the anchor must come from the side that scales, whether it is
// the receiver or the argument. With no scaling on either side the anchor stays at the centre.
TEST(TransitionTest, CombiningKeepsTheAnchorOfTheSideThatScales) {
    const Transition grow = Transition::scaled(0.88, {1, 0});
    EXPECT_EQ(Transition::fade().combined(grow), (Transition{.opacity = 0, .scale = 0.88, .anchor = {1, 0}}));
    EXPECT_EQ(grow.combined(Transition::fade()), (Transition{.opacity = 0, .scale = 0.88, .anchor = {1, 0}}));
    EXPECT_EQ(Transition::fade().combined(Transition::move({3, 4})).anchor, UnitPoint::center());
}

}  // namespace
}  // namespace views_test
