// A gallery of the pet tab and its cards in the dark look above the light one, written to
// shots/panel/pet-tab.png to look at. In each look, on the left a row of cards (the cat chosen,
// the capybara under the pointer, the ducks in calm mode, the robot at rest, no pet), the tab
// without a pet and the cat's chooser with the decoration switched off (dimmed buttons); on the
// right the ducks' whole tab with too little room on the bar (the room notice, the ducklings
// row). The probes check that the chosen card's ring carries the accent and that the stage is
// a dark wash on the light page.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "main/kit/CC.h"
#include "main/kit/UI2.h"
#include "main/kit/UI2Accent.h"
#include "main/kit/UI2Colors.h"
#include "main/kit/UI2Live.h"
#include "main/kit/UI2PetAtlas.h"
#include "main/model/BarModel.h"
#include "main/panel/BarRoom.h"
#include "main/panel/PetCard.h"
#include "main/panel/PetTab.h"
#include "main/stage/PetSprite.h"
#include "platform/base/Bundle.h"
#include "platform/base/RunLoop.h"
#include "platform/gfx/BitmapContext.h"
#include "platform/gfx/ImageIO.h"
#include "platform/views/Primitives.h"
#include "platform/views/DeskHosting.h"
#include "platform/views/Host.h"
#include "tests/main/kit/KitSoundFixture.h"
#include "tests/support/ColourGap.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace tessaline;

constexpr double kColumnW = 364;  // the panel's width
constexpr double kColumnH = 1290;
constexpr double kSheetW = 2 * 364 + 4 * 14;
constexpr double kCardW = 64;
constexpr double kGalleryPad = 14;

class PetTabGalleryTest : public KitIconsTest {
  protected:
    void SetUp() override {
        KitIconsTest::SetUp();
        std::filesystem::create_directory_symlink(testing_support::buildDir() / "Resources" / "Pets",
                                                  base::Bundle::main().resourcePath / "Pets");
        UI2PetAtlas::resetForTesting();
        PetSprite::resetForTesting();
        UI2Live::resetForTesting();
        UI2::setWeakGPUForTesting(false);  // so that the pointer lifts a card
        BarRoom::simWidest() = 40;         // too little room for the ducks
        noPet_ = std::make_unique<BarModel>();
        ducks_ = std::make_unique<BarModel>();
        noPet_->setPet(PetKind::off);
        ducks_->setPet(PetKind::ducks);
        catOff_ = std::make_unique<BarModel>();
        catOff_->setPet(PetKind::cat);
        catOff_->setEnabled(false);
        PetPrefs p = ducks_->petPrefs();
        p.ducklings = 2;
        p.events = 0.5;
        p.music = false;
        ducks_->setPetPrefs(p);
    }
    void TearDown() override {
        shown_.clear();
        noPet_.reset();
        ducks_.reset();
        catOff_.reset();
        BarRoom::simWidest().reset();
        UI2::setWeakGPUForTesting(std::nullopt);
        UI2Live::resetForTesting();
        UI2PetAtlas::resetForTesting();
        PetSprite::resetForTesting();
        KitIconsTest::TearDown();
    }
    // A host of the column in that look, kept until the models go.
    views::Host& host(bool dark) {
        shown_.push_back(std::make_unique<views::Host>(
            column(dark),
            views::HostOptions{.environment = views::Environment{}
                                                  .with(views::env::colorScheme,
                                                        dark ? views::ColorScheme::Dark : views::ColorScheme::Light)
                                                  .with(views::env::displayScale, 2.0),
                               .services = views::deskServices()}));
        return *shown_.back();
    }
    static views::View card(PetKind kind, bool selected) {
        return views::View(PetCard{.kind = kind, .selected = selected, .action = [] {}}).frame(kCardW, std::nullopt);
    }
    // Left: the cards, the tab without a pet, the cat's chooser with the decoration off. Right:
    // the ducks' whole tab with too little room on the bar.
    views::View column(bool dark) {
        const views::View cards = views::HStack(
            {card(PetKind::cat, true), card(PetKind::capybara, false),
             card(PetKind::ducks, false).environment(ui2env::calm, std::optional(true)),
             card(PetKind::robot, false), card(PetKind::off, false)},
            views::VAlign::Top, 8);
        const views::View left =
            views::VStack({cards, views::View(PetTab{.model = noPet_.get(), .gridCols = 4}),
                           views::View(PetTab{.model = catOff_.get(), .parts = {PetTab::Part::chooser}, .gridCols = 4})},
                          views::HAlign::Center, 18)
                .frame(kColumnW, std::nullopt);
        const views::View right = views::View(PetTab{.model = ducks_.get(), .gridCols = 4}).frame(kColumnW, std::nullopt);
        return views::HStack({left, right}, views::VAlign::Top, 2 * kGalleryPad)
            .padding(kGalleryPad)
            .frame(kSheetW, kColumnH, views::Alignment::top())
            .background(views::Fill(UI2Colors(dark ? views::ColorScheme::Dark : views::ColorScheme::Light).solid()));
    }

    std::vector<std::unique_ptr<views::Host>> shown_;
    std::unique_ptr<BarModel> noPet_;
    std::unique_ptr<BarModel> ducks_;
    std::unique_ptr<BarModel> catOff_;
};

TEST_F(PetTabGalleryTest, TheTabAndItsCardsInBothLooks) {
    std::vector<gfx::ImageRef> looks;
    for (const bool dark : {true, false}) {
        views::Host& host = this->host(dark);
        host.setSize({kSheetW, kColumnH});
        host.update();
        // The first row's cards, by their names (the first of each name on the sheet).
        const views::AxElement tree = host.accessibility();
        const views::Rect cat = tree.find(PetCard::title(PetKind::cat))->frame;
        const views::Rect robot = tree.find(PetCard::title(PetKind::robot))->frame;
        const views::Rect capybara = tree.find(PetCard::title(PetKind::capybara))->frame;
        // The pointer over the capybara's card: it lifts and walks.
        host.mouseMoved(capybara.center());
        host.update();
        advance(1);
        base::RunLoop::main().drain();
        host.update();
        const gfx::ImageRef picture = host.render(2);
        ASSERT_TRUE(picture);
        looks.push_back(picture);
        const auto at = [&](double x, double y) {
            return picture->color(static_cast<int>(2 * x), static_cast<int>(2 * y));
        };

        // The chosen cat's ring: the accent in its 2-point band at the card's leading edge
        // (dimmed by the stage's wash only inside the band).
        EXPECT_LT(testing_support::colourGap(at(cat.minX() + 1, cat.minY() + 44), UI2Accent::fallback().color1()), 0.35)
            << "dark " << dark;
        // The robot's stage near its top, away from the figure, against the page beside the row.
        const gfx::Color stage = at(robot.midX(), robot.minY() + 8);
        const gfx::Color page = at(2, 2);
        const double stageLight = stage.r + stage.g + stage.b, pageLight = page.r + page.g + page.b;
        if (dark) {
            EXPECT_GT(stageLight, pageLight - 0.3) << "dark: the wash is light on a dark page";
        } else {
            EXPECT_LT(stageLight, pageLight - 1.0) << "light: a dark stage on a light page";
        }
    }

    const int w = looks[0]->width(), h = looks[0]->height();
    auto sheet = gfx::BitmapContext::makePixels(w, 2 * h + 16, 1, gfx::PixelFormat::RGBA8Premultiplied,
                                                gfx::Origin::TopLeft);
    ASSERT_TRUE(sheet);
    sheet->paint(gfx::Color::grey(0.5));
    for (std::size_t i = 0; i < looks.size(); ++i)
        sheet->drawImage(*looks[i], {0, static_cast<double>(i * (h + 16)), static_cast<double>(w),
                                     static_cast<double>(h)});
    EXPECT_TRUE(gfx::writePNG(*sheet->makeImage(), testing_support::shotsDir("panel") / "pet-tab.png").ok());
}

}  // namespace
