// The window's gallery: the window at its content size in the dark and the light look, for a
// page of its own and a column page, with the sidebar marking the edit page on the looks row.
// The sheets go to the build's shots folder for a look.
#include <gtest/gtest.h>

#include <filesystem>

#include "main/kit/UI2PetAtlas.h"
#include "main/model/BarModel.h"
#include "main/settings/UsageStatistics.h"
#include "main/themes/LookPresets.h"
#include "main/themes/SavedLooks.h"
#include "main/window/AppFestive.h"
#include "main/window/AppWindowView.h"
#include "platform/base/Bundle.h"
#include "platform/desk/Backdrop.h"
#include "platform/gfx/ImageIO.h"
#include "platform/views/Primitives.h"
#include "tests/main/kit/KitGalleryFixture.h"

namespace {

using namespace tessaline;

class AppWindowGalleryTest : public KitGalleryTest {
  protected:
    void TearDown() override {
        Usage::setShared(nullptr);  // the looks page's usage notice line reads this test's defaults
        KitGalleryTest::TearDown();
        UI2PetAtlas::resetForTesting();  // the atlases read from this test's bundle
    }
    // The window's view on the backdrop its window draws behind it in that look, as the
    // desktop shows it through the translucent glass.
    views::Host& windowHost(views::View window, bool dark) {
        return galleryHost(views::ZStack({views::Fill(desk::appearanceBackdrop(dark)),
                                          std::move(window)}),
                           dark);
    }
    // The pets' atlases and the decorations' packs the build drew, in this test's bundle.
    static void useBuiltArt() {
        UI2PetAtlas::resetForTesting();
        for (const char* art : {"Pets", "Decor"})
            std::filesystem::create_directory_symlink(
                testing_support::buildDir() / "Resources" / art,
                base::Bundle::main().resourcePath / art);
    }
};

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
        views::Host& host = windowHost(makeAppWindowView(model, sheet.page), sheet.dark);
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

// The looks page in both looks: one saved look and the ready New Year look worn (green border,
// chips and mark), the others at rest. Sheets: window-looks-dark.png, window-looks-light.png.
TEST_F(AppWindowGalleryTest, LooksPageInBothLooks) {
    useBuiltArt();
    SavedLooks::resetForTesting();
    BarModel model;
    model.setPet(PetKind::fox);
    SavedLooks::shared().save("Лиса дома", model);
    const auto newYear = LookPreset::byID("newyear");
    ASSERT_TRUE(newYear.has_value());
    (void)LookPresets::apply(*newYear, model);
    for (const bool dark : {true, false}) {
        views::Host& host = windowHost(makeAppWindowView(model, AppPage::looks), dark);
        host.setSize({1120, 760});
        host.setVisible(true);
        host.update();
        for (int i = 0; i < 40; ++i) {  // the decorations' stills are drawn one at a time
            advance(0.1);
            host.update();
        }
        ASSERT_TRUE(host.frameOf("lookCard.newyear.worn").has_value());
        const gfx::ImageRef image = host.render(1);
        ASSERT_TRUE(image);
        const auto file = testing_support::shotsDir("window") /
                          (dark ? "window-looks-dark.png" : "window-looks-light.png");
        EXPECT_TRUE(gfx::writePNG(*image, file).ok()) << file;
    }
    SavedLooks::resetForTesting();
}

// New Year in both looks: the page with the full card (its fireworks button), and the compact
// card and the panel's row on a strip of their own. Sheets: window-newyear-page-{dark,light}.png,
// festive-rows-{dark,light}.png.
TEST_F(AppWindowGalleryTest, NewYearInBothLooks) {
    useBuiltArt();
    BarModel model;
    model.setFestive(true);
    model.setPet(PetKind::santa);
    for (const bool dark : {true, false}) {
        const std::string look = dark ? "dark" : "light";
        views::Host& page = windowHost(makeAppWindowView(model, AppPage::newYear), dark);
        page.setSize({1120, 900});
        page.setVisible(true);
        for (int i = 0; i < 40; ++i) {  // the decorations' stills are drawn one at a time
            advance(0.1);
            page.update();
        }
        ASSERT_TRUE(page.frameOf("fireworks.start").has_value());
        const gfx::ImageRef shot = page.render(1);
        ASSERT_TRUE(shot);
        EXPECT_TRUE(gfx::writePNG(*shot, testing_support::shotsDir("window") /
                                             ("window-newyear-page-" + look + ".png"))
                        .ok());
        views::Host& rows = galleryHost(
            views::VStack({views::View(AppFestiveCard{.model = &model, .open = [] {}}),
                           views::View(QuickFestiveRow{.model = &model}).frame(336, std::nullopt)},
                          views::HAlign::Leading, 16)
                .padding(16)
                .background(views::Fill(dark ? gfx::Color::grey(0.12) : gfx::Color::grey(0.95))),
            dark);
        rows.setSize({700, 160});
        rows.setVisible(true);
        rows.update();
        const gfx::ImageRef strip = rows.render(2);
        ASSERT_TRUE(strip);
        EXPECT_TRUE(gfx::writePNG(*strip, testing_support::shotsDir("window") /
                                              ("festive-rows-" + look + ".png"))
                        .ok());
    }
}

}  // namespace
