// The script runner's Now Playing lines stepped poll by poll with set times and a scripted
// player: the watcher's roundings, printing only on a change, its eight artwork tries per track,
// and the one-shot read's unrounded line.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

#include "app/runner/RunnerWatch.h"
#include "platform/base/JsonReader.h"
#include "tests/support/TestSupport.h"

namespace runner {
namespace {

// A player whose next readings the test lines up; the last one repeats.
class ScriptedSource final : public Source {
  public:
    // Must hold at least one entry before each read, because front() on an empty deque is
    // undefined. Assigning a new list drops whatever was left of the old one, so a test can switch
    // readings between two polls.
    std::deque<std::optional<Track>> next;
    std::string error;

    // Sets `out` on every call, even to an empty string, so a failure lasts for as long as the
    // test leaves `error` filled. An entry is popped only while another stands behind it, which is
    // how the last one repeats.
    std::optional<Track> read(std::string& out) override {
        out = error;
        std::optional<Track> t = next.front();
        if (next.size() > 1) next.pop_front();
        return t;
    }
    bool command(int) override { return false; }
};

// A line that does not parse fails the test but still gives an empty dictionary, so later lookups
// find nothing. A line that parses to something other than an object gives the same empty
// dictionary without a failure here.
base::Dict object(const std::string& line) {
    auto value = base::readJson(line);
    EXPECT_TRUE(value.ok()) << line;
    return value && value->dict() ? *value->dict() : base::Dict();
}

// An absent key gives nullopt, so one comparison with an optional checks both that a key is
// missing where it should be and that its value is right where it is there.
std::optional<double> numberAt(const base::Dict& o, std::string_view key) {
    const base::Value* v = o.find(key);
    return v ? v->asNumber() : std::nullopt;
}

// The marker keeps a key that is absent, or holds no string, apart from one that is there and
// empty. The artwork tests depend on that difference.
std::string textAt(const base::Dict& o, std::string_view key) {
    const base::Value* v = o.find(key);
    return v && v->string() ? *v->string() : "<missing>";
}

// Leaves times, artwork and link at their defaults, so each test sets just the ones it is about.
Track song(const std::string& title) {
    return Track{.title = title, .artist = "Kavinsky", .album = "Outrun", .app = "Music",
                 .bundle = "com.apple.Music"};
}

// Only a beginning, not a whole picture: the tests count the files and check their names, and none
// reads the bytes back.
base::Bytes pictureBytes() {
    return base::Bytes{0x89, 'P', 'N', 'G', 1, 2, 3};
}

// Counts the direct entries only. The iterator throws when the folder does not exist, so the
// folder has to be made before the count.
int filesIn(const std::filesystem::path& folder) {
    int n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++n;
    return n;
}

// The first row of numbers is what the player reports, the second what the line must hold. An
// expected nullopt means that the key must be absent.
struct RoundingCase {
    const char* reading;
    std::optional<double> rate, elapsed, timestamp, duration;
    std::optional<double> t0, pos, dur;
};

TEST(RunnerWatcher, TheWatcherRoundsStartsToAFifthAndPositionsAndLengthsToATenth) {
    const double now = 1750000000;
    // A start is the time stamp less elapsed time over rate, taken to the nearest 0.2: 1000 -
    // 30.07 = 969.93 gives 970.0, 1000 - 30.07 / 2 = 984.965 gives 985.0, and 1000 - 10.33 =
    // 989.67 gives 989.6, not 989.8. Positions and lengths go to the nearest 0.1, so 7.06 gives
    // 7.1 and 199.96 gives 200.0.
    const RoundingCase cases[] = {
        {"a playing track 30.07 s in at its time stamp", 1.0, 30.07, 1000.0, 241.26,
         970.0, std::nullopt, 241.3},
        {"a track at double speed counts its elapsed time half", 2.0, 30.07, 1000.0, std::nullopt,
         985.0, std::nullopt, std::nullopt},
        {"a track without a rate plays at rate 1", std::nullopt, 10.33, 1000.0, std::nullopt,
         989.6, std::nullopt, std::nullopt},
        {"a track without a time stamp is placed at the reading's time", 1.0, 4.0, std::nullopt,
         std::nullopt, now - 4, std::nullopt, std::nullopt},
        {"a paused track gives its position and no start", 0.0, 12.34, 1000.0, 199.96,
         std::nullopt, 12.3, 200.0},
        {"a track played backwards is paused for the line", -1.0, 7.06, 1000.0, std::nullopt,
         std::nullopt, 7.1, std::nullopt},
        {"a track without an elapsed time has neither", 1.0, std::nullopt, 1000.0, std::nullopt,
         std::nullopt, std::nullopt, std::nullopt},
    };
    for (const RoundingCase& c : cases) {
        SCOPED_TRACE(c.reading);
        testing_support::TempDir folder;
        ScriptedSource source;
        Track t = song("Night Drive");
        t.rate = c.rate;
        t.elapsed = c.elapsed;
        t.timestamp = c.timestamp;
        t.duration = c.duration;
        source.next = {t};
        // A new watcher for each case has no earlier line to compare with, so its first poll must
        // print.
        Watcher watcher(folder.path().string());
        const auto line = watcher.poll(source, now);
        ASSERT_TRUE(line);
        const base::Dict o = object(*line);
        // Presence is checked apart from the value because the start is compared with a tolerance.
        // The position and length below are compared exactly, and two empty optionals count as
        // equal.
        EXPECT_EQ(numberAt(o, "t0").has_value(), c.t0.has_value());
        if (c.t0) {
            EXPECT_NEAR(*numberAt(o, "t0"), *c.t0, 1e-6);
        }
        EXPECT_EQ(numberAt(o, "pos"), c.pos);
        EXPECT_EQ(numberAt(o, "dur"), c.dur);
        EXPECT_EQ(numberAt(o, "rate"), c.rate) << "the rate itself is printed as read";
    }
}

TEST(RunnerWatcher, AStartThatRoundsToTheSameFifthPrintsNothingNew) {
    testing_support::TempDir folder;
    ScriptedSource source;
    Watcher watcher(folder.path().string());
    // A player that reports its elapsed time at each reading: the start stays at about 970.
    const auto playing = [](double at, double elapsed) {
        Track t = song("Night Drive");
        t.rate = 1;
        t.elapsed = elapsed;
        t.timestamp = at;
        return t;
    };
    // The start is 1000 - 30 = 970, which the next two readings round back to although their
    // elapsed times do not keep step with the clock.
    source.next = {playing(1000, 30)};
    ASSERT_TRUE(watcher.poll(source, 1000));
    source.next = {playing(1001, 31.05)};  // start 969.95: still 970.0
    EXPECT_FALSE(watcher.poll(source, 1001));
    source.next = {playing(1002, 31.92)};  // start 970.08: still 970.0
    EXPECT_FALSE(watcher.poll(source, 1002));
    source.next = {playing(1003, 10)};  // a seek: start 993
    const auto seek = watcher.poll(source, 1003);
    ASSERT_TRUE(seek);
    EXPECT_NEAR(*numberAt(object(*seek), "t0"), 993, 1e-9);
    // Paused: the position, no start; the same position again prints nothing.
    Track paused = playing(1004, 11);
    paused.rate = 0;
    source.next = {paused};
    const auto pause = watcher.poll(source, 1004);
    ASSERT_TRUE(pause);
    EXPECT_FALSE(object(*pause).contains("t0"));
    EXPECT_EQ(numberAt(object(*pause), "pos"), 11.0);
    // Only the time stamp moves, by 5 s, while the elapsed time stays at 11. Silence here shows
    // that a paused line does not depend on the time stamp.
    paused.timestamp = 1009;
    source.next = {paused};
    EXPECT_FALSE(watcher.poll(source, 1009));
    // Resumed: a start again and no position.
    source.next = {playing(1010, 11)};
    const auto resume = watcher.poll(source, 1010);
    ASSERT_TRUE(resume);
    EXPECT_TRUE(object(*resume).contains("t0"));
    EXPECT_FALSE(object(*resume).contains("pos"));
}

TEST(RunnerWatcher, NoPlayerPrintsOneEmptyObjectAndThenNothingUntilSomethingPlays) {
    testing_support::TempDir folder;
    ScriptedSource source;
    // No track and no error text together mean that nothing plays; the same empty reading with an
    // error prints the error instead.
    source.next = {std::nullopt};
    Watcher watcher(folder.path().string());
    EXPECT_EQ(watcher.poll(source, 1), "{}");
    // The single lined-up reading repeats for all four polls, so the line never changes.
    for (double t = 2; t < 6; ++t) EXPECT_FALSE(watcher.poll(source, t)) << t;
    source.next = {song("Night Drive")};
    const auto line = watcher.poll(source, 6);
    ASSERT_TRUE(line);
    const base::Dict o = object(*line);
    EXPECT_EQ(textAt(o, "title"), "Night Drive");
    EXPECT_EQ(textAt(o, "app"), "Music");
    EXPECT_EQ(textAt(o, "bundle"), "com.apple.Music");
    EXPECT_EQ(textAt(o, "art"), "") << "no artwork: the key is there, empty";
    EXPECT_EQ(textAt(o, "artURL"), "");
}

TEST(RunnerWatcher, AReadingThatFailsPrintsItsErrorOnceWhileItLasts) {
    testing_support::TempDir folder;
    ScriptedSource source;
    source.next = {std::nullopt};
    source.error = "the Now Playing service answered no object";
    Watcher watcher(folder.path().string());
    const auto line = watcher.poll(source, 1);
    ASSERT_TRUE(line);
    EXPECT_EQ(textAt(object(*line), "error"), source.error);
    // The same reading and the same error text give the same line, so the second poll stays
    // silent.
    EXPECT_FALSE(watcher.poll(source, 2));
}

struct ArtworkTryCase {
    const char* when;
    int pollWithArtwork;  // the poll (from 1) on which the player first gives picture bytes
    bool written;
};

TEST(RunnerWatcher, ATrackGetsEightArtworkTriesAndOneFile) {
    const ArtworkTryCase cases[] = {
        {"the picture comes with the first reading", 1, true},
        {"the picture comes with the eighth reading", 8, true},
        {"the picture comes with the ninth reading, after the tries ran out", 9, false},
    };
    for (const ArtworkTryCase& c : cases) {
        SCOPED_TRACE(c.when);
        testing_support::TempDir folder;
        ScriptedSource source;
        Watcher watcher(folder.path().string());
        // Tells a track whose line never came from one whose line came with an empty artwork path.
        std::string art = "<never printed>";
        for (int poll = 1; poll <= 20; ++poll) {
            Track t = song("Night Drive");
            // Once there, the picture stays for all later polls. In the last case the bytes are
            // offered on polls 9 to 20 and still no file may appear.
            if (poll >= c.pollWithArtwork) t.artwork = pictureBytes();
            source.next = {t};
            // Polls without a change print nothing, so `art` keeps the path from the last line
            // that was printed.
            if (auto line = watcher.poll(source, 1000 + poll)) art = textAt(object(*line), "art");
        }
        // In the first case the bytes come 20 times, so a count of 1 also shows that later polls
        // write no second file.
        EXPECT_EQ(filesIn(folder.path()), c.written ? 1 : 0) << "one file per track at most";
        if (c.written) {
            EXPECT_EQ(std::filesystem::path(art).parent_path(), folder.path());
            EXPECT_TRUE(std::filesystem::path(art).filename().string().starts_with("tessaline-art-"));
            EXPECT_EQ(std::filesystem::path(art).extension(), ".img");
        } else {
            EXPECT_EQ(art, "");
        }
    }
}

TEST(RunnerWatcher, TheLinkIsTakenOnlyDuringTheTriesAndANewTrackStartsThemAfresh) {
    testing_support::TempDir folder;
    ScriptedSource source;
    Watcher watcher(folder.path().string());
    Track first = song("Night Drive");
    // Eight polls with neither picture nor link use up the tries of this track.
    for (int poll = 1; poll <= 8; ++poll) {
        source.next = {first};
        (void)watcher.poll(source, poll);
    }
    first.artURL = "https://art.example/late.png";  // too late: the eight tries are used up
    source.next = {first};
    const auto late = watcher.poll(source, 9);
    EXPECT_FALSE(late) << "nothing new was taken, so nothing is printed";
    // Another title makes this a new track, so its link and picture are taken on its first poll,
    // although the watcher has already been polled nine times.
    Track second = song("Nightcall");
    second.artURL = "https://art.example/nightcall.png";
    second.artwork = pictureBytes();
    source.next = {second};
    const auto line = watcher.poll(source, 10);
    ASSERT_TRUE(line);
    const base::Dict o = object(*line);
    EXPECT_EQ(textAt(o, "artURL"), "https://art.example/nightcall.png");
    EXPECT_NE(textAt(o, "art"), "");
    // The first track never offered a picture, so the one file belongs to the second.
    EXPECT_EQ(filesIn(folder.path()), 1);
}

TEST(RunnerWatcher, AFailedArtworkWriteIsTriedAgainOnTheNextPoll) {
    testing_support::TempDir home;
    const auto folder = home / "art";  // missing at first: the writes fail
    ScriptedSource source;
    Track t = song("Night Drive");
    t.artwork = pictureBytes();
    source.next = {t};
    Watcher watcher(folder.string());
    const auto first = watcher.poll(source, 1);
    ASSERT_TRUE(first);
    EXPECT_EQ(textAt(object(*first), "art"), "");
    // The write fails again and the path stays empty, so the line is the same and nothing is
    // printed.
    EXPECT_FALSE(watcher.poll(source, 2));
    // With the folder there, the third poll, still within the eight tries, can write. The path
    // then changes from empty to a file name, and that change brings a new line.
    std::filesystem::create_directory(folder);
    const auto third = watcher.poll(source, 3);
    ASSERT_TRUE(third);
    EXPECT_EQ(std::filesystem::path(textAt(object(*third), "art")).parent_path(), folder);
    EXPECT_EQ(filesIn(folder), 1);
}

TEST(RunnerAsk, TheOneShotReadKeepsExactTimesAndATitleOnlyTrackHasNoTimesAndNoBundle) {
    testing_support::TempDir folder;
    ScriptedSource source;
    Track timed = song("Night Drive");
    timed.rate = 1;
    timed.elapsed = 30.07;
    timed.timestamp = 1000;
    timed.duration = 241.26;
    source.next = {timed};
    // The reading has its own time stamp, so the start is 1000 - 30.07 = 969.93 and the 2000
    // passed as the present time does not enter into it.
    const base::Dict o = object(askLine(source, folder.path().string(), 2000));
    EXPECT_NEAR(*numberAt(o, "t0"), 969.93, 1e-9) << "not rounded";
    EXPECT_EQ(numberAt(o, "dur"), 241.26);
    EXPECT_FALSE(o.contains("app")) << "the one-shot read names no player application";

    source.next = {Track{.title = "Only a title"}};
    const base::Dict bare = object(askLine(source, folder.path().string(), 2000));
    EXPECT_EQ(textAt(bare, "title"), "Only a title");
    // Missing texts are printed as empty strings, while missing numbers and artwork leave their
    // keys out, as the loop below checks.
    EXPECT_EQ(textAt(bare, "artist"), "");
    EXPECT_EQ(textAt(bare, "bundle"), "");
    for (const char* key : {"rate", "t0", "pos", "dur", "playing", "art"})
        EXPECT_FALSE(bare.contains(key)) << key;
}

TEST(RunnerAsk, ArtworkIsWrittenOnlyForATrackWithATitle) {
    testing_support::TempDir folder;
    ScriptedSource source;
    Track untitled;
    untitled.artwork = pictureBytes();
    source.next = {untitled};
    EXPECT_FALSE(object(askLine(source, folder.path().string(), 1)).contains("art"));
    EXPECT_EQ(filesIn(folder.path()), 0);
    Track titled = song("Night Drive");
    titled.artwork = pictureBytes();
    source.next = {titled};
    // The time 1.5 s appears in the file name as 1500, in milliseconds. The prefix also differs
    // from the one the watcher gives its files.
    const std::string art = textAt(object(askLine(source, folder.path().string(), 1.5)), "art");
    EXPECT_TRUE(std::filesystem::path(art).filename().string().starts_with("tessaline-peek-art-1500"))
        << art;
}

}  // namespace
}  // namespace runner
