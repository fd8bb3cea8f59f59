// The decoration row: "none" needs no still, a decoration whose art is missing shows the
// placeholder and, once the art is there, its still without anything else happening to the
// row (it follows the decoration stills' ready notices), and a click plays and acts.
#include <gtest/gtest.h>

#include <memory>

#include "main/decor/Decor.h"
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
    mount(views::View(DecorRow{.decor = BarDecor::none, .selected = true,
                               .action = [&] { ++clicks; }, .stills = stills.get()}),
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

}  // namespace
