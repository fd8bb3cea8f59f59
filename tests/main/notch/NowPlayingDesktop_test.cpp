// Now playing end to end on the simulated Mac: the watcher and the one-shot scripts run under
// the script runner the build made, which reads the desktop's Now Playing service; the monitor
// feeds the settings model, and commands reach the desktop's player.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

#include "main/model/BarModel.h"
#include "main/notch/AudioOut.h"
#include "main/notch/MusicMonitor.h"
#include "main/notch/NowPlayingScripts.h"
#include "main/notch/PeekNowPlaying.h"
#include "platform/base/Files.h"
#include "platform/base/RunLoop.h"
#include "platform/desk/Workspace.h"
#include "platform/desktop/Desktop.h"
#include "platform/gfx/ImageIO.h"
#include "platform/desktop/Scenario.h"
#include "tests/main/notch/NotchFixture.h"

namespace tessaline::testing {
namespace {

class NowPlayingDesktopTest : public NotchTest {
  protected:
    void SetUp() override {
        NotchTest::SetUp();
        // The runner is a child process and inherits its environment when it starts, so the
        // variable has to be set before a test launches one.
        setenv("TESSALINE_RUNNER_PERIOD", "0.05", 1);
        desktop = std::make_shared<desktop::Desktop>();
        desktop::Desktop::install(desktop);
    }
    // The timeout, the variable and the backend are all process-wide and would leak into the next
    // test. The backend is uninstalled before the fixture drops its own reference to the desktop,
    // and the base fixture goes last because it was set up first.
    void TearDown() override {
        PeekNowPlaying::setTimeoutForTesting(std::nullopt);
        unsetenv("TESSALINE_RUNNER_PERIOD");
        desk::installBackend(nullptr);
        desktop.reset();
        NotchTest::TearDown();
    }
    static desk::NowPlayingInfo nightDrive() {
        return {.title = "Night Drive", .artist = "Kavinsky", .album = "Outrun",
                .bundleIdentifier = "com.apple.Music", .playing = true, .position = 30,
                .duration = 240};
    }
    // Waiting runs the main loop, so callbacks delivered there can arrive; a plain sleep would
    // hold them back. Callers assert the result, because a timeout otherwise passes unnoticed.
    bool waitFor(const std::function<bool()>& done, double seconds = 3) {
        return base::RunLoop::main().runUntil(done, seconds);
    }

    std::shared_ptr<desktop::Desktop> desktop;
};

TEST_F(NowPlayingDesktopTest, TheBarFollowsATrackTheScenarioStartsAndACommandReachesThePlayer) {
    // The track appears only at second 5, so the monitor starts while nothing is playing and has
    // to notice the change.
    auto scenario = desktop::parseScenario(R"({"applications": [
        {"bundle": "com.apple.Music", "name": "Music"}],
      "timeline": [{"at": 5, "nowPlaying": {"title": "Night Drive", "artist": "Kavinsky",
        "album": "Outrun", "player": "com.apple.Music", "playing": true, "position": 0,
        "duration": 240}}]})");
    ASSERT_TRUE(scenario.ok()) << scenario.error();
    // This replaces the desktop made in SetUp, so it must be installed again; otherwise the code
    // under test would keep talking to the old one. The timeline is built from the new desktop and
    // therefore comes afterwards.
    desktop = desktop::Desktop::fromScenario(*scenario, {});
    desktop::Desktop::install(desktop);
    desktop::Timeline timeline(*desktop, scenario->timeline);
    BarModel model;
    model.setMode(Mode::music);
    MusicMonitor monitor;
    // The callback keeps a reference to the model. The model is declared before the monitor and so
    // is destroyed after it.
    monitor.onUpdate = [&](std::optional<MusicInfo> info) { model.setMusic(std::move(info)); };
    timeline.start();
    monitor.setActive(true);
    // The helper must be running before time moves on, so that it sees the track start instead of
    // finding it already there.
    ASSERT_TRUE(waitFor([&] { return logCountStarting("music: helper started (pid ") == 1; }));
    advance(5);
    ASSERT_TRUE(waitFor([&] { return model.music().has_value(); }));
    EXPECT_EQ(model.music()->line(), "Kavinsky — Night Drive");
    // The scenario gives the track only the bundle identifier; the name "Music" belongs to the
    // application registered under that identifier.
    EXPECT_EQ(model.music()->app, "Music");
    EXPECT_TRUE(model.music()->playing);
    EXPECT_EQ(model.music()->duration, 240.0);
    // Exactly one line is expected, so repeated reports of an unchanged track must not be logged
    // again.
    EXPECT_EQ(logCount("music: Kavinsky — Night Drive [Outrun] in Music playing=true"), 1);
    EXPECT_TRUE(model.musicShowing());
    EXPECT_EQ(model.shownMode(), Mode::music);

    monitor.send(MusicCommand::togglePlayPause);
    // The command travels through a separate process, so its arrival has to be awaited. The
    // desktop receives togglePlayPause as 2; next arrives as 4 in a later test.
    ASSERT_TRUE(waitFor([&] { return !desktop->nowPlayingCommands().empty(); }));
    EXPECT_EQ(desktop->nowPlayingCommands(), std::vector<int>{2});
    EXPECT_FALSE(desktop->nowPlaying()->playing);
    // The pause comes back by the same route as the track did, from the desktop through the
    // monitor into the model. Two log lines follow: one with the script's answer and one with the
    // monitor's verdict on whether the command worked.
    ASSERT_TRUE(waitFor([&] { return !model.music()->playing; }));
    EXPECT_EQ(logCount("peek music: command togglePlayPause -> ok true"), 1);
    ASSERT_TRUE(waitFor(
        [&] { return logCount("music: command togglePlayPause (panel) worked") == 1; }));

    // Stopped: the music look stays for 20 s, then the bar goes back.
    ASSERT_TRUE(model.musicSilentSince());
    // The step is measured from the moment the music stopped, so the time spent waiting does not
    // matter. If 0.3 s have passed, it advances 19.2 s and lands at 19.5; one more second gives
    // 20.5, past the limit of 20.
    advance(*model.musicSilentSince() + 19.5 - base::wallTime());
    EXPECT_TRUE(model.musicShowing());
    advance(1);
    EXPECT_FALSE(model.musicShowing());
    EXPECT_NE(model.shownMode(), Mode::music);
    monitor.setActive(false);
}

TEST_F(NowPlayingDesktopTest, TheOneShotReadGivesTheTrackAndTakesItsArtwork) {
    auto info = nightDrive();
    // A real PNG is needed because the artwork is decoded again on the way back; its width of 4
    // shows that it survived the trip.
    auto art = gfx::Image::filled(4, 4, gfx::Color{0.1, 0.4, 0.9, 1});
    auto png = gfx::encodePNG(*art);
    ASSERT_TRUE(png.ok());
    info.artwork = *png;
    desktop->setNowPlaying(info);
    const auto music = PeekNowPlaying::ask();
    ASSERT_TRUE(music);
    EXPECT_EQ(music->title, "Night Drive");
    EXPECT_EQ(music->artist, "Kavinsky");
    EXPECT_TRUE(music->playing);
    EXPECT_EQ(music->bundle, "com.apple.Music");
    EXPECT_EQ(music->duration, 240.0);
    ASSERT_TRUE(music->start);
    // The start is derived from the position: a track that is 30 s in began 30 s before now.
    EXPECT_NEAR(*music->start, base::wallTime() - 30, 0.01);
    ASSERT_TRUE(music->art);
    EXPECT_EQ(music->art->width(), 4);
    EXPECT_TRUE(base::files::list(privateFolder()).empty()) << "artwork or script files left";
}

TEST_F(NowPlayingDesktopTest, NothingPlayingGivesNoTrack) {
    desktop->setNowPlaying(std::nullopt);
    EXPECT_FALSE(PeekNowPlaying::ask());
}

TEST_F(NowPlayingDesktopTest, AHungRunnerIsStoppedAndItsCommandAnswersNoOutput) {
    testing_support::TempDir dir;
    const auto hang = dir / "hang";
    // With exec the shell becomes the sleep itself, so stopping the runner leaves no child behind
    // that could hold its output open. The file also needs the execute permission set next, or it
    // could not be started at all.
    ASSERT_TRUE(base::files::writeAtomically(hang, "#!/bin/sh\nexec sleep 30\n"));
    ::chmod(hang.c_str(), 0700);
    NowPlayingScripts::setRunnerPathForTesting(hang);
    // The short limit applies to the read and to the command alike, and is far below the 30 s of
    // the sleep. TearDown removes it again.
    PeekNowPlaying::setTimeoutForTesting(0.3);
    EXPECT_FALSE(PeekNowPlaying::ask());
    std::optional<std::string> answer;
    PeekNowPlaying::send(MusicCommand::next, [&](std::string text) { answer = text; });
    // The callback writes into a local variable, so the test waits for it before leaving the
    // scope.
    ASSERT_TRUE(waitFor([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, "no output");
    EXPECT_EQ(logCount("peek music: command next -> no output"), 1);
}

TEST_F(NowPlayingDesktopTest, ARunnerThatCannotStartLogsOnlyTheCommandsOwnLine) {
    testing_support::TempDir dir;
    // Nothing is ever written at this path, so starting the runner fails, unlike the hung runner,
    // which starts and never answers.
    NowPlayingScripts::setRunnerPathForTesting(dir / "no-such-runner");
    EXPECT_FALSE(PeekNowPlaying::ask());
    EXPECT_EQ(logCountStarting("peek music: "), 0) << "a read that gets no answer is quiet";
    std::optional<std::string> answer;
    PeekNowPlaying::send(MusicCommand::previous, [&](std::string text) { answer = text; });
    ASSERT_TRUE(waitFor([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, "no output");
    // The prefix count and the full line together show that the failed start added no line of its
    // own.
    EXPECT_EQ(logCountStarting("peek music: "), 1);
    EXPECT_EQ(logCount("peek music: command previous -> no output"), 1);
}

TEST_F(NowPlayingDesktopTest, ACommandWhoseCheckGetsNoAnswerIsLoggedAsUnknown) {
    testing_support::TempDir dir;
    const auto silent = dir / "silent";
    // This runner succeeds at once but prints nothing, so the command and the check of its effect
    // both stay without an answer.
    ASSERT_TRUE(base::files::writeAtomically(silent, "#!/bin/sh\nexit 0\n"));
    ::chmod(silent.c_str(), 0700);
    NowPlayingScripts::setRunnerPathForTesting(silent);
    MusicMonitor monitor;
    monitor.send(MusicCommand::togglePlayPause);
    advance(1);
    ASSERT_TRUE(waitFor([&] {
        return logCount("music: command togglePlayPause (panel) unknown (no answer)") == 1;
    }));
    // A missing answer must not be taken for success.
    EXPECT_EQ(logCountStarting("music: command togglePlayPause (panel) worked"), 0);
}

TEST_F(NowPlayingDesktopTest, ANextThatChangesNothingBringsTheLastPlayerForward) {
    // The player has to be a known application, or there would be nothing to bring to the front.
    desktop->addApplication({.bundleIdentifier = "com.apple.Music", .name = "Music"});
    desktop->setNowPlaying(nightDrive());
    MusicMonitor monitor;
    // One line of helper output is fed in by hand, so the monitor learns the last player without a
    // helper running. The loop is drained before the command goes out, so work queued by this line
    // is done first.
    monitor.receive(R"({"title":"Night Drive","bundle":"com.apple.Music"})" "\n");
    base::RunLoop::main().drain();
    monitor.send(MusicCommand::next);
    // Waiting for the common beginning lets any verdict end the wait; the checks below then tell
    // which one it was. The command did arrive as 4, but the title stayed the same.
    ASSERT_TRUE(waitFor([&] { return logCountStarting("music: command next (panel)") == 1; }));
    EXPECT_EQ(desktop->nowPlayingCommands(), std::vector<int>{4});
    EXPECT_EQ(logCount("music: command next (panel) had no effect — opening the player "
                       "com.apple.Music"),
              1);
    base::RunLoop::main().drain();
    ASSERT_TRUE(desk::frontmostApplication());
    EXPECT_EQ(desk::frontmostApplication()->bundleIdentifier, "com.apple.Music");
}

TEST_F(NowPlayingDesktopTest, ScriptsGetFreshPrivateFilesAndThePrivateFolderIsClosed) {
    // Both calls use the same base name, so a fixed file name would let the second script
    // overwrite the first.
    auto a = NowPlayingScripts::writeScript("tessaline-peek-cmd", "one");
    auto b = NowPlayingScripts::writeScript("tessaline-peek-cmd", "two");
    ASSERT_TRUE(a.ok() && b.ok());
    EXPECT_NE(*a, *b);
    EXPECT_EQ(*base::files::readText(*a), "one");
    EXPECT_EQ(*base::files::readText(*b), "two");
    struct stat folder {};
    ASSERT_EQ(::stat(privateFolder().c_str(), &folder), 0);
    // The mask drops the file type bits that st_mode also carries. The folder is open to its owner
    // only, and the script file has no execute permission.
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    struct stat file {};
    ASSERT_EQ(::stat(a->c_str(), &file), 0);
    EXPECT_EQ(file.st_mode & 0777, 0600u);
}

TEST_F(NowPlayingDesktopTest, OnlyPlainIdentifiersCanNameAPlayer) {
    // Letters, digits, dots, hyphens and underscores pass. Empty text, spaces, slashes and shell
    // characters are refused.
    for (const char* ok : {"com.apple.Music", "org.mpris.vlc", "a_b-c.9"}) {
        EXPECT_TRUE(NowPlayingScripts::isPlayerIdentifier(ok)) << ok;
    }
    for (const char* bad : {"", "a b", "a;rm -rf", "../x", "a/b", "$(x)"}) {
        EXPECT_FALSE(NowPlayingScripts::isPlayerIdentifier(bad)) << bad;
    }
}

struct AudibleCase {
    const char* when;
    std::optional<desktop::AudioOutputSpec> output;
    std::optional<bool> audible;
};

TEST_F(NowPlayingDesktopTest, AudibleOutputFollowsTheDefaultDevice) {
    using Spec = desktop::AudioOutputSpec;
    // Each row overrides only what it names; the defaults describe a running, unmuted device, as
    // the 0.001 row shows. That volume is the lowest tested that counts as audible. Values that
    // cannot be read do not silence the device, and the channel volume matters when there is no
    // main volume. No device at all gives no answer, not false.
    const AudibleCase cases[] = {
        {"there is no output device", std::nullopt, std::nullopt},
        {"the device runs nowhere", Spec{.runningSomewhere = false}, false},
        {"the device is muted", Spec{.muted = true}, false},
        {"the volume is 0.0005", Spec{.volume = 0.0005}, false},
        {"the volume is 0.001", Spec{.volume = 0.001}, true},
        {"the device has no volume control", Spec{.volume = std::nullopt}, true},
        {"only channel 1 has a volume, at 0", Spec{.volume = std::nullopt, .channelVolume = 0.0},
         false},
        {"nothing of the device can be read",
         Spec{.runningSomewhere = std::nullopt, .muted = std::nullopt, .volume = std::nullopt},
         true},
    };
    for (const auto& c : cases) {
        desktop->setAudioOutput(c.output);
        EXPECT_EQ(AudioOut::audible(), c.audible) << "when " << c.when;
    }
}

}  // namespace
}  // namespace tessaline::testing
