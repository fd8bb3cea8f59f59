// The window's gallery: the window at its content size in the dark and the light look, for a
// page of its own and a column page, with the sidebar marking the edit page on the looks row.
// The sheets go to the build's shots folder for a look.
#include <gtest/gtest.h>

#include "main/model/BarModel.h"
#include "main/window/AppWindowView.h"
#include "platform/gfx/ImageIO.h"
#include "tests/main/kit/KitGalleryFixture.h"

namespace {

using namespace tessaline;

class AppWindowGalleryTest : public KitGalleryTest {};

TEST_F(AppWindowGalleryTest, WindowInBothLooks) {
    BarModel model;
    model.setFestive(true);
    struct Sheet {
        const char* file;
        AppPage page;
        bool dark;
    };
    for (const Sheet& sheet : {Sheet{"window-edit-dark.png", AppPage::edit, true},
                               Sheet{"window-settings-light.png", AppPage::settings, false},
                               Sheet{"window-newyear-dark.png", AppPage::newYear, true}}) {
        views::Host& host = galleryHost(makeAppWindowView(model, sheet.page), sheet.dark);
        host.setSize({1120, 760});
        host.setVisible(true);
        host.update();
        const gfx::ImageRef image = host.render(1);
        ASSERT_TRUE(image) << sheet.file;
        EXPECT_EQ(image->width(), 1120) << sheet.file;
        const auto file = testing_support::shotsDir("window") / sheet.file;
        EXPECT_TRUE(gfx::writePNG(*image, file).ok()) << file;
    }
}

}  // namespace
