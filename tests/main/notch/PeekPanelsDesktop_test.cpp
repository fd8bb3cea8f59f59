// The notch card's windows on the simulated Mac: the pointer resting on the notch opens the
// card under the menu bar, moving away puts it back, and the panels are what the desktop sees.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "main/model/BarModel.h"
#include "main/notch/NotchPeek.h"
#include "main/notch/PeekPanels.h"
#include "main/infra/Localization.h"
#include "main/notch/PeekText.h"
#include "platform/base/Bundle.h"
#include "platform/base/RunLoop.h"
#include "platform/desk/Workspace.h"
#include "platform/desktop/Compositor.h"
#include "platform/desktop/Desktop.h"
#include "platform/gfx/ImageIO.h"
#include "platform/layers/Renderer.h"
#include "tests/main/notch/NotchFixture.h"

namespace tessaline::testing {
namespace {

class PeekPanelsDesktopTest : public NotchTest {
  protected:
    void SetUp() override {
        NotchTest::SetUp();
        // The card's symbols and texts come from the build's bundle, as the application's do.
        savedResources = base::Bundle::main().resourcePath;
        base::Bundle::main().resourcePath = testing_support::buildDir() / "Resources";
        L10n::reloadForTesting();
        PeekText::resetForTesting();
        setenv("TESSALINE_RUNNER_PERIOD", "0.05", 1);
        desktop = std::make_shared<desktop::Desktop>();
        desktop::Desktop::install(desktop);
        desktop::ScreenSpec screen;
        screen.notchWidth = 185;
        desktop->setScreens({screen});
        model = std::make_unique<BarModel>();
        auto owned = std::make_unique<PeekPanels>();
        panels = owned.get();
        NotchPeek::Desk d = NotchPeek::Desk::system();
        peek = std::make_unique<NotchPeek>(d, std::move(owned));
        peek->start(*model);
    }
    void TearDown() override {
        peek.reset();
        model.reset();
        desk::installBackend(nullptr);
        desktop.reset();
        unsetenv("TESSALINE_RUNNER_PERIOD");
        PeekText::resetForTesting();
        base::Bundle::main().resourcePath = savedResources;
        L10n::reloadForTesting();
        NotchTest::TearDown();
    }
    std::filesystem::path savedResources;
    std::shared_ptr<desktop::Desktop> desktop;
    std::unique_ptr<BarModel> model;
    std::unique_ptr<NotchPeek> peek;
    PeekPanels* panels = nullptr;
    bool logged(const std::string& line) const { return logCount(line) > 0; }
    // The simulated player's track, playing from 30 s of 4:00, and the pointer resting on the
    // notch until the card is out with it.
    void openWithTrack() {
        desktop->addApplication({.bundleIdentifier = "com.apple.Music", .name = "Music"});
        desktop->setNowPlaying(desk::NowPlayingInfo{.title = "Night Drive", .artist = "Kavinsky",
                                                    .album = "Outrun",
                                                    .bundleIdentifier = "com.apple.Music",
                                                    .playing = true, .position = 30,
                                                    .duration = 240});
        desktop->moveMouse({756, 970});
        ASSERT_TRUE(base::RunLoop::main().runUntil(
            [&] { return logCount("peek music: Night Drive · playing true") == 1; }, 10));
        advance(0.4);
        ASSERT_TRUE(peek->visible());
        ASSERT_TRUE(panels->content() && panels->content()->music);
    }
    // The top middle of the screen, where the card hangs, written to shots/notch/`name`.
    void shoot(const std::string& name) {
        advance(0.3);  // the slide at rest
        desktop::Compositor compositor(*desktop);
        auto screen = compositor.renderScreen(0, base::mediaTime(), 1);
        ASSERT_NE(screen, nullptr);
        auto top = gfx::crop(*screen, {756 - 250, 0, 500, 260});
        ASSERT_NE(top, nullptr);
        const auto path = testing_support::shotsDir("notch") / name;
        EXPECT_TRUE(gfx::writePNG(*top, path).ok()) << path;
    }
};

TEST_F(PeekPanelsDesktopTest, RestingOnTheNotchOpensTheCardAndLeavingPutsItAway) {
    ASSERT_TRUE(panels->catcherPanel());
    const desk::Rect catcher = panels->catcherPanel()->frame();
    EXPECT_EQ(catcher, (desk::Rect{756 - 92.5 + 1, 982 - 37, 183, 37}));
    EXPECT_TRUE(panels->catcherPanel()->isVisible());
    EXPECT_EQ(panels->catcherPanel()->level(), 26);

    desktop->moveMouse({756, 970});
    advance(0.29);
    EXPECT_FALSE(peek->visible()) << "still within the dwell";
    advance(0.02);
    ASSERT_TRUE(peek->visible());
    ASSERT_TRUE(panels->cardPanel());
    EXPECT_TRUE(panels->cardPanel()->isVisible());
    EXPECT_DOUBLE_EQ(panels->cardPanel()->frame().maxY(), 982 - 37);
    EXPECT_DOUBLE_EQ(panels->cardPanel()->frame().width(), 386);
    advance(0.3);
    EXPECT_EQ(logCountStarting("peek visible: "), 1) << "the slide-in completed";

    desktop->moveMouse({200, 500});
    advance(0.39);
    EXPECT_TRUE(peek->visible());
    advance(0.02);
    EXPECT_EQ(logCount("peek hide (left)"), 1);
    advance(0.3);
    EXPECT_FALSE(panels->cardPanel()->isVisible()) << "the slide-out completed";
    EXPECT_EQ(peek->statsLine().find("card window created, hidden") != std::string::npos, true);
}


// The brightest "white" (the least of red, green and blue) in a square of `half` points around
// a point of the card body (points from its lower left corner) in the card's picture.
double whitest(const gfx::Image& face, double scale, gfx::Point at, double half) {
    const double h = face.height() / scale;
    double best = 0;
    for (double y = at.y - half; y <= at.y + half; y += 0.5) {
        for (double x = at.x - half; x <= at.x + half; x += 0.5) {
            const int px = static_cast<int>((PeekArt::shoulder + x) * scale);
            const int py = static_cast<int>((h - y) * scale);
            if (px < 0 || py < 0 || px >= face.width() || py >= face.height()) continue;
            const gfx::Color c = face.color(px, py);
            best = std::max(best, std::min({c.r, c.g, c.b}));
        }
    }
    return best;
}

// The largest channel of the picture's pixel at a point of the card body.
double brightest(const gfx::Image& face, double scale, gfx::Point at) {
    const double h = face.height() / scale;
    const gfx::Color c = face.color(static_cast<int>((PeekArt::shoulder + at.x) * scale),
                                    static_cast<int>((h - at.y) * scale));
    return std::max({c.r, c.g, c.b});
}

TEST_F(PeekPanelsDesktopTest, TheOpenCardDrawsItsTransportSymbolsAndWhereTheTrackIs) {
    ASSERT_NO_FATAL_FAILURE(openWithTrack());
    const PeekContent& content = *panels->content();
    const gfx::ImageRef face = panels->face();
    ASSERT_NE(face, nullptr);
    const double scale = peek->place()->scale;
    // The picture places the track by the wall clock the player's start is given in: at 30 s
    // and some, not at 0:00 as a picture drawn on the media clock would. The bar is filled an
    // eighth of the way (30 s of 240), where a track at its start shows a 3 pt stub.
    EXPECT_EQ(PeekArt::progressLabel(*content.music, base::wallTime()), "0:30 / 4:00");
    const PeekArt::Layout layout = PeekArt::layout(content);
    ASSERT_TRUE(layout.progress);
    const gfx::Point filled{layout.progress->minX() + 14, layout.progress->midY()};
    const gfx::Point ahead{layout.progress->minX() + 60, layout.progress->midY()};
    EXPECT_GT(brightest(*face, scale, filled), brightest(*face, scale, ahead) + 0.3);
    // Each transport button carries its white symbol: previous, pause, next.
    ASSERT_EQ(layout.buttons.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_GT(whitest(*face, scale, layout.buttons[i].center(), 5), 0.7) << "button " << i;
    // Beside the buttons, on the card's dark body, nothing is white.
    EXPECT_LT(whitest(*face, scale, {layout.buttons[0].minX() - 12, layout.buttons[0].midY()}, 3),
              0.5);
}

TEST_F(PeekPanelsDesktopTest, TheOpenCardShowsTheTrackAndItsPlayPauseButtonPausesThePlayer) {
    ASSERT_NO_FATAL_FAILURE(openWithTrack());
    const PeekContent* content = panels->content();
    EXPECT_EQ(content->music->title, "Night Drive");
    shoot("peek-desktop-playing.png");

    // The play/pause button, from the card's layout: the body hangs under the bar, centred on
    // the notch.
    const PeekArt::Layout layout = PeekArt::layout(*content);
    ASSERT_EQ(layout.buttons.size(), 3u);
    const desk::Rect card = panels->cardPanel()->frame();
    const desk::Point at{756 - 168 + layout.buttons[1].midX(),
                         card.maxY() - layout.h + layout.buttons[1].midY()};
    desktop->moveMouse(at);
    desktop->click(at);
    EXPECT_TRUE(logged("peek music: togglePlayPause via system Now Playing (no permission prompt)"));
    EXPECT_FALSE(panels->content()->music->playing) << "shown paused at once";
    ASSERT_TRUE(base::RunLoop::main().runUntil(
        [&] { return !desktop->nowPlayingCommands().empty(); }, 10));
    EXPECT_EQ(desktop->nowPlayingCommands(), std::vector<int>{2});
    EXPECT_FALSE(desktop->nowPlaying()->playing) << "the player really paused";
    shoot("peek-desktop-paused.png");

    desktop->moveMouse({200, 500});
    advance(0.5);
    EXPECT_EQ(logCount("peek hide (left)"), 1);
}

// Nothing of the card is waiting to run (no timer, no work item) and neither of its windows
// asks for a frame at `now`.
::testing::AssertionResult asleep(const PeekPanels& panels, double now) {
    const double next = base::RunLoop::main().nextDeadline();
    if (std::isfinite(next))
        return ::testing::AssertionFailure() << "work is due at " << next - now << " s from now";
    for (const desk::Panel* panel : {panels.catcherPanel(), panels.cardPanel()}) {
        if (!panel || !panel->rootLayer()) continue;
        const double frame = layers::Renderer::nextFrame(*panel->rootLayer(), now).time;
        if (frame != layers::kForever)
            return ::testing::AssertionFailure()
                   << "\"" << panel->title() << "\" asks for a frame at " << frame - now;
    }
    return ::testing::AssertionSuccess();
}

TEST_F(PeekPanelsDesktopTest, TheHiddenCardCostsNothingNeitherBeforeItsFirstShowNorAfterAHide) {
    advance(60);  // the desktop's own start-up work is done
    EXPECT_TRUE(asleep(*panels, base::mediaTime())) << "only the catcher waits for the pointer";
    const int before = peek->wakeups();
    advance(600);
    EXPECT_EQ(peek->wakeups(), before) << "ten minutes without an event wake nothing";

    desktop->moveMouse({756, 970});
    advance(0.35);
    ASSERT_TRUE(peek->visible());
    EXPECT_FALSE(asleep(*panels, base::mediaTime())) << "the open card slides and keeps its clock";
    desktop->moveMouse({200, 500});
    advance(0.45);
    ASSERT_FALSE(peek->visible());
    advance(0.3);  // the slide-out and the neck's fade end
    ASSERT_FALSE(panels->cardPanel()->isVisible());
    EXPECT_TRUE(asleep(*panels, base::mediaTime())) << "no clock, no slide, no fade left";
    const int after = peek->wakeups();
    const std::size_t lines = logLines().size();
    advance(600);
    EXPECT_EQ(peek->wakeups(), after);
    EXPECT_EQ(logLines().size(), lines) << "and writes nothing";
}

}  // namespace
}  // namespace tessaline::testing
