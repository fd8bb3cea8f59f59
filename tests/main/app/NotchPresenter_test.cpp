// The notch card of the running application, seen through the X11 presenter on the MacBook with
// a camera notch (run under xvfb-run; skipped without an X display): the pointer sent to the
// presenter's window comes to rest on the notch and the card slides out with the simulated
// player's track and the live cat's mood and frame; a click on its play/pause button pauses the
// player; the pointer moving away puts the card back. The sheet shots/app/presenter-notch-card.png shows what the server showed
// under the notch, top to bottom: the card out with the track playing, after the click, and
// after the pointer left.
#include <cstdlib>
#include <functional>

#include "main/infra/Localization.h"
#include "main/model/BarModel.h"
#include "main/notch/NotchPeek.h"
#include "main/notch/NowPlayingScripts.h"
#include "main/notch/PeekPanels.h"
#include "main/notch/PeekText.h"
#include "tests/main/app/PetShots.h"

// Xlib last: its macros (None, Bool ...) would break the headers above.
#include "tests/main/app/PresenterFixture.h"

namespace tessaline::testing {
namespace {

class NotchPresenterTest : public PresenterTest<PetShotsTest> {
  protected:
    void SetUp() override {
        PresenterTest<PetShotsTest>::SetUp();
        // The now-playing scripts run the build's runner against the simulated player, in a
        // runtime folder of the test's own.
        runtime_ = std::make_unique<testing_support::TempDir>();
        if (const char* saved = std::getenv("XDG_RUNTIME_DIR")) savedRuntime_ = saved;
        setenv("XDG_RUNTIME_DIR", runtime_->path().c_str(), 1);
        setenv("TESSALINE_RUNNER_PERIOD", "0.05", 1);
        NowPlayingScripts::setRunnerPathForTesting(std::filesystem::path(TESSALINE_RUNNER));
    }
    void TearDown() override {
        PresenterTest<PetShotsTest>::TearDown();
        NowPlayingScripts::setRunnerPathForTesting(std::nullopt);
        unsetenv("TESSALINE_RUNNER_PERIOD");
        if (savedRuntime_)
            setenv("XDG_RUNTIME_DIR", savedRuntime_->c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
        runtime_.reset();
    }
    // A global point as a window pixel.
    std::pair<int, int> pixel(desk::Point global) const {
        int x = 0, y = 0;
        presenter_->toWindow(0, global, x, y);
        return {x, y};
    }
    // Runs the application in 50 ms turns, letting the server and the presenter deliver what
    // was sent, until `done` holds; at most `limit` seconds of media time.
    bool runWhile(const std::function<bool()>& done, double limit) {
        for (double t = 0; t < limit; t += 0.05) {
            if (!waitFor([] { return true; })) return false;
            if (done()) return true;
            run(0.05);
        }
        return done();
    }

    std::unique_ptr<testing_support::TempDir> runtime_;
    std::optional<std::string> savedRuntime_;
};

TEST_F(NotchPresenterTest, RestingOnTheNotchOpensTheCardWhosePlayPauseTapPausesThePlayer) {
    // The cat on the bar, whose mood and current frame the card's pet row shows.
    launch(5);
    settled(PetKind::cat);
    desktop_->setUserActive(false);
    // The scenario's own track, well into it.
    desktop_->setNowPlaying(desk::NowPlayingInfo{.title = "Blue Hour",
                                                 .artist = "The Lamplighters",
                                                 .album = "Evenings",
                                                 .bundleIdentifier = "com.apple.Music",
                                                 .playing = true,
                                                 .position = 42,
                                                 .duration = 214});
    run(1);
    presenter_ = desktop::Presenter::open(*desktop_, 1600);
    ASSERT_NE(presenter_, nullptr);
    NotchPeek& peek = NotchPeek::shared();
    ASSERT_TRUE(peek.place()) << peek.status().text();
    ASSERT_TRUE(peek.place()->notch) << "the card lives under the notch";
    const desk::Rect catcher = peek.place()->catcher;

    // What the server shows under the notch: the bar and the card's room below it.
    const auto [left, top] = pixel({catcher.midX() - 210, catcher.maxY()});
    const auto [right, bottom] = pixel({catcher.midX() + 210, catcher.minY() - 250});
    const gfx::PixelRect area{left, top, right - left, bottom - top};
    std::vector<gfx::ImageRef> shots;
    const auto shoot = [&] {
        const auto whole = shown();
        ASSERT_NE(whole, nullptr);
        shots.push_back(gfx::crop(*whole, area));
    };

    // The pointer comes to rest on the notch.
    const auto [nx, ny] = pixel({catcher.midX(), catcher.midY()});
    ASSERT_TRUE(xevents::sendMotion(display_, xwindow(), nx, ny, false));
    ASSERT_TRUE(runWhile([&] { return peek.visible(); }, 2)) << "the dwell ends, the card shows";
    auto* panels = dynamic_cast<const PeekPanels*>(peek.windows());
    ASSERT_NE(panels, nullptr);
    ASSERT_TRUE(runWhile(
        [&] { return panels->content() && panels->content()->music; }, 10))
        << "the card shows what plays";
    EXPECT_EQ(panels->content()->music->title, "Blue Hour");
    EXPECT_TRUE(panels->content()->music->playing);
    // The pet row is the live cat's: its mood now and the frame the stage shows.
    const PeekLivePet live = NotchPeek::livePet();
    ASSERT_NE(live.brain, nullptr) << "a cat on the stage";
    EXPECT_EQ(live.kind, PetKind::cat);
    ASSERT_TRUE(panels->content()->pet);
    EXPECT_EQ(panels->content()->pet->mood,
              tr(PeekMood::key(PeekMood::of(*live.brain), PetKind::cat)));
    ASSERT_NE(panels->content()->pet->portrait, nullptr) << "the card shows the cat";
    run(0.3);  // the slide at rest
    shoot();

    // A click on play/pause, where the card's layout puts it under the notch's centre line.
    const PeekArt::Layout layout = PeekArt::layout(*panels->content());
    ASSERT_EQ(layout.buttons.size(), 3u);
    const desk::Rect card = panels->cardPanel()->frame();
    const desk::Point button{peek.place()->midX - PeekArt::width / 2 + layout.buttons[1].midX(),
                             card.maxY() - layout.h + layout.buttons[1].midY()};
    const auto [bx, by] = pixel(button);
    ASSERT_TRUE(xevents::sendMotion(display_, xwindow(), bx, by, false));
    ASSERT_TRUE(waitFor([] { return true; }));
    ASSERT_TRUE(xevents::sendClick(display_, xwindow(), bx, by));
    ASSERT_TRUE(runWhile([&] { return !desktop_->nowPlayingCommands().empty(); }, 10))
        << "the command reached the player";
    EXPECT_EQ(desktop_->nowPlayingCommands(), std::vector<int>{2}) << "play/pause";
    ASSERT_TRUE(desktop_->nowPlaying());
    EXPECT_FALSE(desktop_->nowPlaying()->playing) << "the simulated player paused";
    ASSERT_TRUE(runWhile([&] { return !panels->content()->music->playing; }, 2));
    EXPECT_TRUE(peek.visible()) << "the pointer is still on the card";
    run(0.3);
    shoot();

    // The pointer leaves for the middle of the screen: after the linger the card slides back.
    const auto [ax, ay] = pixel({400, 500});
    ASSERT_TRUE(xevents::sendMotion(display_, xwindow(), ax, ay, false));
    ASSERT_TRUE(runWhile([&] { return !peek.visible(); }, 2)) << "the card hides";
    ASSERT_TRUE(runWhile([&] { return !panels->cardPanel()->isVisible(); }, 1))
        << "the slide-out completed";
    shoot();

    ASSERT_EQ(shots.size(), 3u);
    EXPECT_TRUE(writeSheet(shots, "presenter-notch-card.png").ok());
}

}  // namespace
}  // namespace tessaline::testing
