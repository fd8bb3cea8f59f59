// The menu logo in the interface: a square of the asked size showing the live artwork built for
// the pixels it covers, kept across size changes, rebuilt for another logo, posed as asked.
#include "main/menubar/MenuLogoViews.h"
#include "tests/platform/views/ViewHarness.h"

namespace tessaline {
namespace {

using views_test::ViewTest;

// Each button changes one field of the state, so a test can tell which input made the view rebuild
// its artwork. The body builds a fresh MenuLogoArtView value from the state, and the hosted view
// has to outlive these values.
struct Gallery {
    struct State {
        std::string id = "neon";
        double size = 56;
        bool animate = false;
    };
    views::View body(views::Ctx<Gallery>& ctx) const {
        auto h = ctx.handle();
        const State& s = ctx.state();
        return views::VStack(
            {views::Button("retro", [h] { h.update([](State& st) { st.id = "retro"; }); }),
             views::Button("grow", [h] { h.update([](State& st) { st.size = 80; }); }),
             views::Button("move", [h] { h.update([](State& st) { st.animate = !st.animate; }); }),
             views::View(MenuLogoArtView{.id = s.id, .size = s.size, .animate = s.animate})});
    }
};

// The hosted view under the host's root, found through the node tree.
const MenuLogoLayerView::V* findView(const views::Node& node) {
    // The pointer form of any_cast gives null instead of throwing when the node stores something
    // else, so other kinds of node simply fall through to their children.
    if (const auto* kept = std::any_cast<std::shared_ptr<views::LayerView>>(&node.storage())) {
        if (const auto* hosted = dynamic_cast<const MenuLogoLayerView::V*>(kept->get())) return hosted;
    }
    // Depth first, in child order, stopping at the first match. The result is a borrowed pointer
    // into the tree, so it must not outlive the node that holds the view.
    for (const auto& child : node.children()) {
        if (const auto* found = findView(*child)) return found;
    }
    return nullptr;
}

class MenuLogoViewsTest : public ViewTest {};

TEST_F(MenuLogoViewsTest, TheArtworkFillsTheSquareAndIsBuiltForItsPixels) {
    mount(views::View(MenuLogoArtView{.id = "retro", .size = 56, .animate = false}),
          views::Size{56, 56});
    const auto picture = render();
    ASSERT_NE(picture, nullptr);
    savePNG(picture, "menu-logo-view");
    // Distances are measured from the middle at (28, 28): the point (28, 4) is 24 away, just
    // inside the 24.4 of the disc, while (28, 1) is 27 away and so outside it.
    EXPECT_LT(pixel(picture, 1, 1).a, 10) << "the corner outside the disc";
    EXPECT_EQ(pixel(picture, 28, 28).a, 255) << "the disc fills the middle";
    EXPECT_EQ(pixel(picture, 28, 4).a, 255) << "up to 24.4 points from the centre";
    EXPECT_LT(pixel(picture, 28, 1).a, 10);
    const auto* view = findView(*host().root());
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->art, nullptr);
    const auto& base = view->art->root()->sublayers().front()->contents();
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->width(), 112) << "drawn for the 56 points at scale 2";
}

TEST_F(MenuLogoViewsTest, OnlyAnotherLogoRebuildsAndThePoseFollows) {
    mount(views::View(Gallery{}));
    const auto* view = findView(*host().root());
    ASSERT_NE(view, nullptr);
    // Kept to compare identity. It is not used after the click on "retro", because the rebuild may
    // free this artwork; from there on the checks go through view->art.
    const MenuLogoArtwork* first = view->art.get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->id(), "neon");
    EXPECT_FALSE(first->animating());
    ASSERT_NE(first->anims().front().layer->contents(), nullptr);
    // 56 / 22.0 is about 2.55. The decimal point matters: 56 / 22 in whole numbers would give 2.
    EXPECT_EQ(first->root()->transform(), layers::Transform3D::scale(56 / 22.0, 56 / 22.0, 1));
    click("grow");
    EXPECT_EQ(view->art.get(), first) << "a new size alone keeps the artwork";
    click("move");
    EXPECT_TRUE(first->animating());
    click("retro");
    ASSERT_NE(view->art, nullptr);
    EXPECT_EQ(view->art->id(), "retro");
    // The state still has animate set from the "move" click, so artwork built for another logo has
    // to take over the current pose.
    EXPECT_TRUE(view->art->animating());
    EXPECT_EQ(view->layer()->sublayers().size(), 1u) << "the old artwork taken out";
}

}  // namespace
}  // namespace tessaline
