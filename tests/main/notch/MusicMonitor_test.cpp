// The music monitor reading the watcher's output, restarting a watcher that dies, and finding
// artwork and palettes.
#include <gtest/gtest.h>

#include "main/notch/MusicMonitor.h"
#include "main/notch/NowPlayingScripts.h"
#include "platform/base/Files.h"
#include "platform/base/RunLoop.h"
#include "tests/main/notch/NotchFixture.h"

namespace tessaline::testing {
namespace {

// Stands in for the network: the fetch callback starts no download, it records the URL and keeps
// the completion, so a test picks the moment and content of the answer. No watcher runs unless a
// test calls setActive, and feed plays the watcher's output instead.
class MusicMonitorTest : public NotchTest {
  protected:
    void SetUp() override {
        NotchTest::SetUp();
        monitor = std::make_unique<MusicMonitor>(
            [this](const std::string& url, bool, std::function<void(std::optional<std::string>)> done) {
                fetched.push_back(url);
                answers.push_back(std::move(done));
            });
        monitor->setCatalogBase("https://catalog.example");
        monitor->onUpdate = [this](std::optional<MusicInfo> info) { deliveries.push_back(info); };
    }
    void TearDown() override {
        // The monitor goes first, since its callbacks capture this fixture and it was built on the
        // runtime folder and clock that the base TearDown takes away.
        monitor.reset();
        answers.clear();
        NotchTest::TearDown();
    }
    // Hands over the bytes as one read and then drains the main loop, so deliveries posted there
    // have arrived before the caller asserts.
    void feed(std::string_view bytes) {
        monitor->receive(bytes);
        base::RunLoop::main().drain();
    }

    std::unique_ptr<MusicMonitor> monitor;
    // An entry without a value is a delivery of "nothing playing", which is different from having
    // no new entry.
    std::vector<std::optional<MusicInfo>> deliveries;
    std::vector<std::string> fetched;
    // Completions in the order of the requests: answers[i] belongs to fetched[i] as long as a test
    // does not clear one list alone.
    std::vector<std::function<void(std::optional<std::string>)>> answers;
};

TEST_F(MusicMonitorTest, TwoObjectsInOneReadAreDeliveredInOrder) {
    // The newline separates objects, not the read, so a single call has to yield two deliveries.
    feed("{\"title\":\"A\"}\n{\"title\":\"B\"}\n");
    ASSERT_EQ(deliveries.size(), 2u);
    EXPECT_EQ(deliveries[0]->title, "A");
    EXPECT_EQ(deliveries[1]->title, "B");
}

TEST_F(MusicMonitorTest, AnObjectSplitAcrossReadsIsDeliveredOnceItsLineEnds) {
    feed("{\"title\":");
    EXPECT_TRUE(deliveries.empty());
    // The JSON is complete here, but its line is not, so the monitor still has to hold it back.
    feed("\"A\",\"artist\":\"X\"}");
    EXPECT_TRUE(deliveries.empty());
    feed("\n");
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0]->line(), "X — A");
}

TEST_F(MusicMonitorTest, ArraysEmptyLinesAndPlainTextChangeNothing) {
    // The last line is valid JSON and even contains a track, yet its top level is an array.
    // Ignored means no delivery at all, not a delivery of none.
    feed("[]\n\nplain text\n[{\"title\":\"A\"}]\n");
    EXPECT_TRUE(deliveries.empty());
}

struct PlayStateCase {
    const char* object;
    bool playing;
};

TEST_F(MusicMonitorTest, PlayStateComesFromPlayingThenRateElsePlaying) {
    // An explicit "playing" wins over the rate in both directions, as the last two rows show.
    // Without it a rate of 0 means paused and 1 means playing, and with neither a titled track
    // counts as playing.
    const PlayStateCase cases[] = {
        {R"({"title":"A","rate":0})", false},
        {R"({"title":"A"})", true},
        {R"({"title":"A","rate":1})", true},
        {R"({"title":"A","rate":0,"playing":true})", true},
        {R"({"title":"A","rate":1,"playing":false})", false},
    };
    for (const auto& c : cases) {
        // Cleared for each case so that the size check counts this object alone; the title stays
        // "A" throughout, so a repeated track is still delivered.
        deliveries.clear();
        feed(std::string(c.object) + "\n");
        ASSERT_EQ(deliveries.size(), 1u) << c.object;
        EXPECT_EQ(deliveries[0]->playing, c.playing) << c.object;
    }
}

TEST_F(MusicMonitorTest, ADurationOfOneSecondOrLessIsNone) {
    // The limit itself is excluded: 1 gives no duration, while 1.1 is kept unrounded.
    feed(R"({"title":"A","dur":1})" "\n");
    EXPECT_FALSE(deliveries.back()->duration);
    feed(R"({"title":"A","dur":1.1})" "\n");
    EXPECT_EQ(deliveries.back()->duration, 1.1);
}

TEST_F(MusicMonitorTest, APausedObjectClearsTheStartAndSetsThePosition) {
    feed(R"({"title":"A","rate":1,"t0":1750000000.2})" "\n");
    EXPECT_EQ(deliveries.back()->start, 1750000000.2);
    // This object has no t0, and the start of 1750000000.2 from the one before must not be carried
    // over into the pause.
    feed(R"({"title":"A","rate":0,"pos":12.5})" "\n");
    EXPECT_FALSE(deliveries.back()->start);
    EXPECT_EQ(deliveries.back()->pos, 12.5);
    EXPECT_FALSE(deliveries.back()->playing);
}

TEST_F(MusicMonitorTest, AnEmptyTitleAfterATrackLogsNothingPlayingOnceAndDeliversNone) {
    // An empty title and a missing one both deliver none. The log line marks the change from a
    // track to nothing, so three deliveries go with one line.
    feed("{\"title\":\"A\"}\n{\"title\":\"\"}\n{}\n");
    ASSERT_EQ(deliveries.size(), 3u);
    EXPECT_TRUE(deliveries[0]);
    EXPECT_FALSE(deliveries[1]);
    EXPECT_FALSE(deliveries[2]);
    EXPECT_EQ(logCount("music: nothing playing"), 1);
}

TEST_F(MusicMonitorTest, AnErrorObjectIsLoggedAndKeepsTheTrack) {
    // The error adds no delivery, so a listener still has track A as its latest state.
    feed("{\"title\":\"A\"}\n{\"error\":\"boom\"}\n");
    EXPECT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(logCount("music: helper error: boom"), 1);
}

TEST_F(MusicMonitorTest, ArtworkFileWinsOverTheLinkAndIsDeleted) {
    const std::string art = writeArtwork("tessaline-art-1700000000000.img");
    // Both sources are offered at once; the empty fetched list below shows that the link was not
    // even requested.
    feed(R"({"title":"A","artist":"X","album":"Y","art":")" + art +
         R"(","artURL":"https://art.example/a.png"})" "\n");
    EXPECT_TRUE(fetched.empty());
    EXPECT_FALSE(base::files::exists(art));
    // One object gives two deliveries: the track at once without colours, then the same track
    // again with palette and artwork when the picture has been read.
    ASSERT_EQ(deliveries.size(), 2u);
    EXPECT_FALSE(deliveries[0]->palette);
    ASSERT_TRUE(deliveries[1]->palette);
    EXPECT_TRUE(deliveries[1]->artwork);
    EXPECT_EQ(logCountStarting("music: colors from system artwork ("), 1);
}

TEST_F(MusicMonitorTest, ArtworkPathsOutsideThePrivateFolderOrOddlyNamedAreLeftAlone) {
    // Each of the three paths breaks one condition: the first has a good name in another folder,
    // the second sits in the right folder with a letter where the number belongs, and the third
    // has a good name and folder but is a symbolic link.
    testing_support::TempDir elsewhere;
    const std::string outside = (elsewhere / "tessaline-art-1.img").string();
    ASSERT_TRUE(base::files::writeAtomically(outside, "not read"));
    const std::string oddName = writeArtwork("tessaline-art-x.img");
    const std::string link = (privateFolder() / "tessaline-art-2.img").string();
    std::filesystem::create_symlink(oddName, link);
    for (const std::string& path : {outside, oddName, link}) {
        // The path doubles as the title, so the three objects name three different tracks.
        feed(R"({"title":")" + path + R"(","art":")" + path + R"("})" "\n");
    }
    EXPECT_TRUE(base::files::exists(outside));
    EXPECT_TRUE(base::files::exists(oddName));
    // Looks at the link itself rather than at the file it points to.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(logCountStarting("music: colors from"), 0);
}

TEST_F(MusicMonitorTest, TheCatalogIsAskedOnceForAnAlbumAndAnEmptyAnswerIsLogged) {
    feed(R"({"title":"Song","artist":"Artist","album":"Album"})" "\n");
    ASSERT_EQ(fetched.size(), 1u);
    // With an album the term is artist and album, spaces encoded as %20, and the song title plays
    // no part.
    EXPECT_EQ(fetched[0],
              "https://catalog.example/search?term=Artist%20Album&entity=album&limit=1");
    answers[0](std::string(R"({"results":[]})"));
    base::RunLoop::main().drain();
    EXPECT_EQ(logCount("music: not found in Apple catalog"), 1);
    // The same track, now paused, must not cause a second search although the first one found
    // nothing.
    feed(R"({"title":"Song","artist":"Artist","album":"Album","rate":0})" "\n");
    EXPECT_EQ(fetched.size(), 1u);
}

struct CatalogTermCase {
    const char* object;
    const char* url;
};

TEST_F(MusicMonitorTest, TheCatalogTermFallsBackToTheTitleAndSongs) {
    // Without an album the search goes by artist and title among songs, and without an artist by
    // title alone. The file link in the third row is not fetched, so that track goes to the
    // catalog too.
    const CatalogTermCase cases[] = {
        {R"({"title":"T1","artist":"Ar"})",
         "https://catalog.example/search?term=Ar%20T1&entity=song&limit=1"},
        {R"({"title":"T2"})", "https://catalog.example/search?term=T2&entity=song&limit=1"},
        {R"({"title":"T3","artURL":"file:///tmp/x.png"})",
         "https://catalog.example/search?term=T3&entity=song&limit=1"},
    };
    for (const auto& c : cases) {
        fetched.clear();
        feed(std::string(c.object) + "\n");
        ASSERT_EQ(fetched.size(), 1u) << c.object;
        EXPECT_EQ(fetched[0], c.url);
    }
}

TEST_F(MusicMonitorTest, TheCatalogAnswerLeadsToTheLargerPicture) {
    feed(R"({"title":"Song","artist":"Artist","album":"Album"})" "\n");
    // The size in the picture's address is rewritten from 100x100 to 400x400 and the rest is kept,
    // which makes the second request the picture itself.
    answers[0](std::string(
        R"({"results":[{"artworkUrl100":"https://img.example/a/100x100bb.jpg"}]})"));
    base::RunLoop::main().drain();
    ASSERT_EQ(fetched.size(), 2u);
    EXPECT_EQ(fetched[1], "https://img.example/a/400x400bb.jpg");
}

TEST_F(MusicMonitorTest, ADownloadForAnEarlierTrackOnlyFillsTheCache) {
    feed(R"({"title":"A","artURL":"https://art.example/a.png"})" "\n");
    // B is now the current track while the download for A is still open.
    feed(R"({"title":"B","artURL":"https://art.example/b.png"})" "\n");
    ASSERT_EQ(answers.size(), 2u);
    // Written here just to obtain real PNG bytes; its path is not given to the monitor.
    const std::string art = writeArtwork("tessaline-art-5.img");
    auto bytes = base::files::readBytes(art);
    ASSERT_TRUE(bytes.ok());
    const std::size_t before = deliveries.size();
    answers[0](std::string(bytes->begin(), bytes->end()));
    base::RunLoop::main().drain();
    EXPECT_EQ(deliveries.size(), before);
    EXPECT_EQ(monitor->cachedPalettes(), 1u);
    // A comes back without a link, so its palette can only come from the cache filled by the late
    // answer.
    feed(R"({"title":"A"})" "\n");
    EXPECT_TRUE(deliveries.back()->palette);
}

// The cache keeps 40 tracks and drops the oldest, never the one just found.
TEST_F(MusicMonitorTest, ThePaletteCacheHoldsFortyAndKeepsTheNewest) {
    // 45 tracks are five more than fit, so T0 to T4 drop out. The limit is checked after each
    // insertion as well as at the end.
    for (int i = 0; i < 45; ++i) {
        // Counting from 100 keeps the part after the last dash numeric, which the monitor requires
        // of artwork names.
        const std::string art = writeArtwork("tessaline-art-" + std::to_string(100 + i) + ".img");
        feed(R"({"title":"T)" + std::to_string(i) + R"(","art":")" + art + R"("})" "\n");
        EXPECT_LE(monitor->cachedPalettes(), MusicMonitor::kCacheSize);
    }
    EXPECT_EQ(monitor->cachedPalettes(), 40u);
    feed(R"({"title":"T44"})" "\n");  // seen last: still cached
    feed(R"({"title":"T1"})" "\n");   // among the first five: gone
    feed(R"({"title":"T44"})" "\n");
    ASSERT_GE(deliveries.size(), 3u);
    EXPECT_TRUE(deliveries.back()->palette);
    // The last three deliveries are T44, T1 and T44, so the second from the end belongs to T1,
    // which brought no artwork to rebuild its palette from.
    EXPECT_FALSE(deliveries[deliveries.size() - 2]->palette);
}

// ---- The watcher's life ----

TEST_F(MusicMonitorTest, AWatcherThatExitsAtOnceIsRestartedFiveTimesWithGrowingPauses) {
    // This program ends at once with code 0, so each start leads straight to an exit.
    NowPlayingScripts::setRunnerPathForTesting(std::filesystem::path("/bin/true"));
    auto& loop = base::RunLoop::main();
    const std::string exited = "music: helper exited with code 0";
    const std::string started = "music: helper started (pid ";
    monitor->setActive(true);
    for (int n = 1; n <= 6; ++n) {
        // The process is real, so its exit has to be awaited on the loop, while the pauses between
        // restarts pass on the manual clock.
        ASSERT_TRUE(loop.runUntil([&] { return logCount(exited) == n; }, 0.5)) << n;
        EXPECT_EQ(logCountStarting(started), n);
        // The sixth exit follows the first start and five restarts, after which no further start
        // may come.
        if (n == 6) break;
        // The pause after exit n is 2n seconds: 2, 4, 6, 8, 10. For n = 3 nothing may start by
        // 5.95 s, and the last 0.05 s brings the restart.
        advance(2.0 * n - 0.05);
        EXPECT_EQ(logCountStarting(started), n) << "restarted too early after exit " << n;
        advance(0.05);
        EXPECT_EQ(logCountStarting(started), n + 1) << "not restarted after exit " << n;
    }
    // Longer than the 12 s that a sixth pause would take by the same rule.
    advance(30);
    EXPECT_EQ(logCountStarting(started), 6);
}

TEST_F(MusicMonitorTest, SwitchingOffCancelsAPendingRestartAndDeliversNone) {
    NowPlayingScripts::setRunnerPathForTesting(std::filesystem::path("/bin/true"));
    monitor->setActive(true);
    ASSERT_TRUE(base::RunLoop::main().runUntil(
        [&] { return logCount("music: helper exited with code 0") == 1; }, 0.5));
    monitor->setActive(false);
    base::RunLoop::main().drain();
    // The restart was due 2 s after the exit, so 5 s would have shown a second start if switching
    // off had left it pending.
    advance(5);
    EXPECT_EQ(logCountStarting("music: helper started (pid "), 1);
    ASSERT_FALSE(deliveries.empty());
    EXPECT_FALSE(deliveries.back());
}

}  // namespace
}  // namespace tessaline::testing
