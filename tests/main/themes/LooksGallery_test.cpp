// The looks section's gallery: the ready looks (three rows of three cards and a row of two wide
// ones, the worn look checked) over the saved looks (a worn one and a music look) on the panel's
// backdrop in the dark look, and the saved-looks block with its name row open in the light
// look. The sheets go to the build's shots folder; probes check the card rows' layout.
#include <gtest/gtest.h>

#include "main/kit/UI2PanelBackground.h"
#include "main/kit/UI2Root.h"
#include "main/model/BarModel.h"
#include "main/themes/LookPresets.h"
#include "main/themes/LooksSection.h"
#include "main/themes/SavedLooks.h"
#include "main/themes/SavedLooksViews.h"
#include "platform/base/RunLoop.h"
#include "platform/gfx/ImageIO.h"
#include "platform/views/Primitives.h"
#include "tests/main/kit/KitGalleryFixture.h"

namespace {

using namespace tessaline;

class LooksGalleryTest : public KitGalleryTest {
  protected:
    void SetUp() override {
        KitGalleryTest::SetUp();
        SavedLooks::resetForTesting();
    }
    void TearDown() override {
        KitGalleryTest::TearDown();
        SavedLooks::resetForTesting();
    }
};

TEST_F(LooksGalleryTest, TheSectionInTheDarkLookAndTheNameRowInTheLight) {
    BarModel model;
    const std::vector<LookPreset>& all = LookPreset::all();
    LookPresets::apply(all[2], model);
    SavedLooks::shared().save("Музыка вечером", model);
    LookPresets::apply(all[0], model);
    SavedLooks::shared().save("Утро", model);

    views::Host& dark = galleryHost(
        ui2Root(views::ZStack({views::View(UI2PanelBackground{}),
                               views::View(LooksTab{.model = &model}).padding(14)}),
                model),
        true);
    dark.setSize({364, 1000});
    dark.setVisible(true);
    dark.update();
    // Three narrow cards a row, then the last two wide ones side by side.
    const auto first = dark.frameOf("look." + all[0].id);
    const auto third = dark.frameOf("look." + all[2].id);
    const auto wide = dark.frameOf("look." + all[all.size() - 1].id);
    ASSERT_TRUE(first && third && wide);
    EXPECT_NEAR(first->midY(), third->midY(), 0.5);
    EXPECT_GT(wide->size.width, first->size.width * 1.3);
    advance(0.5);
    dark.update();
    const gfx::ImageRef darkImage = dark.render(2);
    ASSERT_TRUE(darkImage);
    EXPECT_TRUE(gfx::writePNG(*darkImage, testing_support::shotsDir("themes") / "looks-dark.png").ok());

    views::Host& light = galleryHost(
        ui2Root(views::ZStack({views::View(UI2PanelBackground{}),
                               views::View(LooksModule{.model = &model}).padding(14)}),
                model),
        false);
    light.setSize({364, 330});
    light.setVisible(true);
    light.update();
    const auto add = light.frameOf("looks.add");
    ASSERT_TRUE(add.has_value());
    light.mouseDown({add->midX(), add->midY()});
    light.mouseUp({add->midX(), add->midY()});
    base::RunLoop::main().drain();
    light.update();
    ASSERT_TRUE(light.frameOf("looks.name").has_value());
    const gfx::ImageRef lightImage = light.render(2);
    ASSERT_TRUE(lightImage);
    EXPECT_TRUE(gfx::writePNG(*lightImage, testing_support::shotsDir("themes") / "looks-saved-light.png").ok());
}

}  // namespace
