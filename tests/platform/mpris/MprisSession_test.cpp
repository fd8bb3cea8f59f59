// The script runner on a Linux session: on a private session bus (dbus-run-session) it reports
// the track of an MPRIS player of our own and carries a play/pause command to it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/base/Files.h"
#include "platform/base/JsonReader.h"
#include "platform/base/Process.h"
#include "platform/base/RunLoop.h"
#include "platform/mpris/Mpris.h"
#include "platform/mpris/MprisTestPlayer.h"
#include "tests/platform/mpris/PrivateBus.h"
#include "tests/support/TestSupport.h"

namespace {

// The track both cases give to their test player; the values they expect back are the ones set
// here.
mpris::PlayerState track() {
    return {.identity = "Test Player",
            .desktopEntry = "org.tessaline.TestPlayer",
            .status = "Playing",
            .rate = 1.0,
            .position = 12.0,
            .length = 200.0,
            .title = "Song",
            .artists = {"Artist", "Guest"},
            .album = "Album"};
}

// The watcher's objects as they arrive, parsed.
struct Watcher {
    std::unique_ptr<base::Process> process;
    std::vector<base::Value> objects;
};

TEST(MprisSession, TheRunnerReportsTheTestPlayerAndCarriesACommandToIt) {
    // Outside a private bus the case only starts itself again inside one and returns. The two
    // strings must match the names in TEST above, because they become the filter of the inner run;
    // a misspelt one would select no test and fail the check for one passed test.
    if (!mpris_testing::insidePrivateBus())
        return mpris_testing::runInsidePrivateBus(
            "MprisSession", "TheRunnerReportsTheTestPlayerAndCarriesACommandToIt");
    // The scripts and the player's artwork lie in separate folders, so that a copy of the artwork
    // can be told from the original by its folder.
    testing_support::TempDir dir, music;
    ASSERT_TRUE(base::files::writeAtomically(music / "cover art.png", "picture bytes"));
    auto playing = track();
    // The space in the file's name is written as %20 in the URL, so the runner has to decode it to
    // find the file.
    playing.artUrl = "file://" + (music.path() / "cover%20art.png").string();
    auto player = mpris::TestPlayer::start("tessalinetest", playing);
    ASSERT_TRUE(player.ok()) << player.error();

    const auto watcherScript = dir / "watcher.js";
    const auto commandScript = dir / "command.js";
    ASSERT_TRUE(base::files::writeAtomically(watcherScript, "// tessaline-runner: watcher\n"));
    ASSERT_TRUE(base::files::writeAtomically(commandScript, "// tessaline-runner: command 2\n"));

    Watcher watcher;
    // The last argument is the folder in which the copied artwork is expected below.
    watcher.process = std::make_unique<base::Process>(base::ProcessOptions{
        .executable = TESSALINE_RUNNER,
        .arguments = {"-l", "JavaScript", watcherScript.string(), "0", dir.path().string()},
        .environment = {{"TESSALINE_RUNNER_PERIOD", "0.1"}}});
    // Set before start() so that no early line is missed. Lines that are not JSON are dropped.
    watcher.process->onLine = [&](const std::string& line) {
        if (auto v = base::readJson(line)) watcher.objects.push_back(*v);
    };
    ASSERT_TRUE(watcher.process->start());
    auto& loop = base::RunLoop::main();
    // Gives nothing while no object has arrived or the last one has no boolean "playing". An empty
    // optional equals neither true nor false, so both waits below go on in that case.
    const auto lastPlaying = [&]() -> std::optional<bool> {
        if (watcher.objects.empty()) return std::nullopt;
        const base::Dict* o = watcher.objects.back().dict();
        const base::Value* p = o ? o->find("playing") : nullptr;
        return p ? p->asBool() : std::nullopt;
    };
    ASSERT_TRUE(loop.runUntil([&] { return lastPlaying() == true; }, 2.0));
    // This refers into a vector that grows as lines arrive and may then move its elements, so it
    // is read only before the loop runs again.
    const base::Dict& o = *watcher.objects.back().dict();
    EXPECT_EQ(*o.find("title")->string(), "Song");
    // The two artists of the track arrive joined into one string.
    EXPECT_EQ(*o.find("artist")->string(), "Artist, Guest");
    EXPECT_EQ(*o.find("album")->string(), "Album");
    EXPECT_EQ(*o.find("app")->string(), "Test Player");
    EXPECT_EQ(*o.find("bundle")->string(), "org.tessaline.TestPlayer");
    EXPECT_EQ(o.find("dur")->asNumber(), 200.0);
    EXPECT_TRUE(o.find("t0"));
    // The player's artwork file is copied into the artwork folder under a fresh name.
    const std::filesystem::path art = *o.find("art")->string();
    EXPECT_EQ(art.parent_path(), dir.path());
    EXPECT_TRUE(art.filename().string().starts_with("tessaline-art-")) << art;
    EXPECT_EQ(base::files::readText(art).valueOr(""), "picture bytes");
    // The artwork is given as a local file in "art", so the URL field stays empty.
    EXPECT_EQ(*o.find("artURL")->string(), "");

    // The command runs in a second runner process while the watcher is still running.
    auto answer = base::runAndCaptureWithin(
        base::ProcessOptions{.executable = TESSALINE_RUNNER,
                             .arguments = {"-l", "JavaScript", commandScript.string()}},
        5);
    ASSERT_TRUE(answer.ok()) << answer.error();
    EXPECT_EQ(*answer, "ok true\n");
    // The whole list is compared, so the command must reach the player once and the watcher must
    // not have sent it any command.
    EXPECT_EQ((*player)->calls(), std::vector<std::string>{"PlayPause"});
    EXPECT_EQ((*player)->state().status, "Paused");
    // The watcher has to notice the pause by itself: nothing but the player's state links the two
    // runner processes.
    ASSERT_TRUE(loop.runUntil([&] { return lastPlaying() == false; }, 2.0));
    EXPECT_TRUE(watcher.objects.back().dict()->find("pos"));
    watcher.process->terminate();
}

TEST(MprisSession, APlayerIsReadWithItsTrackAndStatus) {
    if (!mpris_testing::insidePrivateBus())
        return mpris_testing::runInsidePrivateBus("MprisSession",
                                                  "APlayerIsReadWithItsTrackAndStatus");
    auto player = mpris::TestPlayer::start("tessalineread", track());
    ASSERT_TRUE(player.ok()) << player.error();
    auto session = mpris::Session::openUser();
    ASSERT_TRUE(session.ok()) << session.error();
    const auto players = (*session)->players();
    // On the private bus no other player can appear, so the list can be compared as a whole. The
    // name given to start() is the part after the standard MPRIS prefix.
    ASSERT_EQ(players, std::vector<std::string>{"org.mpris.MediaPlayer2.tessalineread"});
    auto state = (*session)->read(players[0]);
    ASSERT_TRUE(state.ok()) << state.error();
    EXPECT_EQ(state->title, "Song");
    EXPECT_EQ(state->artists, (std::vector<std::string>{"Artist", "Guest"}));
    EXPECT_EQ(state->length, 200.0);
    EXPECT_EQ(state->position, 12.0);
    EXPECT_EQ(state->status, "Playing");
    EXPECT_TRUE((*session)->raise(players[0]));
    // Raise is the only call recorded, so listing and reading the player sent it no command.
    EXPECT_EQ((*player)->calls(), std::vector<std::string>{"Raise"});
}

}  // namespace
