// The one-shot read's answer as the notch card takes it: whether the track plays, a title-only
// answer, the artist falling back to the album, an "error" answer, answers that are no track,
// and the artwork file taken even when no track results.
#include <gtest/gtest.h>

#include "main/notch/PeekNowPlaying.h"
#include "platform/base/Files.h"
#include "tests/main/notch/NotchFixture.h"

namespace tessaline::testing {
namespace {

// The fixture adds nothing of its own; the log counts, the private folder and the artwork files
// come from its base.
class PeekAnswerTest : public NotchTest {};

struct PlayingCase {
    const char* answer;
    bool playing;
    const char* because;
};

TEST_F(PeekAnswerTest, ATrackPlaysUnlessItsFlagSaysNoOrItsRateIsZero) {
    // The order is: a Boolean flag decides, otherwise a numeric rate other than 0 means playing,
    // otherwise the track plays. For "rate":0 with "playing":"yes" the flag is dropped and the
    // rate gives paused. For "rate":"0" both are missing, so the default of playing applies.
    const PlayingCase cases[] = {
        {R"({"title":"A","rate":0})", false, "a rate of 0 means paused"},
        {R"({"title":"A","rate":0,"pos":12.5})", false, "a paused track with its position"},
        {R"({"title":"A","rate":0,"playing":true})", true, "the service's own flag wins"},
        {R"({"title":"A","rate":1,"playing":false})", false, "the flag wins over a rate too"},
        {R"({"title":"A","rate":0.5})", true, "any other rate plays"},
        {R"({"title":"A","rate":-1})", true, "a negative rate is not 0"},
        {R"({"title":"A"})", true, "neither rate nor flag counts as playing"},
        {R"({"title":"A","rate":0,"playing":"yes"})", false, "a flag that is no Boolean is ignored"},
        {R"({"title":"A","rate":"0"})", true, "a rate that is no number counts as missing"},
    };
    for (const PlayingCase& c : cases) {
        const auto music = PeekNowPlaying::readAnswer(std::string(c.answer));
        // A missing track ends the test here, because the next line dereferences it.
        ASSERT_TRUE(music) << c.answer;
        EXPECT_EQ(music->playing, c.playing) << c.because << ": " << c.answer;
    }
}

TEST_F(PeekAnswerTest, ATitleOnlyAnswerIsAPlayingTrackWithNothingElse) {
    const auto music = PeekNowPlaying::readAnswer(std::string(R"({"title":"Night Drive"})"));
    ASSERT_TRUE(music);
    EXPECT_EQ(music->title, "Night Drive");
    // Missing texts become empty strings, while missing numbers and artwork stay empty optionals,
    // so a position of 0 can be told from no position.
    EXPECT_EQ(music->artist, "");
    EXPECT_TRUE(music->playing);
    EXPECT_FALSE(music->start);
    EXPECT_FALSE(music->pos);
    EXPECT_FALSE(music->duration);
    EXPECT_EQ(music->bundle, "");
    EXPECT_FALSE(music->art);
}

TEST_F(PeekAnswerTest, TimesAndThePlayerAreTakenWhenTheyHaveTheirTypes) {
    const auto music = PeekNowPlaying::readAnswer(std::string(
        R"({"title":"A","t0":1750000000.25,"pos":3.5,"dur":241.3,"bundle":"com.apple.Music"})"));
    ASSERT_TRUE(music);
    // Exact comparison works: 1750000000.25 and 3.5 have exact binary forms, and 241.3 is rounded
    // the same way in the JSON and in the literal.
    EXPECT_EQ(music->start, 1750000000.25);
    EXPECT_EQ(music->pos, 3.5);
    EXPECT_EQ(music->duration, 241.3);
    EXPECT_EQ(music->bundle, "com.apple.Music");
    // A field of the wrong type costs only that field. Text for t0, null for dur and a number for
    // bundle are each treated as absent, and the track survives.
    const auto odd = PeekNowPlaying::readAnswer(
        std::string(R"({"title":"A","t0":"soon","dur":null,"bundle":7})"));
    ASSERT_TRUE(odd);
    EXPECT_FALSE(odd->start);
    EXPECT_FALSE(odd->duration);
    EXPECT_EQ(odd->bundle, "");
}

struct ArtistCase {
    const char* answer;
    const char* artist;
};

TEST_F(PeekAnswerTest, AnEmptyOrMissingArtistGivesWayToTheAlbum) {
    // An empty artist counts the same as a missing one. When the album is empty too, the artist
    // stays empty and the title alone still makes a track.
    const ArtistCase cases[] = {
        {R"({"title":"A","artist":"Kavinsky","album":"Outrun"})", "Kavinsky"},
        {R"({"title":"A","artist":"","album":"Outrun"})", "Outrun"},
        {R"({"title":"A","album":"Outrun"})", "Outrun"},
        {R"({"title":"A","artist":"","album":""})", ""},
    };
    for (const ArtistCase& c : cases) {
        const auto music = PeekNowPlaying::readAnswer(std::string(c.answer));
        ASSERT_TRUE(music) << c.answer;
        EXPECT_EQ(music->artist, c.artist) << c.answer;
    }
}

TEST_F(PeekAnswerTest, AnErrorAnswerIsLoggedAndGivesNoTrackEvenWithATitle) {
    EXPECT_FALSE(PeekNowPlaying::readAnswer(
        std::string(R"({"error":"MRNowPlayingRequest is not available"})")));
    EXPECT_EQ(logCount("peek music: MRNowPlayingRequest is not available"), 1);
    // The error is looked at before the title is accepted, so this otherwise valid track is
    // dropped.
    EXPECT_FALSE(PeekNowPlaying::readAnswer(std::string(R"({"title":"A","error":"boom"})")));
    EXPECT_EQ(logCount("peek music: boom"), 1);
    // An "error" that is no text is no error.
    EXPECT_TRUE(PeekNowPlaying::readAnswer(std::string(R"({"title":"A","error":3})")));
    // Three answers were read but only two lines logged: the numeric error left no trace and its
    // track was kept.
    EXPECT_EQ(logCountStarting("peek music: "), 2);
}

TEST_F(PeekAnswerTest, NoAnswerAndAnswersThatAreNoObjectOrNoTitleAreNoTrack) {
    EXPECT_FALSE(PeekNowPlaying::readAnswer(std::nullopt));
    // The list moves from text that is no JSON, such as a command's "ok true", through arrays and
    // an empty object, to objects whose title is empty, of the wrong type or missing.
    for (const char* answer : {"", "ok true", "[]", R"(["title"])", "{}", R"({"title":""})",
                               R"({"title":7})", R"({"artist":"Kavinsky"})"}) {
        EXPECT_FALSE(PeekNowPlaying::readAnswer(std::string(answer))) << answer;
    }
    EXPECT_EQ(logCountStarting("peek music: "), 0) << "only an error answer is logged";
}

TEST_F(PeekAnswerTest, TheArtworkFileIsTakenAndDeletedEvenWhenNoTrackResults) {
    const std::string art = writeArtwork("tessaline-peek-art-1700000000000.img");
    // The raw strings leave a quote open on each side of the path, which is inserted unescaped.
    // That works as long as the path holds no quote or backslash.
    const auto music = PeekNowPlaying::readAnswer(
        R"({"title":"A","art":")" + art + R"("})");
    ASSERT_TRUE(music);
    ASSERT_TRUE(music->art);
    // The picture stays available through the track after its file has gone; 8 is the width that
    // writeArtwork gives it.
    EXPECT_EQ(music->art->width(), 8);
    EXPECT_FALSE(base::files::exists(art));

    // If the empty title were checked first, the early return would leave this file behind with
    // nobody to delete it.
    const std::string orphan = writeArtwork("tessaline-peek-art-1700000000001.img");
    EXPECT_FALSE(PeekNowPlaying::readAnswer(R"({"title":"","art":")" + orphan + R"("})"));
    EXPECT_FALSE(base::files::exists(orphan)) << "taken before the title is looked at";

    // The file is in the right folder under an artwork name, so it is taken like the others and
    // fails only at decoding. The track is still returned, without a picture.
    ASSERT_TRUE(base::files::writeAtomically(privateFolder() / "tessaline-peek-art-2.img",
                                             "not a picture"));
    const std::string broken = (privateFolder() / "tessaline-peek-art-2.img").string();
    const auto undecoded = PeekNowPlaying::readAnswer(R"({"title":"A","art":")" + broken + R"("})");
    ASSERT_TRUE(undecoded);
    EXPECT_FALSE(undecoded->art);
    EXPECT_FALSE(base::files::exists(broken)) << "deleted all the same";
}

}  // namespace
}  // namespace tessaline::testing
