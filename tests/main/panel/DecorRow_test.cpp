// The decoration row: "none" needs no still, a decoration whose art is missing shows the
// placeholder and, once the art is there, its still without anything else happening to the
// row (it follows the decoration stills' ready notices), and a click plays and acts.
#include <gtest/gtest.h>

#include <memory>

#include "main/decor/Decor.h"
#include "main/kit/UI2.h"
#include "main/kit/UI2Accent.h"
#include "main/panel/DecorOverlayCache.h"
#include "main/panel/DecorRow.h"
#include "tests/main/panel/ExtrasTabFixture.h"

namespace {

using namespace tessaline;

TEST_F(ExtrasTabTest, ARowAskedWhileItsArtIsMissingShowsTheStillOnceTheArtIsThere) {
    testing_support::TempDir empty;
    base::Bundle::main().resourcePath = empty.path();  // the garland's pack cannot load yet
    auto stills = std::make_shared<DecorOverlayCache>();
    mount(views::View(DecorRow{.decor = BarDecor::garland, .stills = stills.get()}), {360, 50});
    EXPECT_TRUE(shows("decorRow.placeholder"));
    EXPECT_TRUE(Decor::thumbCache().empty()) << "a failed still is not cached";
    advance(0.05);  // the stills cache's first try fails too and waits 2 s
    EXPECT_TRUE(stills->queued().empty());

    base::Bundle::main().resourcePath = testing_support::buildDir() / "Resources";
    advance(0.5);
    host_->update();
    EXPECT_TRUE(shows("decorRow.placeholder")) << "nothing has told the row yet";
    advance(1.6);  // the stills cache tries the garland again and announces it
    host_->update();
    EXPECT_FALSE(shows("decorRow.placeholder")) << "the row asked again and shows the still";
    EXPECT_EQ(Decor::thumbCache().size(), 1u);
}

TEST_F(ExtrasTabTest, TheRowWithoutADecorationAsksForNoStill) {
    auto stills = std::make_shared<DecorOverlayCache>();
    int clicks = 0;
    mount(views::View(DecorRow{.decor = BarDecor::none,
                               .selected = true,
                               .action = [&] { ++clicks; },
                               .stills = stills.get()}),
          {360, 50});
    EXPECT_TRUE(Decor::thumbCache().empty());
    EXPECT_TRUE(stills->queued().empty());
    EXPECT_EQ(DecorRow::title(BarDecor::none), "Без украшения");
    const views::AxElement tree = host_->accessibility();
    const views::AxElement* row = tree.find("Без украшения");
    ASSERT_NE(row, nullptr) << tree.dump();
    EXPECT_TRUE(row->has(views::kAxButton | views::kAxSelected));
    EXPECT_TRUE(row->children.empty()) << "one element";
    host_->mouseDown(row->frame.center());
    host_->mouseUp(row->frame.center());
    settle();
    EXPECT_EQ(clicks, 1) << "the chosen row still acts";
    EXPECT_EQ(sounds(), std::vector<std::string>{"ui_select"});
}

// The leftmost column, in points, whose pixel on the middle row is clearly drawn.
double decorRowLeftEdge(const gfx::ImageRef& picture) {
    const int y = picture->height() / 2;
    for (int x = 0; x < picture->width(); ++x)
        if (picture->color(x, y).a > 0.3) return x / 2.0;
    return -1;
}

TEST_F(ExtrasTabTest, HoveringShiftsTheRowUnlessMotionIsReducedAndAWeakGPUIgnoresIt) {
    struct Case {
        const char* what;
        bool weak;
        bool reduce;
        double shift;
        bool changes;  // the hover shows at all
    };
    const Case cases[] = {
        {"a strong GPU: the row slides 3 pt right", false, false, 3, true},
        {"reduce motion: the background changes, the row stays", false, true, 0, true},
        {"a weak GPU: hovering changes nothing", true, false, 0, false},
    };
    for (const Case& c : cases) {
        UI2::setWeakGPUForTesting(c.weak);
        auto stills = std::make_shared<DecorOverlayCache>();
        mount(views::View(DecorRow{.decor = BarDecor::none, .stills = stills.get()})
                  .environment(ui2env::reduce, std::optional<bool>(c.reduce)),
              {360, 50});
        const gfx::ImageRef rest = host_->render(2);
        host_->mouseMoved({180, 25});
        advance(0.5);
        host_->update();
        const gfx::ImageRef hovered = host_->render(2);
        EXPECT_DOUBLE_EQ(decorRowLeftEdge(hovered) - decorRowLeftEdge(rest), c.shift) << c.what;
        bool differs = false;
        for (int x = 0; x < rest->width() && !differs; x += 2)
            differs = rest->pixel(x, rest->height() / 2) != hovered->pixel(x, rest->height() / 2);
        EXPECT_EQ(differs, c.changes) << c.what;
    }
    UI2::setWeakGPUForTesting(std::nullopt);
}

}  // namespace
