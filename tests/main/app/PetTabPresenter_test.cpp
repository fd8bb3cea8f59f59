// The pet tab in a window of its own on the running application's desktop, seen through the X11
// presenter (run under xvfb-run; skipped without an X display): a click sent to the presenter on
// the capybara's card puts the capybara on the menu bar in place of the cat, and a click on the
// trick button makes it start an adventure at its next frame. The sheet
// shots/app/presenter-pet-tab.png shows what the server showed, top to bottom: the menu bar with
// the cat, with the capybara, and twice during the trick; then the tab's window after the choice.
#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "main/infra/Localization.h"
#include "main/kit/UI2Root.h"
#include "main/kit/UI2Section.h"
#include "main/model/BarModel.h"
#include "main/panel/PetCard.h"
#include "main/panel/PetTab.h"
#include "main/pet/PetOnStage.h"
#include "platform/desk/Window.h"
#include "platform/views/DeskHosting.h"
#include "platform/views/Host.h"
#include "platform/views/Primitives.h"
#include "tests/main/app/MenuBarShots.h"

// Xlib last: its macros (None, Bool ...) would break the headers above.
#include "tests/main/app/PresenterFixture.h"

namespace tessaline::testing {
namespace {

class PetTabPresenterTest : public PresenterTest<MenuBarShotsTest> {
  protected:
    using MenuBarShotsTest::changed;
    using PresenterTest<MenuBarShotsTest>::changed;
    void TearDown() override {
        hosting_.reset();
        window_.reset();
        PetStage::trickRequest = PetStage::toyRequest = false;
        PresenterTest<MenuBarShotsTest>::TearDown();
    }
    // The tab's chooser in six columns across a window of its own below the menu bar, as the
    // window's edit page shows it.
    void openTab(BarModel& model) {
        window_ = std::make_unique<desk::Window>(desk::Rect{{660, 90}, {760, 470}}, desk::kStyleTitled);
        window_->setTitle("Tessaline");
        views::View tab = views::View(PetTab{.model = &model, .parts = {PetTab::Part::chooser}, .gridCols = 6})
                              .padding(16)
                              .frame(views::FrameSpec{.maxWidth = views::kInfinity,
                                                      .maxHeight = views::kInfinity,
                                                      .alignment = views::Alignment::top()})
                              .background(views::Fill(gfx::Color::hex(0x1c1c22)));
        hosting_ = std::make_unique<views::WindowHosting>(
            *window_, ui2Root(ui2InWindow(tab), model),
            views::Environment{}.with(views::env::colorScheme, views::ColorScheme::Dark));
        window_->makeKeyAndOrderFront();
    }
    // Sends a click to the presenter on the middle of the element labelled `label` in the tab.
    void clickOn(const std::string& label) {
        hosting_->host().update();
        const views::AxElement tree = hosting_->host().accessibility();
        const views::AxElement* e = tree.find(label);
        ASSERT_NE(e, nullptr) << label << "\n" << tree.dump();
        const desk::Rect w = window_->frame();
        const auto [x, y] = pixel({w.minX() + e->frame.midX(), w.maxY() - e->frame.midY()});
        ASSERT_TRUE(xevents::sendClick(display_, xwindow(), x, y)) << label;
    }
    std::pair<int, int> pixel(desk::Point global) const {
        int x = 0, y = 0;
        presenter_->toWindow(0, global, x, y);
        return {x, y};
    }
    // What the server shows between two global corners (top-left, bottom-right).
    gfx::ImageRef shownBetween(desk::Point topLeft, desk::Point bottomRight) {
        const auto [x0, y0] = pixel(topLeft);
        const auto [x1, y1] = pixel(bottomRight);
        const auto all = shown();
        return all ? gfx::crop(*all, {x0, y0, x1 - x0, y1 - y0}) : nullptr;
    }

    std::unique_ptr<desk::Window> window_;
    std::unique_ptr<views::WindowHosting> hosting_;
};

TEST_F(PetTabPresenterTest, ChoosingTheCapybaraPutsItOnTheBarAndTheTrickButtonStartsAnAdventure) {
    usePetAtlases();
    load("macbook-notch.json");
    desktop_->setUserActive(false);
    AppDelegate& app = makeDelegate();
    auto engine = std::make_shared<std::mt19937_64>(7);
    app.setPetFactory(PetOnStage::factory(
        [engine] { return std::uniform_real_distribution<double>(0, 1)(*engine); }));
    finishLaunching();
    drain();
    BarModel& model = *app.model();
    model.setPet(PetKind::cat);
    run(5);  // past the control panel's prewarm
    presenter_ = desktop::Presenter::open(*desktop_, 1600);
    ASSERT_NE(presenter_, nullptr);
    openTab(model);
    ASSERT_TRUE(waitFor([&] { return window_->isVisible(); }));
    PetStage* stage = app.overlays().at(0)->stage();
    ASSERT_NE(stage, nullptr);
    ASSERT_EQ(stage->kind(), PetKind::cat);

    // The menu bar and the stage under it, across the whole screen.
    const desk::Rect screen = desktop_->screenSpecs()[0].frame;
    const double barH = desktop_->screenSpecs()[0].menuBarHeight;
    const auto bar = [&] {
        return shownBetween({screen.minX(), screen.maxY()},
                            {screen.maxX(), screen.maxY() - barH - stage->hang() - 12});
    };
    std::vector<gfx::ImageRef> shots{bar()};

    // The capybara's card, clicked through the server.
    clickOn(PetCard::title(PetKind::capybara));
    ASSERT_TRUE(waitFor([&] { return model.pet() == PetKind::capybara; })) << "the click chose it";
    ASSERT_TRUE(runUntil([&] { return stage->kind() == PetKind::capybara; }, 3));
    auto* pet = dynamic_cast<PetOnStage*>(stage->brain());
    ASSERT_NE(pet, nullptr) << "the brain's capybara, from the build's atlas";
    PetBrain& brain = pet->brain();
    ASSERT_TRUE(runUntil([&] { return brain.mode == PetBrain::Mode::ambient && !brain.inDoor; }, 20))
        << brain.debugState();
    brain.nextEvent = brain.clock + 600;  // no adventure of its own during the test
    run(0.5);
    shots.push_back(bar());
    // The capybara is what the server shows there: hidden, those pixels change and no others.
    const desk::Rect panel = stage->panel().frame();
    const int px = pixel({panel.minX() + pet->body().x(), screen.maxY()}).first;
    pet->body().layer->setHidden(true);
    const gfx::ImageRef without = bar();
    pet->body().layer->setHidden(false);
    ASSERT_TRUE(without && without->width() == shots.back()->width());
    const int perPoint = std::max(1, static_cast<int>(std::lround(without->width() / screen.width())));
    EXPECT_GT(changed(*shots.back(), *without, px - 25 * perPoint, px + 25 * perPoint), 40)
        << "the capybara shows on the bar at " << px;
    EXPECT_EQ(changed(*shots.back(), *without, 0, px - 25 * perPoint) +
                  changed(*shots.back(), *without, px + 25 * perPoint, without->width()),
              0);

    // The trick button: the flag is up until the stage's next frame, which starts an adventure.
    const int before = static_cast<int>(logged("pet: event ").size());
    clickOn(tr("Показать трюк"));
    ASSERT_TRUE(waitFor([] { return PetStage::trickRequest; })) << "the click reached the button";
    run(0.1);
    EXPECT_FALSE(PetStage::trickRequest) << "the stage took it";
    EXPECT_EQ(static_cast<int>(logged("pet: event ").size()), before + 1) << "one adventure";
    EXPECT_EQ(brain.mode, PetBrain::Mode::busy) << brain.debugState();
    run(1);
    shots.push_back(bar());
    run(1.5);
    shots.push_back(bar());
    ASSERT_TRUE(writeSheet(shots, "presenter-pet-tab.png").ok());

    hosting_->host().update();
    const desk::Rect w = window_->frame();
    const auto tabShown = shownBetween({w.minX(), w.maxY()}, {w.maxX(), w.minY()});
    ASSERT_NE(tabShown, nullptr);
    ASSERT_TRUE(writeSheet({tabShown}, "presenter-pet-tab-window.png").ok());
}

}  // namespace
}  // namespace tessaline::testing
