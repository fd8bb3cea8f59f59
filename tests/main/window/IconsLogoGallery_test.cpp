// The gallery of the logo page (the whole window, a logo chosen, others claimed, the specials
// in their claim windows) and of the icons page on macOS 27 (its column page with the list of
// a crowded menu bar), each in the dark and the light look. The sheets go to the build's shots
// folder for a look.
#include <gtest/gtest.h>

#include "main/kit/UI2PanelBackground.h"
#include "main/kit/UI2Root.h"
#include "main/menubar/MB27Bridge.h"
#include "main/menubar/MenuBar27.h"
#include "main/menubar/MenuLogos.h"
#include "main/model/BarModel.h"
#include "main/model/MenuLogoCatalog.h"
#include "main/sensing/MenuBarZones.h"
#include "main/window/AppWindowView.h"
#include "main/window/Icons27Page.h"
#include "platform/gfx/ImageIO.h"
#include "platform/views/Primitives.h"
#include "tests/main/kit/KitGalleryFixture.h"

namespace {

using namespace tessaline;

class IconsLogoGalleryTest : public KitGalleryTest {
  protected:
    void TearDown() override {
        MenuLogos::simNow().reset();
        MenuLogoCatalog::install({});
        MB27Bridge::resetForTesting();
        MenuBarZones::resetForTesting();
        KitGalleryTest::TearDown();
    }
    static void write(views::Host& host, const char* file) {
        host.setVisible(true);
        host.update();
        const gfx::ImageRef image = host.render(1);
        ASSERT_TRUE(image) << file;
        const auto path = testing_support::shotsDir("window") / file;
        EXPECT_TRUE(gfx::writePNG(*image, path).ok()) << path;
    }
};

TEST_F(IconsLogoGalleryTest, LogoPageInBothLooks) {
    MenuLogos::installInModel();
    MenuLogos::simNow() = 1797595200;  // 18 December 2026: both specials can be claimed
    BarModel model;
    model.setManualPause(true);  // the logos in their still poses
    for (const char* id : {"neon", "retro", "glitter"}) model.claimLogo(id);
    model.setMenuLogo("neon");
    for (const bool dark : {true, false}) {
        views::Host& host = galleryHost(makeAppWindowView(model, AppPage::logo), dark);
        host.setSize({1120, 1000});
        write(host, dark ? "window-logo-dark.png" : "window-logo-light.png");
    }
}

TEST_F(IconsLogoGalleryTest, IconsPageOnMacOS27InBothLooks) {
    auto scenario = desktop::loadScenario(testing_support::sourceDir() / "desktops" / "many-icons.json");
    ASSERT_TRUE(scenario.ok()) << scenario.error();
    desktop::Scenario s = scenario.valueOr({});
    s.os = {27, 0, 0};
    desktop_ = &install(s);
    MenuBarZones::resetForTesting();
    MB27Bridge::resetForTesting();
    BarModel model;
    model.setHideIcons(true);
    MenuBar27 service;
    const AppPageTexts texts = appPageTexts(AppPage::icons);
    for (const bool dark : {true, false}) {
        const views::View page =
            appColumnPage(texts.title, texts.subtitle, views::View(Icons27Page{.model = &model, .mb = &service}));
        views::Host& host =
            galleryHost(ui2Root(views::ZStack({views::View(UI2PanelBackground{}), page}), model), dark);
        host.setSize({760, 760});
        host.setVisible(true);
        host.update();
        advance(1.5);  // the scan of the menu bar's owners
        write(host, dark ? "window-icons27-dark.png" : "window-icons27-light.png");
    }
    EXPECT_EQ(service.apps().size(), 4u);
}

}  // namespace
