// The extras tab's sheet: the whole tab in the control panel at its width, in the dark and the
// light look (columns), in three states (rows): as installed; a decoration that hugs the notch
// chosen, the season on with fireworks running and a banner on in the retro style; the
// application off (the fireworks' reason), the season's garland standing in for no decoration
// and a 60-character banner with no room (its notice). A last row shows the window's text page
// (the banner section alone, as the window shows it) and the seven chip arts at four times
// their size. Sheet: shots/panel/extras-tab.png. Probes check that each state drew what it says.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "main/kit/UI2Colors.h"
#include "main/kit/UI2Section.h"
#include "main/panel/BannerStyleChip.h"
#include "main/panel/BarRoom.h"
#include "main/panel/ExtrasTab.h"
#include "platform/views/DeskHosting.h"
#include "platform/views/Primitives.h"
#include "tests/main/panel/ExtrasTabFixture.h"
#include "tests/support/PictureRows.h"

namespace {

using namespace tessaline;

constexpr double kGalleryWidth = 336;  // the panel's width inside its padding

class ExtrasGalleryTest : public ExtrasTabTest {
  protected:
    void TearDown() override {
        galleryHosts_.clear();
        ExtrasTabTest::TearDown();
    }
    // The view on the look's opaque ground at twice the size, as tall as it wants.
    gfx::ImageRef picture(views::View content, bool dark, double width = kGalleryWidth) {
        const UI2Colors colors(dark ? views::ColorScheme::Dark : views::ColorScheme::Light);
        views::HostOptions options{
            .environment = views::Environment{}
                               .with(views::env::colorScheme,
                                     dark ? views::ColorScheme::Dark : views::ColorScheme::Light)
                               .with(views::env::displayScale, 2.0),
            .services = views::deskServices()};
        galleryHosts_.push_back(std::make_unique<views::Host>(
            content.padding(12).background(views::Fill(colors.solid())), std::move(options)));
        views::Host& host = *galleryHosts_.back();
        const views::Size size = host.sizeThatFits({width + 24, std::nullopt});
        host.setSize(size);
        host.update();
        advance(2.5);  // check marks, glows and the neon letters settle
        host.update();
        lastHost_ = &host;
        return host.render(2);
    }
    gfx::ImageRef tab(bool dark) {
        return picture(views::View(ExtrasTab{.model = &model()}), dark);
    }

    std::vector<std::unique_ptr<views::Host>> galleryHosts_;
    views::Host* lastHost_ = nullptr;
};

TEST_F(ExtrasGalleryTest, TheTabInBothLooksAndItsStates) {
    std::vector<std::vector<gfx::ImageRef>> rows;
    rows.push_back({tab(true), tab(false)});
    EXPECT_FALSE(lastHost_->frameOf("extras.hugNotch")) << "no decoration: no notch row";
    EXPECT_TRUE(lastHost_->frameOf("extras.bannerHint"));

    model().setDecor(BarDecor::fairy);
    model().setFestive(true);
    model().launchFireworks();
    ExtrasTab::writeText(model(), "Не отвлекать — я в потоке");
    model().setBannerStyle(BannerStyle::retro);
    rows.push_back({tab(true), tab(false)});
    EXPECT_TRUE(lastHost_->frameOf("extras.hugNotch")) << "the fairy lights hug the notch";
    EXPECT_FALSE(lastHost_->frameOf("extras.festiveRow")) << "an own decoration";
    EXPECT_TRUE(model().bannerOn());

    model().setEnabled(false);
    model().stopFireworks();
    model().setDecor(BarDecor::none);
    model().setBannerStyle(BannerStyle::meme);
    model().setBannerText(std::string(60, 'x'));  // from elsewhere: not cut
    BarRoom::simWidest() = 40;
    model().setEnabled(true);  // the notice needs the application on; then off for the reason
    rows.push_back({tab(true)});
    EXPECT_TRUE(lastHost_->frameOf("extras.bannerNotice"));
    EXPECT_TRUE(lastHost_->frameOf("extras.festiveRow")) << "the season's garland, no own one";
    EXPECT_TRUE(lastHost_->frameOf("extras.hugNotch")) << "the garland hugs the notch";
    model().setEnabled(false);
    rows.back().push_back(tab(false));
    EXPECT_FALSE(lastHost_->frameOf("extras.bannerNotice")) << "nothing shows while off";

    model().setEnabled(true);
    BarRoom::simWidest().reset();
    model().setBannerText("Кофе ☕");
    model().setBannerStyle(BannerStyle::neon);
    std::vector<gfx::ImageRef> last{picture(
        ui2InWindow(views::View(ExtrasTab{.model = &model(), .parts = {ExtrasTab::Part::banner}})),
        true, 520)};
    std::vector<views::View> arts;
    for (BannerStyle style : BannerStyle::allCases()) {
        const gfx::ImageRef art = StyleChipArt::shared().image(style);
        ASSERT_TRUE(art) << style.rawValue();
        arts.push_back(views::Image(art, true).frame(art->width() * 2.0, art->height() * 2.0));
    }
    last.push_back(picture(views::VStack(std::move(arts), views::HAlign::Leading, 8)
                               .background(views::Fill(gfx::Color::grey(0.12))),
                           true, 260));
    rows.push_back(last);
    EXPECT_EQ(testing_support::writePictureRows(
                  rows, testing_support::shotsDir("panel") / "extras-tab.png", 16),
              "");
}

}  // namespace
