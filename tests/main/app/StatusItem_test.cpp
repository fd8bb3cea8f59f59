// The status item and what hangs off it: a left click toggles the control panel's popover, a
// right click or a Control-click opens the status menu, the popover is prewarmed and shown once
// invisibly and takes the panel look, the control panel speaks the interface language, the
// developer stall probe counts the main thread's stalls and the developer capture writes the
// panel's picture, and the five hot keys with Control-Option-Command reach the bar, the themes,
// the icon hider and the panel.
#include <cmath>
#include <set>

#include "main/app/HotKeys.h"
#include "main/app/PanelContent.h"
#include "main/app/StatusMenu.h"
#include "main/dev/DevControl.h"
#include "main/app/TessalineIcon.h"
#include "main/infra/Localization.h"
#include "main/menubar/IconHider.h"
#include "main/model/BarModel.h"
#include "main/model/Presets.h"
#include "main/render/MetalBarView.h"
#include "platform/base/Bundle.h"
#include "platform/base/UserDefaults.h"
#include "platform/desk/Menu.h"
#include "platform/desk/Popover.h"
#include "platform/desk/StatusItem.h"
#include "platform/desk/Window.h"
#include "platform/desktop/Compositor.h"
#include "platform/gfx/BitmapContext.h"
#include "platform/gfx/ImageIO.h"
#include "platform/views/DeskHosting.h"
#include "tests/main/app/AppFixture.h"

namespace tessaline::testing {
namespace {

// press() holds these modifiers with each key code it sends, so a key code alone in a test stands
// for the full combination.
constexpr desk::ModifierFlags kHyper = desk::kControl | desk::kOption | desk::kCommand;

// Holds one launched application per start() call. The input helpers drain the main queue after
// the event, so a test can check the result on its next line; work that waits on a timer still
// needs advance().
class StatusItemTest : public AppTest {
  protected:
    // A user past the welcome flow (which would open the panel 2 s after launch).
    // `prepare` runs on the loaded desktop before the launch.
    AppDelegate& start(const std::function<void()>& prepare = {}) {
        // The order matters: the desktop comes first, then the stored defaults, then `prepare`,
        // which may overwrite them, and the delegate last, so that the launch already sees
        // everything `prepare` stored or reserved.
        load("macbook-notch.json");
        base::UserDefaults::standard().set("welcomeDone", base::Value(true));
        if (prepare) prepare();
        makeDelegate();
        finishLaunching();
        drain();
        // The delegate belongs to the fixture, so the reference ends with delegate_.reset(). Tests
        // that start once per case must take a new one each time.
        return *delegate_;
    }
    desk::Point itemCentre() {
        // The frame is read anew at each call and is in screen coordinates with y going up. It
        // needs a launched application, since the button's window is taken from the status item.
        const desk::Rect f = delegate_->statusItem()->button()->window()->frame();
        return {f.midX(), f.midY()};
    }
    void clickItem(desktop::MouseButton button = desktop::MouseButton::Left,
                   desk::ModifierFlags modifiers = 0) {
        desktop_->click(itemCentre(), button, modifiers);
        drain();
    }
    void press(std::uint16_t keyCode) {
        desktop_->keyDown(keyCode, kHyper);
        drain();
    }
    // Titles, check marks, key equivalents and tags of the open menu, one line per entry.
    std::vector<std::string> openMenuLines() {
        std::vector<std::string> lines;
        // Without an open menu the list is empty, so a caller that indexes into it must have
        // opened the menu first.
        if (!desktop_->openMenu()) return lines;
        for (const auto& item : desktop_->openMenu()->items()) {
            if (item.separator) {
                lines.push_back("-");
                continue;
            }
            // The entry with tag 2 and key equivalent "," ends in " ⌘,"; a checked entry gets "
            // [x]" before any key equivalent. Separators are a bare "-" without their tag.
            lines.push_back(std::to_string(item.tag) + " " + item.title +
                            (item.checked ? " [x]" : "") +
                            (item.keyEquivalent.empty() ? "" : " ⌘" + item.keyEquivalent));
        }
        return lines;
    }
};

TEST_F(StatusItemTest, TheItemIsPlacedWithItsTemplateMarkLabelAndBothMouseUps) {
    AppDelegate& app = start();
    desk::StatusItem* item = app.statusItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->autosaveName(), "tessaline.main");
    EXPECT_EQ(item->length(), desk::kVariableStatusItemLength);
    const desk::StatusButton& button = *item->button();
    EXPECT_EQ(button.accessibilityLabel(), "Tessaline");
    EXPECT_TRUE(button.imageIsTemplate());
    EXPECT_EQ(button.imageSize().width, 18);
    // 20 is 4 + 16, two bits of the event mask, for the two mouse-up events the button has to
    // report. With one of them missing, either the panel or the menu would lose its click.
    EXPECT_EQ(button.sendActionOn(), desk::EventMask{20});
    ASSERT_NE(button.window(), nullptr);
    // Only the presence of the stored place is checked here; its value, and when an existing one
    // is kept, are covered by TheItemsPlaceIsSeededOnlyWhenNoNumberIsStored.
    EXPECT_TRUE(
        base::UserDefaults::standard().contains(desk::preferredPositionKey("tessaline.main")));
}

TEST_F(StatusItemTest, TheMarkIsAnArchOverAFainterBaseLine) {
    auto image = TessalineIcon::menuBar(2);
    ASSERT_NE(image, nullptr);
    // The context has the same scale as the image, 36 by 36 pixels for 18 points, so the mark is
    // drawn without resampling that could blur the probed alphas.
    auto ctx = gfx::BitmapContext::make({18, 18}, 2);
    ASSERT_NE(ctx, nullptr);
    ctx->drawImage(*image, {{0, 0}, {18, 18}});
    // Probes in pixels, rows from the top: y_px = (18 - y_pt) * 2.
    struct Probe {
        const char* what;
        double x, y;  // points, origin bottom left
        int minAlpha, maxAlpha;
    };
    // The ranges leave room for antialiasing at the edges. An alpha of 0.55 is about 140 of 255,
    // which lies inside 110 to 150 and well away from the solid arch's 200 and up.
    const Probe probes[] = {
        {"the arch's top, solid", 9, 11.7, 200, 255},
        {"the arch's left foot", 2.8, 6.8, 120, 255},
        {"the base line, at alpha 0.55", 9, 3.3, 110, 150},
        {"inside the arch, empty", 9, 8, 0, 10},
        {"the top corner, empty", 1, 17, 0, 0},
        {"below the base line, empty", 9, 1, 0, 10},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.what);
        // The casts cut off the fraction: the arch's top at (9, 11.7) gives x = 18 and y = 6.3 * 2
        // = 12.6, so pixel (18, 12).
        const auto px = ctx->pixel(static_cast<int>(p.x * 2), static_cast<int>((18 - p.y) * 2));
        EXPECT_GE(px.a, p.minAlpha);
        EXPECT_LE(px.a, p.maxAlpha);
        EXPECT_LE(px.r, 5) << "a template mark is black";
    }
    // The sheet: the mark large, on white.
    auto sheet = gfx::BitmapContext::make({18, 18}, 8);
    ASSERT_NE(sheet, nullptr);
    // The mark is black on a transparent ground, so the white has to be laid down before it for
    // the picture to be readable.
    sheet->setFillColor(gfx::Color::white());
    sheet->fillRect(sheet->bounds());
    sheet->drawImage(*TessalineIcon::menuBar(8), sheet->bounds());
    const auto written =
        gfx::writePNG(*sheet->makeImage(), testing_support::shotsDir("app") / "status-mark.png");
    EXPECT_TRUE(written.ok());
}

TEST_F(StatusItemTest, ALeftClickTogglesThePanelAndOpeningPausesTheBarFor0_6s) {
    AppDelegate& app = start();
    BarModel& model = *app.model();
    clickItem();
    ASSERT_TRUE(app.popoverShown());
    EXPECT_TRUE(model.panelOpen());
    EXPECT_TRUE(model.panelOpening());
    // holdScale is a static member, shared by all bar views rather than kept per application;
    // closing the panel has to clear it again, which is checked below.
    EXPECT_TRUE(MetalBarView::holdScale);
    EXPECT_EQ(logged("panel opened (show ").size(), 1u);
    // The two steps bracket the 0.6 s: at 0.55 s the opening still counts, at 0.65 s it is over.
    // panelOpen() stays true across that point, since the two flags end independently.
    advance(0.55);
    EXPECT_TRUE(model.panelOpening());
    advance(0.1);
    EXPECT_FALSE(model.panelOpening());
    EXPECT_TRUE(model.panelOpen());
    clickItem();
    EXPECT_FALSE(app.popoverShown());
    EXPECT_FALSE(model.panelOpen());
    EXPECT_FALSE(MetalBarView::holdScale);
    EXPECT_EQ(app.popover()->behavior(), desk::PopoverBehavior::Transient);
    EXPECT_TRUE(logged("panel closed after").empty()) << "no stall line without a developer folder";
}

TEST_F(StatusItemTest, ARightClickOrAControlClickOpensTheMenuAndClosesAnOpenPanel) {
    struct Case {
        const char* what;
        desktop::MouseButton button;
        desk::ModifierFlags modifiers;
    };
    const Case cases[] = {{"right click", desktop::MouseButton::Right, 0},
                          {"Control-click", desktop::MouseButton::Left, desk::kControl}};
    // Both cases run in one application, so each has to leave the panel closed and the menu
    // dismissed for the first clickItem() of the next to open the panel and not close it.
    AppDelegate& app = start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clickItem();
        ASSERT_TRUE(app.popoverShown());
        clickItem(c.button, c.modifiers);
        EXPECT_FALSE(app.popoverShown());
        EXPECT_FALSE(app.model()->panelOpen());
        ASSERT_NE(desktop_->openMenu(), nullptr);
        // A status item that keeps a menu attached opens it on a plain left click as well, and the
        // panel could then no longer be toggled. The left click after the loop checks the same
        // rule from the user's side.
        EXPECT_EQ(app.statusItem()->menu(), nullptr) << "detached again after the click";
        desktop_->dismissMenu();
    }
    clickItem();
    EXPECT_TRUE(app.popoverShown()) << "a left click still opens the panel after the menu";
}

TEST_F(StatusItemTest, TheMenuListsItsEntriesAndEachDoesWhatItSays) {
    AppDelegate& app = start();
    BarModel& model = *app.model();
    // With the bar off, the entry with tag 1 is expected without a check mark; choosing it turns
    // the bar on, and the reopened menu then shows " [x]".
    model.setEnabled(false);
    clickItem(desktop::MouseButton::Right);
    const std::vector<std::string> expected = {
        "0 " + tr("Открыть панель"),
        "1 " + tr("Tessaline включён"),
        "-",
        "2 " + tr("Настройки…") + " ⌘,",
        "3 " + tr("Написать разработчику…"),
        "4 " + tr("Проверить обновления…"),
        "-",
        "5 " + tr("Завершить Tessaline") + " ⌘q",
    };
    EXPECT_EQ(openMenuLines(), expected);
    ASSERT_TRUE(desktop_->chooseMenuItem(tr("Tessaline включён")));
    drain();
    EXPECT_TRUE(model.enabled());
    clickItem(desktop::MouseButton::Right);
    EXPECT_EQ(openMenuLines()[1], "1 " + tr("Tessaline включён") + " [x]");
    ASSERT_TRUE(desktop_->chooseMenuItem(tr("Открыть панель")));
    drain();
    EXPECT_TRUE(app.popoverShown());
    // run() takes the tag directly, with no menu open. The panel is showing at this point, so the
    // same action that opened it now closes it.
    StatusMenu::shared().run(0);
    drain();
    EXPECT_FALSE(app.popoverShown()) << "the first entry closes an open panel too";

    // The mail to the developer opens in the mail application; the update check runs (this
    // build has no signing key, so it only says so).
    StatusMenu::shared().run(3);
    ASSERT_FALSE(desktop_->openedURLs().empty());
    EXPECT_TRUE(desktop_->openedURLs().back().starts_with("mailto:"));
    StatusMenu::shared().run(4);
    EXPECT_EQ(logged("updates: no TLPublicEDKey").size(), 2u) << "at launch and on the check";

    // A tag outside the stored actions does nothing; the quit entry ends the application.
    for (int tag : {7, -1, 6}) StatusMenu::shared().run(tag);
    EXPECT_TRUE(model.enabled());
    EXPECT_FALSE(app.popoverShown());
    EXPECT_FALSE(desk::Application::shared().isTerminated());
    // Quitting comes last because the application counts as terminated from here on.
    StatusMenu::shared().run(5);
    EXPECT_TRUE(desk::Application::shared().isTerminated());
}

TEST_F(StatusItemTest, ThePopoverIsPrewarmedAt4sAndShownInvisiblyAt6_5sFor1_2s) {
    AppDelegate& app = start();
    // A pointer near the item would cancel the warm-up, as
    // WithThePointerNearTheItemTheWarmUpIsSkipped shows, so it is moved away before any time
    // passes.
    desktop_->moveMouse({200, 300});  // far from the status item
    // The steps add up to 3.9 s and 4.1 s around the prewarm, 6.6 s just inside the warm-up, and
    // 7.8 s just after its end at 6.5 + 1.2 = 7.7 s.
    advance(3.9);
    EXPECT_EQ(app.popover(), nullptr);
    advance(0.2);
    ASSERT_NE(app.popover(), nullptr);
    EXPECT_EQ(logged("panel prewarmed in ").size(), 1u);
    advance(2.5);
    ASSERT_TRUE(app.warming());
    ASSERT_TRUE(app.popoverShown());
    // The pointer is kept past the closing, so that the alpha and the mouse handling can be
    // checked on the very window that was hidden. If they were not restored, the next opening
    // would show nothing or ignore clicks.
    desk::Window* window = app.popover()->contentWindow();
    EXPECT_EQ(window->alphaValue(), 0) << "nothing of it reaches the screen";
    EXPECT_TRUE(window->ignoresMouseEvents());
    EXPECT_FALSE(app.popover()->animates());
    // The popover is up but the model does not count it as open, which separates the warm-up from
    // an opening by the user.
    EXPECT_FALSE(app.model()->panelOpen());
    advance(1.2);
    EXPECT_FALSE(app.warming());
    EXPECT_TRUE(app.warmed());
    EXPECT_FALSE(app.popoverShown());
    EXPECT_EQ(window->alphaValue(), 1);
    EXPECT_FALSE(window->ignoresMouseEvents());
    EXPECT_TRUE(app.popover()->animates()) << "the animation flag is restored";
    EXPECT_EQ(logged("panel warmed invisibly (").size(), 1u);
    EXPECT_FALSE(app.model()->panelOpen());
}

// The screen as the user sees it: during the warm-up the popover's place looks exactly as
// before it; the opened panel shows under our item (the sheet shows both).
TEST_F(StatusItemTest, TheWarmUpShowsNothingAndTheOpenPanelHangsUnderOurItem) {
    AppDelegate& app = start();
    desktop_->moveMouse({200, 300});
    desktop::Compositor compositor(*desktop_);
    // The first picture is taken at 6.4 s, just before the warm-up, and the second at 6.6 s,
    // inside it. The step of 1.3 s then leads to 7.9 s, past its end, so the click opens the panel
    // in the ordinary way instead of revealing a warming one.
    advance(6.4);
    const auto before = compositor.renderScreen(0, clock().mediaTime(), 1);
    advance(0.2);
    ASSERT_TRUE(app.warming());
    const auto during = compositor.renderScreen(0, clock().mediaTime(), 1);
    advance(1.3);
    clickItem();
    ASSERT_TRUE(app.popoverShown());
    const auto open = compositor.renderScreen(0, clock().mediaTime(), 1);
    ASSERT_TRUE(before && during && open);
    // The open panel's frame marks the area for both comparisons. Rendered at scale 1, one point
    // is one pixel, and screenTop turns the upward y of the frame into rows counted from the top.
    const desk::Rect f = app.popover()->contentWindow()->frame();
    const double screenTop = 982;
    int changedWarm = 0, changedOpen = 0;
    for (int y = static_cast<int>(screenTop - f.maxY()); y < static_cast<int>(screenTop - f.minY());
         ++y) {
        for (int x = static_cast<int>(f.minX()); x < static_cast<int>(f.maxX()); ++x) {
            if (before->pixel(x, y) != during->pixel(x, y)) ++changedWarm;
            if (before->pixel(x, y) != open->pixel(x, y)) ++changedOpen;
        }
    }
    EXPECT_EQ(changedWarm, 0) << "the invisible warm-up flashed";
    // Half of the area is enough: some of the panel's pixels may happen to have the colour of what
    // was there before.
    EXPECT_GT(changedOpen, static_cast<int>(f.width() * f.height() / 2)) << "the panel shows";
    // The sheet: the right part of the screen, with the menu bar, before and with the panel.
    const desk::Point c = itemCentre();
    // The cut starts 260 points left of the item's centre, which puts the item in the middle of
    // the 520 pixels, unless that would begin off the screen's left edge.
    const int x0 = std::max(0, static_cast<int>(c.x) - 260), w = 520;
    const int h = static_cast<int>(screenTop - f.minY()) + 16;
    auto sheet = gfx::BitmapContext::makePixels(
        w, 2 * h + 8, 1, gfx::PixelFormat::RGBA8Premultiplied, gfx::Origin::TopLeft);
    ASSERT_NE(sheet, nullptr);
    sheet->paint(gfx::Color::grey(0.5));
    // The whole screenshot is drawn, shifted left by x0, and can run past row h. The open one has
    // to follow it, because it covers the sheet from row h + 8 down.
    sheet->drawImage(*before, {static_cast<double>(-x0), 0, static_cast<double>(before->width()),
                               static_cast<double>(before->height())});
    sheet->drawImage(*open,
                     {static_cast<double>(-x0), static_cast<double>(h + 8),
                      static_cast<double>(open->width()), static_cast<double>(open->height())});
    const auto written =
        gfx::writePNG(*sheet->makeImage(), testing_support::shotsDir("app") / "status-popover.png");
    EXPECT_TRUE(written.ok());
}

TEST_F(StatusItemTest, AClickDuringTheWarmUpRevealsThePanelWhichThenStaysOpen) {
    AppDelegate& app = start();
    desktop_->moveMouse({200, 300});
    // At 6.6 s the invisible popover is up, so the click meets one that is already shown. Treated
    // as an ordinary toggle, it would close the panel.
    advance(6.6);
    ASSERT_TRUE(app.warming());
    clickItem();
    ASSERT_TRUE(app.popoverShown());
    EXPECT_EQ(app.popover()->contentWindow()->alphaValue(), 1);
    EXPECT_FALSE(app.popover()->contentWindow()->ignoresMouseEvents());
    // A warm-up cut short by a click counts as done, although its log line, checked at the end, is
    // written only when it runs to its end.
    EXPECT_TRUE(app.warmed());
    EXPECT_TRUE(app.model()->panelOpen());
    // This leads to 7.9 s, past 7.7 s, when the warm-up would have closed its popover.
    advance(1.3);
    EXPECT_TRUE(app.popoverShown()) << "the warm-up's end leaves the revealed panel alone";
    EXPECT_TRUE(logged("panel warmed invisibly").empty());
}

TEST_F(StatusItemTest, WithThePointerNearTheItemTheWarmUpIsSkipped) {
    AppDelegate& app = start();
    // The pointer moves in at 4.1 s, after the prewarm and before the warm-up is due. A distance
    // of 150 points to the left and 40 down still counts as near.
    advance(4.1);
    const desk::Point c = itemCentre();
    desktop_->moveMouse({c.x - 150, c.y - 40});
    advance(3);
    EXPECT_FALSE(app.warming());
    // A skipped warm-up is not marked as done, unlike one that a click interrupted.
    EXPECT_FALSE(app.warmed());
    EXPECT_FALSE(app.popoverShown());
}

TEST_F(StatusItemTest, PanelAnimatesIsReadAsABoolAndAnimatesWhenAbsent) {
    struct Case {
        const char* what;
        std::optional<base::Value> stored;
        bool animates;
    };
    // The last case stores the string "no": it is not parsed as false but falls back to the
    // default, the same as an absent value.
    const Case cases[] = {{"absent", std::nullopt, true},
                          {"false", base::Value(false), false},
                          {"true", base::Value(true), true},
                          {"not a Bool", base::Value("no"), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AppDelegate& app = start([&] {
            auto& defaults = base::UserDefaults::standard();
            if (c.stored)
                defaults.set("panelAnimates", *c.stored);
            else
                defaults.remove("panelAnimates");
        });
        clickItem();
        ASSERT_NE(app.popover(), nullptr);
        EXPECT_EQ(app.popover()->animates(), c.animates);
        // The application lets go of the delegate before it is destroyed, so it is not left with a
        // pointer to a dead object; the reset then lets the next start() launch afresh. `app` must
        // not be used after this.
        desk::Application::shared().setDelegate(nullptr);
        delegate_.reset();
        desk::Application::shared().resetForTesting();
    }
}

TEST_F(StatusItemTest, InADeveloperBuildTheStallProbeCountsEveryStallAndMarksAtMost12) {
    testing_support::TempDir dev;
    // The folder has to be named before start(), so that the developer tools find it during the
    // launch.
    base::Bundle::main().info.set("QVDebugLogDir", dev.path().string());
    AppDelegate& app = start();
    clickItem();
    advance(0.5);
    // Twenty stalls of 150 ms and one of 60 ms: the clock jumps while the loop is blocked.
    for (int i = 0; i < 20; ++i) {
        // Moving the clock without running the loop makes the time pass in one piece, which the
        // probe sees as a stall when drain() runs. The 0.05 s run afterwards adds none to the
        // count.
        clock().advance(0.15);
        drain();
        advance(0.05);
    }
    clock().advance(0.06);
    drain();
    advance(0.05);
    // The marks stop at 12 while the count goes on: the line written at closing has 20 + 1 = 21
    // stalls, the one of 60 ms included, and 150 ms as the worst.
    EXPECT_EQ(app.stallMarks().size(), 12u);
    clickItem();
    const auto lines = logged("panel closed after ");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("stalls>50ms 21, worst 150 ms"), std::string::npos) << lines[0];
}

TEST_F(StatusItemTest, HotKeysSwitchTheBarStepThemesRevealIconsAndTogglePanel) {
    AppDelegate& app = start();
    BarModel& model = *app.model();
    const bool enabled = model.enabled();
    press(11);
    EXPECT_NE(model.enabled(), enabled);
    press(11);
    EXPECT_EQ(model.enabled(), enabled) << "B twice leaves the bar as it was";

    const std::string first = model.preset().id;
    // The presets are compared with the starting one and not by name, so the test holds whatever
    // the order of the themes: one step on must change it, one step back must restore it.
    press(124);
    EXPECT_NE(model.preset().id, first);
    press(123);
    EXPECT_EQ(model.preset().id, first);

    // Hiding is switched off explicitly, so the outcome does not depend on the default. The key
    // may show or hide icons only while the setting is on, and must not turn the setting on
    // itself.
    model.setHideIcons(false);
    press(4);
    EXPECT_FALSE(app.hider()->enabled()) << "H does nothing while hiding is off";
    EXPECT_FALSE(app.hider()->collapsed());
    model.setHideIcons(true);
    EXPECT_TRUE(app.hider()->collapsed()) << "turning hiding on hides at once";
    press(4);
    EXPECT_FALSE(app.hider()->collapsed()) << "H shows the hidden icons";

    press(35);
    EXPECT_TRUE(app.popoverShown());
    press(35);
    EXPECT_FALSE(app.popoverShown());
    // Both checks show that every registration at launch succeeded; a key held by another
    // application would leave its number here and a line in the log.
    EXPECT_TRUE(HotKeys::shared().taken.empty());
    EXPECT_TRUE(logged("hotkey ").empty());
}

TEST_F(StatusItemTest, AHotKeyHeldByAnotherAppIsLoggedOnceAndStaysOff) {
    // The key is reserved in `prepare` because the application registers its hot keys at launch;
    // reserving it later would not make the registration fail.
    AppDelegate& app = start([this] { desktop_->setHotKeyTaken(124, HotKeys::mods); });
    // The set holds the application's own hot key numbers, not key codes: key code 124 appears as
    // 2, the same number as in the log line.
    EXPECT_EQ(HotKeys::shared().taken, (std::set<std::uint32_t>{2}));
    EXPECT_EQ(logged("hotkey "),
              (std::vector<std::string>{"hotkey 2: taken by another app (-9878)"}));
    const std::string first = app.model()->preset().id;
    press(124);
    EXPECT_EQ(app.model()->preset().id, first);
    press(123);
    EXPECT_NE(app.model()->preset().id, first) << "the other keys still work";
    const bool enabled = app.model()->enabled();
    press(11);
    EXPECT_NE(app.model()->enabled(), enabled);
}

TEST_F(StatusItemTest, TheItemsPlaceIsSeededOnlyWhenNoNumberIsStored) {
    struct Case {
        const char* what;
        std::optional<base::Value> stored;
        double position;
    };
    // Whole numbers count as numbers too, so 7 stays. The string "left" is replaced by 0, as if
    // nothing were stored.
    const Case cases[] = {{"absent", std::nullopt, 0},
                          {"a number", base::Value(42.5), 42.5},
                          {"a whole number", base::Value(7), 7},
                          {"not a number", base::Value("left"), 0}};
    const std::string key = desk::preferredPositionKey("tessaline.main");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start([&] {
            if (c.stored) {
                base::UserDefaults::standard().set(key, *c.stored);
            } else {
                base::UserDefaults::standard().remove(key);
            }
        });
        EXPECT_EQ(base::UserDefaults::standard().doubleValue(key), c.position);
        // The same teardown as between the cases of
        // PanelAnimatesIsReadAsABoolAndAnimatesWhenAbsent: detach, destroy, reset, so that each
        // stored value is met by a fresh launch.
        desk::Application::shared().setDelegate(nullptr);
        delegate_.reset();
        desk::Application::shared().resetForTesting();
    }
}

// The popover takes the panel look's appearance when it is made, and again at each opening
// when the look changed in between; the panel's text follows.
TEST_F(StatusItemTest, ThePopoverTakesThePanelLook) {
    struct Case {
        const char* what;
        std::optional<std::string> stored;
        std::optional<std::string> appearance;
    };
    // An empty appearance means that none is forced on the popover. The unknown look comes right
    // after that case, so its dark appearance has to be set anew and cannot be left over from the
    // case before.
    const Case cases[] = {{"absent: dark", std::nullopt, desk::kAppearanceDarkAqua},
                          {"light", "light", desk::kAppearanceAqua},
                          {"system", "system", std::nullopt},
                          {"unknown: dark", "sepia", desk::kAppearanceDarkAqua},
                          {"dark", "dark", desk::kAppearanceDarkAqua}};
    AppDelegate& app = start();
    // Called directly, so the popover exists without waiting for the 4 s timer. All cases then
    // share this one popover, which makes each opening responsible for picking up the changed
    // look.
    app.prewarmPanel();
    ASSERT_NE(app.popover(), nullptr);
    EXPECT_EQ(app.popover()->appearance(), desk::kAppearanceDarkAqua) << "made with the look";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& defaults = base::UserDefaults::standard();
        if (c.stored) {
            defaults.set("panelLook", base::Value(*c.stored));
        } else {
            defaults.remove("panelLook");
        }
        clickItem();
        ASSERT_TRUE(app.popoverShown());
        EXPECT_EQ(app.popover()->appearance(), c.appearance);
        // For "system" the appearance is empty, so `dark` is false and the panel's content is
        // expected in the light scheme.
        const bool dark = c.appearance == desk::kAppearanceDarkAqua;
        EXPECT_EQ(app.panelHosting()->host().environment().get(views::env::colorScheme),
                  dark ? views::ColorScheme::Dark : views::ColorScheme::Light);
        // The panel has to be closed again, because the look is taken at an opening and the next
        // case's click must be one.
        clickItem();
        ASSERT_FALSE(app.popoverShown());
    }
}

// The control panel speaks the interface language, and its master switch turns the bar off and
// on again.
TEST_F(StatusItemTest, ThePanelSpeaksTheInterfaceLanguageAndItsSwitchTurnsTheBarOff) {
    AppDelegate& app = start();
    // The titles looked up below are the English ones, so another language would make them fail
    // for the wrong reason.
    ASSERT_EQ(L10n::language(), "en");
    BarModel& model = *app.model();
    clickItem();
    ASSERT_TRUE(app.popoverShown());
    views::Host& host = app.panelHosting()->host();
    host.update();
    EXPECT_NE(host.accessibility().find("Quit Tessaline"), nullptr) << host.dump();
    EXPECT_NE(host.accessibility().find("On"), nullptr) << host.accessibility().dump();
    EXPECT_EQ(host.accessibility().find("Завершить Tessaline"), nullptr);
    model.setEnabled(false);
    // The accessibility tree is read after an explicit update(), which brings the views in line
    // with the changed model.
    host.update();
    EXPECT_NE(host.accessibility().find("Off"), nullptr) << host.accessibility().dump();
}

TEST_F(StatusItemTest, TheDeveloperCaptureWritesThePanelsPictureASecondAfterOpeningIt) {
    testing_support::TempDir dev;
    base::Bundle::main().info.set("QVDebugLogDir", dev.path().string());
    AppDelegate& app = start();
    ASSERT_NE(app.devControl(), nullptr);
    app.devControl()->snapshotPanel();
    EXPECT_TRUE(app.popoverShown()) << "the capture opens the panel first";
    // The picture is due 1 s after the opening: at 0.9 s there must be no file yet, at 1.1 s it
    // has to be there.
    advance(0.9);
    EXPECT_FALSE(std::filesystem::exists(dev.path() / "panel.png"));
    advance(0.2);
    const auto png = gfx::readPNG(dev.path() / "panel.png");
    ASSERT_TRUE(png.ok()) << png.error();
    const desk::Size size = app.popover()->contentSize();
    // Whole pixels cover the panel at scale 2.
    EXPECT_EQ((*png)->width(), static_cast<int>(std::ceil(size.width * 2 - 1e-9)));
    // Part of a pixel counts as a whole one: 300.3 points are 600.6 pixels, so 601. Subtracting
    // 1e-9 keeps a rounding error such as 600.0000000001 from becoming 601.
    EXPECT_EQ((*png)->height(), static_cast<int>(std::ceil(size.height * 2 - 1e-9)));
    char line[80];
    std::snprintf(line, sizeof line, "panel snapshot: %.0fx%.0f -> panel.png", size.width,
                  size.height);
    EXPECT_EQ(countLogged(line), 1);
    // The developer hook closes the panel again.
    app.devControl()->closePanel();
    EXPECT_FALSE(app.popoverShown());

    // A file that cannot be written is reported as such, not as written.
    std::filesystem::remove(dev.path() / "panel.png");
    // A directory under the file's name makes the write fail. The picture has to be removed first,
    // since a directory cannot be created where a file already has the name.
    std::filesystem::create_directory(dev.path() / "panel.png");
    // Called on the application itself, the capture reports at once: no time passes before the log
    // is read. The two lines are the earlier success and this failure.
    app.snapshotPanel();
    EXPECT_EQ(logged("panel snapshot: ").size(), 2u);
    EXPECT_NE(logged("panel snapshot: ").back().find(" not written: "), std::string::npos);
}

TEST_F(StatusItemTest, WithoutADeveloperFolderTheCaptureWritesNothing) {
    AppDelegate& app = start();
    app.devControl()->snapshotPanel();
    // 1.1 s is past the moment at which the picture would be taken. The panel has still been
    // opened, so only the writing depends on the folder.
    advance(1.1);
    EXPECT_TRUE(app.popoverShown());
    EXPECT_TRUE(logged("panel snapshot").empty());
}

}  // namespace
}  // namespace tessaline::testing
