// The application seen through the X11 presenter (run under xvfb-run; skipped without an X
// display): a click sent to the presenter's window on our status item opens the control
// panel's popover under it, and Control-Option-Command-B typed into the window switches the bar
// off, leaving the desktop's own menu bar. What the X server shows is read back and probed;
// the sheets shots/app/presenter-panel-open.png (our item with the open popover under it) and
// shots/app/presenter-bar-hidden.png (the menu bar before the launch, with the bar, and after
// the hot key) are made from those pictures.
#include <algorithm>
#include <cmath>
#include <functional>

#include <cstdio>
#include <sstream>

#include "main/app/TessalineIcon.h"
#include "main/infra/Localization.h"
#include "main/model/BarModel.h"
#include "main/pet/PetOnStage.h"
#include "main/stage/PetStage.h"
#include "main/themes/LookPresets.h"
#include "main/window/AppFestive.h"
#include "main/window/AppWindow.h"
#include "platform/base/Bundle.h"
#include "platform/base/LocalCalendar.h"
#include "platform/base/Process.h"
#include "platform/base/UserDefaults.h"
#include "platform/desk/Popover.h"
#include "platform/desk/StatusItem.h"
#include "platform/desk/Window.h"
#include "platform/desktop/Presenter.h"
#include "platform/gfx/BitmapContext.h"
#include "platform/gfx/ImageIO.h"
#include "platform/views/DeskHosting.h"
#include "platform/views/Host.h"
#include "tests/main/app/AppFixture.h"
#include "tests/main/window/AppPageMarks.h"
#include "tests/support/PictureRows.h"

// Xlib last: its macros (None, Bool ...) would break the headers above.
#include "tests/main/app/PresenterFixture.h"

namespace tessaline::testing {
namespace {

class AppPresenterTest : public PresenterTest<AppTest> {
  protected:
    // The notched MacBook shown in the presenter, past the welcome flow, our item at a place the
    // user gave it (left of the other icons, where the menu bar is empty before the launch);
    // then the application launched (with the pets' behaviour when `pets`, as the executable
    // has it). The picture before the launch; none when the presenter could not open.
    gfx::ImageRef presentAndLaunch(bool pets = false) {
        load("macbook-notch.json");
        base::UserDefaults::standard().set("welcomeDone", base::Value(true));
        base::UserDefaults::standard().set("NSStatusItem Preferred Position tessaline.main",
                                           base::Value(1000.0));
        presenter_ = desktop::Presenter::open(*desktop_, 1600);
        if (!presenter_) return nullptr;
        gfx::ImageRef before = shown();
        AppDelegate& app = makeDelegate();
        if (pets) app.setPetFactory(PetOnStage::factory([] { return 0.5; }));
        finishLaunching();
        run(0.4);
        return before;
    }


    // A rectangle of global points as window pixels (rows from the top).
    gfx::PixelRect pixels(const desk::Rect& r) const {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        presenter_->toWindow(0, {r.minX(), r.maxY()}, x0, y0);
        presenter_->toWindow(0, {r.maxX(), r.minY()}, x1, y1);
        return {x0, y0, x1 - x0, y1 - y0};
    }
    gfx::Color at(const gfx::Image& image, desk::Point global) const {
        int x = 0, y = 0;
        presenter_->toWindow(0, global, x, y);
        return image.color(x, y);
    }

    // The share of pixels inside `area` within 0.15 of the menu bar's ink (white or near black).
    static double inkShare(const gfx::Image& image, const gfx::PixelRect& area, bool light) {
        const double ink = light ? 1 : 0.05;
        int n = 0;
        for (int y = area.y; y < area.y + area.height; ++y) {
            for (int x = area.x; x < area.x + area.width; ++x) {
                const gfx::Color p = image.color(x, y);
                if (std::fabs(p.r - ink) < 0.15 && std::fabs(p.g - ink) < 0.15 &&
                    std::fabs(p.b - ink) < 0.15)
                    ++n;
            }
        }
        return static_cast<double>(n) / (area.width * area.height);
    }

    // Pictures one above the other, 8 px of grey between them; the error text, empty when
    // written (Xlib's own macro takes the name Status).
    static std::string writeSheet(const std::vector<gfx::ImageRef>& parts,
                                   const std::string& name) {
        std::vector<std::vector<gfx::ImageRef>> rows;
        for (const auto& p : parts) rows.push_back({p});
        return testing_support::writePictureRows(rows, testing_support::shotsDir("app") / name);
    }

};

TEST_F(AppPresenterTest, AClickOnOurItemOpensThePanelAndTheHotKeyHidesTheBar) {
    const auto beforeLaunch = presentAndLaunch();
    ASSERT_NE(beforeLaunch, nullptr);
    AppDelegate& app = *delegate_;
    BarModel& model = *app.model();
    ASSERT_TRUE(model.enabled());
    const desk::Rect item = app.statusItem()->button()->window()->frame();
    const desk::Rect bar = desktop_->menuBarLayout(0).bar;

    // A click on our item, sent to the presenter's window, opens the panel.
    clickAt({item.midX(), item.midY()});
    ASSERT_TRUE(waitFor([&] { return app.popoverShown(); })) << "no popover after the click";
    EXPECT_TRUE(model.panelOpen());
    run(0.7);
    const auto open = shown();
    ASSERT_NE(open, nullptr);

    // It hangs under our item, below the menu bar, in the panel look's dark backdrop.
    const desk::Rect panel = app.popover()->contentWindow()->frame();
    EXPECT_LT(panel.maxY(), bar.minY());
    EXPECT_GT(item.midX(), panel.minX());
    EXPECT_LT(item.midX(), panel.maxX());
    EXPECT_TRUE(app.popover()->drawsDark());
    const gfx::Color backdrop = at(*open, {panel.minX() + 3, panel.minY() + 3});
    EXPECT_LT(backdrop.r + backdrop.g + backdrop.b, 0.75) << "the popover's backdrop is dark";
    EXPECT_GT(changed(*beforeLaunch, *open, pixels(panel)), 0.9) << "the panel shows";
    // Our mark stands in the menu bar where the item is, in the menu titles' ink, where the
    // desktop showed no ink before the launch.
    const bool lightInk = desktop_->menuBarTextLight(0);
    EXPECT_LT(inkShare(*beforeLaunch, pixels(item), lightInk), 0.002);
    EXPECT_GT(inkShare(*open, pixels(item), lightInk), 0.02) << "our item is drawn";
    // The bar lies over the menu bar.
    EXPECT_GT(changed(*beforeLaunch, *open, pixels(bar)), 0.5) << "the bar is drawn";

    // Control-Option-Command-B typed into the window switches the bar off.
    ASSERT_TRUE(xevents::sendKey(display_, xwindow(), "b", ControlMask | Mod1Mask | Mod4Mask));
    ASSERT_TRUE(waitFor([&] { return !model.enabled(); })) << "the hot key did not arrive";
    run(0.7);
    const auto hidden = shown();
    ASSERT_NE(hidden, nullptr);
    // The desktop's own menu bar again, with our item in it (the item's pixels aside).
    const gfx::PixelRect strip = pixels(bar);
    const gfx::PixelRect mark = pixels(item);
    const double itemShare =
        static_cast<double>(mark.width * mark.height) / (strip.width * strip.height);
    EXPECT_LT(changed(*beforeLaunch, *hidden, strip), itemShare + 0.01) << "the bar is hidden";
    EXPECT_GT(changed(*open, *hidden, strip), 0.5);

    // The sheets: the right part of the window with our item and the panel; the menu bar before
    // the launch, with the bar and after the hot key.
    int left = 0, top = 0, right = 0, bottom = 0;
    presenter_->toWindow(0, {panel.minX() - 120, bar.maxY()}, left, top);
    presenter_->toWindow(0, {bar.maxX(), panel.minY() - 20}, right, bottom);
    left = std::max(0, left);
    const gfx::PixelRect corner{left, 0, right - left, bottom};
    EXPECT_EQ(writeSheet({gfx::crop(*open, corner)}, "presenter-panel-open.png"), "");
    EXPECT_EQ(writeSheet({gfx::crop(*beforeLaunch, strip), gfx::crop(*open, strip),
                          gfx::crop(*hidden, strip)},
                         "presenter-bar-hidden.png"),
              "");
}

// The control panel through the presenter: a click on our item opens it (pictured in the dark
// and the light look), a click on its master switch turns the bar off and another on again, and
// a click outside the panel closes it. Sheet: shots/app/presenter-panel-switch.png.
TEST_F(AppPresenterTest, ThePanelsMasterSwitchTurnsTheBarOffAndOnAndAClickOutsideClosesIt) {
    const auto beforeLaunch = presentAndLaunch();
    ASSERT_NE(beforeLaunch, nullptr);
    AppDelegate& app = *delegate_;
    BarModel& model = *app.model();
    const desk::Rect item = app.statusItem()->button()->window()->frame();
    const desk::Rect bar = desktop_->menuBarLayout(0).bar;
    const gfx::PixelRect strip = pixels(bar);

    clickAt({item.midX(), item.midY()});
    ASSERT_TRUE(waitFor([&] { return app.popoverShown(); })) << "no popover after the click";
    run(0.7);
    const auto dark = shown();
    ASSERT_NE(dark, nullptr);
    const desk::Rect panel = app.popover()->contentWindow()->frame();
    EXPECT_TRUE(app.popover()->drawsDark());

    // The switch, found by its accessibility frame in the panel (points from the top left).
    views::Host& host = app.panelHosting()->host();
    host.update();
    const views::AxElement tree = host.accessibility();
    const views::AxElement* toggle = nullptr;
    std::function<void(const views::AxElement&)> look = [&](const views::AxElement& e) {
        if (e.role == views::AxRole::Switch && e.label == "Tessaline") toggle = &e;
        for (const auto& child : e.children) look(child);
    };
    look(tree);
    ASSERT_NE(toggle, nullptr) << tree.dump();
    const desk::Point switchAt{panel.minX() + toggle->frame.center().x,
                               panel.maxY() - toggle->frame.center().y};

    clickAt(switchAt);
    ASSERT_TRUE(waitFor([&] { return !model.enabled(); })) << "the switch did not turn the bar off";
    run(0.7);
    const auto off = shown();
    ASSERT_NE(off, nullptr);
    EXPECT_GT(changed(*dark, *off, strip), 0.5) << "the bar left the menu bar";
    // The switched-off notice makes the panel taller: the popover follows its height, growing
    // downwards from under the item, and the footer at its bottom is on screen.
    const desk::Rect offPanel = app.popover()->contentWindow()->frame();
    EXPECT_EQ(offPanel.height(), host.sizeThatFits({offPanel.width(), std::nullopt}).height);
    EXPECT_GT(offPanel.height(), panel.height() + 30) << "the notice's room";
    EXPECT_EQ(offPanel.maxY(), panel.maxY());
    EXPECT_EQ(host.size().height, offPanel.height()) << "the panel is laid out at that height";
    host.update();
    const views::AxElement offTree = host.accessibility();
    const views::AxElement* quit = offTree.find(tr("Завершить Tessaline"));
    ASSERT_NE(quit, nullptr) << offTree.dump();
    EXPECT_LT(quit->frame.maxY(), offPanel.height()) << "the footer inside the popover";
    const desk::Rect footer{offPanel.minX(), offPanel.minY() + 4, offPanel.width(), 40};
    EXPECT_GT(changed(*beforeLaunch, *off, pixels(footer)), 0.5) << "the footer is drawn";
    EXPECT_LT(changed(*beforeLaunch, *off, pixels({bar.minX(), bar.minY(), 600, bar.height()})),
              0.01)
        << "the desktop's own menu bar again on the left";

    clickAt(switchAt);
    ASSERT_TRUE(waitFor([&] { return model.enabled(); })) << "the switch did not turn it on";
    run(0.7);
    const auto on = shown();
    ASSERT_NE(on, nullptr);
    EXPECT_GT(changed(*off, *on, strip), 0.5) << "the bar is back";

    // The light look: stored, then the panel opened again.
    clickAt({item.midX(), item.midY()});
    ASSERT_TRUE(waitFor([&] { return !app.popoverShown(); }));
    base::UserDefaults::standard().set("panelLook", base::Value("light"));
    clickAt({item.midX(), item.midY()});
    ASSERT_TRUE(waitFor([&] { return app.popoverShown(); }));
    run(0.7);
    const auto light = shown();
    ASSERT_NE(light, nullptr);
    EXPECT_FALSE(app.popover()->drawsDark());
    const gfx::Color backdrop = at(*light, {panel.minX() + 3, panel.minY() + 3});
    EXPECT_GT(backdrop.r + backdrop.g + backdrop.b, 2.0) << "the light look's backdrop";

    // A click outside, on the desktop below the menu bar far from the panel, closes it.
    clickAt({bar.minX() + 200, bar.minY() - 300});
    ASSERT_TRUE(waitFor([&] { return !app.popoverShown(); })) << "the panel stayed open";
    EXPECT_TRUE(model.enabled());

    // Each picture down to 20 pt below its own panel.
    const auto corner = [&](const desk::Rect& shownPanel) {
        int left = 0, top = 0, right = 0, bottom = 0;
        presenter_->toWindow(0, {panel.minX() - 120, bar.maxY()}, left, top);
        presenter_->toWindow(0, {bar.maxX(), shownPanel.minY() - 20}, right, bottom);
        left = std::max(0, left);
        return gfx::PixelRect{left, 0, right - left, bottom};
    };
    EXPECT_EQ(writeSheet({gfx::crop(*dark, corner(panel)), gfx::crop(*off, corner(offPanel)),
                          gfx::crop(*light, corner(panel))},
                         "presenter-panel-switch.png"),
              "");
}

// The element an accessibility tree labels `label` (its whole label or its start), depth first.
const views::AxElement* labelled(const views::AxElement& e, const std::string& label) {
    if (e.label.rfind(label, 0) == 0) return &e;
    for (const views::AxElement& child : e.children)
        if (const auto* found = labelled(child, label)) return found;
    return nullptr;
}

// What marks each page of the window once it shows: the pages still waiting for their modules
// are stand-ins that say so.
// The application window opened the way a user opens it: a click on our item opens the panel,
// a click on its "Открыть Tessaline" opens the window (the panel closes) as a window of its own
// on the desktop, and a click on each sidebar row brings that row's page. Sheet of the window
// at every page: shots/app/presenter-window-pages-*.png.
TEST_F(AppPresenterTest, ThePanelsButtonOpensTheWindowWhoseSidebarBringsEveryPage) {
    ASSERT_NE(presentAndLaunch(), nullptr);
    AppDelegate& app = *delegate_;
    const desk::Rect item = app.statusItem()->button()->window()->frame();
    clickAt({item.midX(), item.midY()});
    ASSERT_TRUE(waitFor([&] { return app.popoverShown(); })) << "no popover after the click";
    run(0.7);

    views::Host& panel = app.panelHosting()->host();
    panel.update();
    const views::AxElement tree = panel.accessibility();
    const views::AxElement* button = labelled(tree, tr("Открыть Tessaline"));
    ASSERT_NE(button, nullptr) << tree.dump();
    const desk::Rect panelFrame = app.popover()->contentWindow()->frame();
    EXPECT_EQ(AppWindow::window(), nullptr);
    clickAt({panelFrame.minX() + button->frame.center().x,
             panelFrame.maxY() - button->frame.center().y});
    ASSERT_TRUE(waitFor([] { return AppWindow::window() && AppWindow::window()->isVisible(); }))
        << "the button did not open the window";
    ASSERT_TRUE(waitFor([&] { return !app.popoverShown(); })) << "the panel stayed open";
    desk::Window& window = *AppWindow::window();
    EXPECT_NE(&window, app.popover()->contentWindow());
    EXPECT_TRUE(window.isKeyWindow());
    EXPECT_EQ(window.frame().size, AppWindow::kContentSize);
    EXPECT_EQ(window.minSize(), AppWindow::kMinimumSize);
    EXPECT_TRUE(AppWindow::host()->frameOf(appPageMark(AppPage::looks)).has_value())
        << "the button opens the looks page";

    std::vector<gfx::ImageRef> pages;
    for (AppPage page : kAllAppPages) {
        if (page == AppPage::edit) continue;  // no row of its own
        const std::string row(rawValue(page));
        AppWindow::host()->update();
        const auto frame = AppWindow::host()->frameOf(row);
        ASSERT_TRUE(frame.has_value()) << row;
        const desk::Rect w = window.frame();
        clickAt({w.minX() + frame->midX(), w.maxY() - frame->midY()});
        EXPECT_TRUE(waitFor([&] {
            AppWindow::host()->update();
            return AppWindow::host()->frameOf(appPageMark(page)).has_value();
        })) << "the " << row << " row did not bring its page";
        run(0.3);  // the page change's animation ends
        const auto picture = shown();
        ASSERT_NE(picture, nullptr) << row;
        pages.push_back(gfx::crop(*picture, pixels(w)));
    }
    // Three pages a sheet: presenter-window-pages-1.png … -3.png.
    for (std::size_t first = 0; first < pages.size(); first += 3) {
        const std::vector<gfx::ImageRef> three(
            pages.begin() + static_cast<std::ptrdiff_t>(first),
            pages.begin() + static_cast<std::ptrdiff_t>(std::min(first + 3, pages.size())));
        EXPECT_EQ(writeSheet(three, "presenter-window-pages-" + std::to_string(first / 3 + 1) +
                                        ".png"),
                  "");
    }
}

// A look worn from the window's looks page reaches the menu bar: a click on the calm look's
// card brings its sea to the bar, its lamps under it and the capybara onto it. Sheet:
// shots/app/presenter-look-worn.png (the menu bar and the band below it before and after, then
// the window with the card worn).
TEST_F(AppPresenterTest, ALookWornOnTheLooksPageChangesTheBarTheDecorationAndThePet) {
    usePetAtlases();  // the build's resources, with the decoration packs it draws
    ASSERT_NE(presentAndLaunch(true), nullptr);
    AppDelegate& app = *delegate_;
    BarModel& model = *app.model();
    const auto calm = LookPreset::byID("calm");
    ASSERT_TRUE(calm.has_value());
    ASSERT_FALSE(calm->matches(model));
    ASSERT_NE(model.pet(), PetKind::capybara);
    ASSERT_NE(model.decor(), BarDecor::edison);
    const desk::Rect bar = desktop_->menuBarLayout(0).bar;
    const desk::Rect hang{bar.minX(), bar.minY() - 30, bar.width(), 30};
    const desk::Rect band{bar.minX(), hang.minY(), bar.width(), bar.height() + hang.height()};

    AppWindow::show(model, AppPage::looks);
    ASSERT_TRUE(waitFor([] { return AppWindow::window() && AppWindow::window()->isVisible(); }));
    run(1.0);
    const auto before = shown();
    ASSERT_NE(before, nullptr);
    const desk::Rect w = AppWindow::window()->frame();
    ASSERT_GT(hang.minY(), w.maxY()) << "the window leaves the band under the menu bar free";
    // The page scrolled down with the wheel until the card stands inside the window.
    for (int turn = 0; turn < 40; ++turn) {
        AppWindow::host()->update();
        const auto shownCard = AppWindow::host()->frameOf("lookCard.calm");
        if (shownCard && shownCard->maxY() < w.height() - 10) break;
        int x = 0, y = 0;
        presenter_->toWindow(0, {w.midX(), w.midY()}, x, y);
        ASSERT_TRUE(xevents::sendClick(display_, xwindow(), x, y, 5));
        ASSERT_TRUE(waitFor([] { return true; }));
        run(0.05);
    }
    AppWindow::host()->update();
    const auto card = AppWindow::host()->frameOf("lookCard.calm");
    ASSERT_TRUE(card.has_value());
    clickAt({w.minX() + card->midX(), w.maxY() - card->maxY() + 20});  // the caption
    ASSERT_TRUE(waitFor([&] { return calm->matches(model); })) << "the click wore no look";
    // The bar's cross-fade, the new decoration, and the capybara out of its door.
    run(1.5);
    for (double waited = 0; waited < 10; waited += 0.5) {
        const auto* pet = dynamic_cast<PetOnStage*>(PetStage::peekBrain());
        if (pet && !pet->brain().hidden && !pet->brain().inDoor) break;
        run(0.5);
    }
    const auto* pet = dynamic_cast<PetOnStage*>(PetStage::peekBrain());
    ASSERT_NE(pet, nullptr);
    EXPECT_TRUE(!pet->brain().hidden && !pet->brain().inDoor) << pet->brain().debugState();
    run(1.0);
    const auto after = shown();
    ASSERT_NE(after, nullptr);

    PetStage* stage = app.overlays()[0]->stage();
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->kind(), PetKind::capybara);
    EXPECT_EQ(stage->decor(), BarDecor::edison);
    EXPECT_GT(changed(*before, *after, pixels(bar)), 0.3) << "the calm sea on the bar";
    EXPECT_GT(changed(*before, *after, pixels(hang)), 0.01) << "the lamps hang under it";
    AppWindow::host()->update();
    EXPECT_TRUE(AppWindow::host()->frameOf("lookCard.calm.worn").has_value());

    EXPECT_EQ(writeSheet({gfx::crop(*before, pixels(band)), gfx::crop(*after, pixels(band)),
                          gfx::crop(*after, pixels(w))},
                         "presenter-look-worn.png"),
              "");
}

// New Year's Eve on the simulated Mac (the clock at 20:00 on 31 December): the looks page's
// compact New Year card counts one day and its link leads to the New Year page, whose switch
// turns the mode on and whose button sets off the fireworks the bar draws. Sheet:
// shots/app/presenter-new-year.png (the menu bar before and 2 s into the fireworks, the looks
// page's card, the New Year page).
TEST_F(AppPresenterTest, OnNewYearsEveTheCardThePageAndTheFireworksButton) {
    usePetAtlases();
    const auto eve = base::LocalCalendar::startOfDay(2026, 12, 31);
    ASSERT_TRUE(eve.has_value());
    clock().setWallTime(*eve + 20 * 3600);
    ASSERT_NE(presentAndLaunch(), nullptr);
    AppDelegate& app = *delegate_;
    BarModel& model = *app.model();
    model.setFestive(false);
    ASSERT_EQ(AppFestiveDays::toMidnight(), 1);
    const desk::Rect bar = desktop_->menuBarLayout(0).bar;
    const desk::Rect band{bar.minX(), bar.minY() - 30, bar.width(), bar.height() + 30};

    AppWindow::show(model, AppPage::looks);
    ASSERT_TRUE(waitFor([] { return AppWindow::window() && AppWindow::window()->isVisible(); }));
    run(1.0);
    const desk::Rect w = AppWindow::window()->frame();
    const auto clickIn = [&](const std::string& id) {
        AppWindow::host()->update();
        const auto frame = AppWindow::host()->frameOf(id);
        ASSERT_TRUE(frame.has_value()) << id;
        clickAt({w.minX() + frame->midX(), w.maxY() - frame->midY()});
    };
    views::AxElement tree = AppWindow::host()->accessibility();
    EXPECT_NE(tree.find(AppFestiveDays::line(1)), nullptr) << tree.dump();
    const auto looksPage = shown();
    ASSERT_NE(looksPage, nullptr);
    const auto card = AppWindow::host()->frameOf("festiveCard");
    ASSERT_TRUE(card.has_value());
    EXPECT_EQ(card->height(), AppFestiveCard::kCompactHeight);

    clickIn("festiveLink");
    ASSERT_TRUE(waitFor([] {
        AppWindow::host()->update();
        return AppWindow::host()->frameOf("newYearPage").has_value();
    })) << "the link did not lead to the New Year page";
    clickIn("festiveSwitch");
    ASSERT_TRUE(waitFor([&] { return model.festive(); })) << "the switch did not turn it on";
    run(1.0);
    const auto page = shown();
    ASSERT_NE(page, nullptr);
    const auto& before = page;
    clickIn("fireworks.start");
    ASSERT_TRUE(waitFor([&] { return model.fireworksStart().has_value(); }))
        << "the button set off no fireworks";
    run(2.0);
    const auto during = shown();
    ASSERT_NE(during, nullptr);
    // The bar's frames carry the show's age from now until it ends by itself.
    ASSERT_TRUE(model.fireworksAge().has_value());
    EXPECT_NEAR(*model.fireworksAge(), 2.0, 0.3);
    AppWindow::host()->update();
    EXPECT_TRUE(AppWindow::host()->frameOf("fireworks.stop").has_value());
    // The sparks' white cores over the bar: pixels near white during the show that were not
    // before it (the menu's own white texts stay where they were).
    const gfx::PixelRect barPixels = pixels(bar);
    int sparks = 0;
    for (int y = barPixels.y; y < barPixels.y + barPixels.height; ++y) {
        for (int x = barPixels.x; x < barPixels.x + barPixels.width; ++x) {
            const auto nearWhite = [](const gfx::Color& c) {
                return std::min({c.r, c.g, c.b}) > 0.85;
            };
            if (nearWhite(during->color(x, y)) && !nearWhite(before->color(x, y))) ++sparks;
        }
    }
    EXPECT_GE(sparks, 25) << "no fireworks over the bar (a still bar changes about 10)";
    EXPECT_EQ(writeSheet({gfx::crop(*before, pixels(band)), gfx::crop(*during, pixels(band)),
                          gfx::crop(*looksPage, pixels({w.minX(), w.maxY() - 420, w.width(), 420})),
                          gfx::crop(*page, pixels(w))},
                         "presenter-new-year.png"),
              "");
}

// The numbers xprop prints for a window's _NET_WM_ICON, read as plain format-32 items.
std::vector<unsigned long> xpropIcon(unsigned long window, std::string& printed) {
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", window);
    auto output = base::runAndCapture(
        {.executable = "xprop",
         .arguments = {"-id", id, "-notype", "-f", "_NET_WM_ICON", "32c", "=$0+", "_NET_WM_ICON"}});
    printed = output.ok() ? *output : output.error();
    std::vector<unsigned long> items;
    const auto equals = printed.find('=');
    if (!output.ok() || equals == std::string::npos) return items;
    std::stringstream numbers(printed.substr(equals + 1));
    std::string item;
    while (std::getline(numbers, item, ',')) items.push_back(std::stoul(item));
    return items;
}

TEST_F(AppPresenterTest, ThePresenterWindowsShowTheApplicationIconAsXpropReadsIt) {
    base::Bundle::main().resourcePath = testing_support::buildDir() / "Resources";  // drawn icons
    load("two-screens.json");
    presenter_ = desktop::Presenter::open(*desktop_, 1600);
    ASSERT_NE(presenter_, nullptr);
    const auto icon = TessalineIcon::application();
    ASSERT_EQ(icon.size(), TessalineIcon::kWindowIconSizes.size()) << "the build drew the icons";
    presenter_->setIcon(icon);
    XSync(display_, False);
    for (std::size_t window = 0; window < presenter_->windowCount(); ++window) {
        std::string printed;
        const auto items = xpropIcon(presenter_->windowId(window), printed);
        // 16 × 16, 32 × 32, 64 × 64 and 128 × 128, one after the other.
        std::size_t at = 0;
        for (const int size : TessalineIcon::kWindowIconSizes) {
            ASSERT_LT(at + 1, items.size()) << printed.substr(0, 200);
            EXPECT_EQ(items[at], static_cast<unsigned long>(size)) << "window " << window;
            EXPECT_EQ(items[at + 1], static_cast<unsigned long>(size)) << "window " << window;
            at += 2 + static_cast<std::size_t>(size * size);
        }
        EXPECT_EQ(at, items.size());
        // The tile is opaque in its middle and clear in its corner.
        const std::size_t middle = 2 + 8 * 16 + 8;
        EXPECT_EQ(items[middle] >> 24, 0xFFu);
        EXPECT_LT(items[2] >> 24, 0x40u);
    }
}

}  // namespace
}  // namespace tessaline::testing
