// Video stills: the frame shown at a time (not its neighbour), fitted within the box and turned
// as the track asks; broken or too short videos are errors, never crashes; the generator
// decodes off the main thread and answers on it.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/base/RunLoop.h"
#include "platform/gfx/BitmapContext.h"
#include "platform/gfx/ImageIO.h"
#include "tests/platform/media/VideoFixture.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace testing_support;
// The test videos of 64 × 48 fit within this box and keep their size, while a 960 × 540 one is
// halved to 480 × 270.
constexpr media::MaxSize kBox{.width = 480, .height = 480};

// With one colour a second, the expected index is the whole part of the time: 2.95 s expects
// colour 2, blue.
struct TimeCase {
    double seconds;
    std::size_t colour;  // index into secondColours()
};

TEST(VideoTest, TheFrameAtATimeHasTheColourShownThen) {
    TempDir dir;
    ASSERT_TRUE(colourSeconds(dir / "colours.mp4", 4));
    // At 10 frames a second, 2.95 s falls within frame 29, the last blue one, and 3.0 s is where
    // frame 30, the first yellow one, begins. A lookup that took the nearest or next frame could
    // show yellow too early. 3.95 s falls within frame 39, the last of the video, which must be
    // found although no frame follows it.
    const std::vector<TimeCase> cases = {
        {0.0, 0}, {1.5, 1}, {2.95, 2}, {3.0, 3}, {3.95, 3},
    };
    std::vector<gfx::ImageRef> shown;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        auto frame = media::frameAt(dir / "colours.mp4", c.seconds, kBox);
        ASSERT_TRUE(frame) << frame.error();
        EXPECT_EQ((*frame)->width(), 64);  // never enlarged
        EXPECT_EQ((*frame)->height(), 48);
        // The centre pixel may differ a little after encoding and decoding. The limit of 0.15
        // still tells the colours apart, as the closest two, red and yellow, lie 0.8 from each
        // other.
        EXPECT_LT(colourDistance((*frame)->color(32, 24), secondColours()[c.colour]), 0.15);
        shown.push_back(*frame);
    }
    // The sheet: the five frames side by side.
    auto sheet = gfx::BitmapContext::makePixels(64 * 5, 48);
    for (std::size_t i = 0; i < shown.size(); ++i)
        sheet->drawImage(*shown[i], {64.0 * static_cast<double>(i), 0, 64, 48});
    ASSERT_TRUE(
        gfx::writePNG(*sheet->makeImage(), shotsDir("media") / "frames-0-1.5-2.95-3-3.95.png"));
}

TEST(VideoTest, FramesAreFittedWithinTheBoxKeepingTheirShapeAndTurnedAsTheTrackSays) {
    TempDir dir;
    // The box applies to the picture as turned: 960 × 540 turned by 90 degrees is 540 × 960, and
    // halving it gives 270 × 480. 480 × 640 shrinks by 0.75 to 360 × 480, and 64 × 48 turned by
    // 270 only swaps its sides.
    const std::vector<TurnedVideo> cases = {
        {960, 540, 0, 480, 270},  {480, 640, 0, 360, 480},   {320, 240, 0, 320, 240},
        {960, 540, 90, 270, 480}, {960, 540, 180, 480, 270}, {64, 48, 270, 48, 64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " turned " +
                     std::to_string(c.rotation));
        // Width and rotation are enough to keep these six files apart. The height is not in the
        // name, so a new case that shares both would write over an earlier file.
        const auto file =
            dir / ("v" + std::to_string(c.width) + "-" + std::to_string(c.rotation) + ".mp4");
        // Two equal frames at one a second make two seconds of video, so 0.5 s lies inside the
        // first.
        ASSERT_TRUE(media::writeVideo(file, {halves(c.width, c.height), halves(c.width, c.height)},
                                      1, c.rotation));
        auto frame = media::frameAt(file, 0.5, kBox);
        ASSERT_TRUE(frame) << frame.error();
        const gfx::Image& f = **frame;
        ASSERT_EQ(f.width(), c.shownWidth);
        ASSERT_EQ(f.height(), c.shownHeight);
        // The sides are sampled an eighth in from the edges, away from the seam in the middle. For
        // the 270 × 480 still turned by 90 degrees, red is read at (135, 60) and blue at (135,
        // 420).
        const auto [red, blue] = redAndBlueSides(f, c.rotation);
        EXPECT_LT(colourDistance(red, secondColours()[0]), 0.15);
        EXPECT_LT(colourDistance(blue, secondColours()[2]), 0.15);
        if (c.rotation == 90) {
            ASSERT_TRUE(gfx::writePNG(f, shotsDir("media") / "halves-turned-90.png"));
        }
    }
}

TEST(VideoTest, BrokenEmptyOrTooShortVideosAreErrors) {
    TempDir dir;
    ASSERT_TRUE(colourSeconds(dir / "two.mp4", 2));
    ASSERT_TRUE(colourSeconds(dir / "four.mp4", 4));
    // Opening the stream creates the file, and nothing is written to it, so it is zero bytes long.
    std::ofstream(dir / "empty.mp4").flush();
    // The names of MOV boxes stand here as plain text after filler, so finding the words alone
    // must not make the file count as a video.
    std::ofstream(dir / "noise.mov") << std::string(4096, '\x5a') << "moov mdat ftyp";
    std::filesystem::copy_file(dir / "four.mp4", dir / "cut.mp4");
    std::filesystem::resize_file(dir / "cut.mp4", std::filesystem::file_size(dir / "four.mp4") / 2);
    for (const char* name : {"two.mp4", "empty.mp4", "noise.mov", "cut.mp4", "missing.mp4"}) {
        SCOPED_TRACE(name);
        // two.mp4 is a whole video, but it ends at 2 s, so asking for 3.0 s must fail too.
        // missing.mp4 is never created.
        auto frame = media::frameAt(dir / name, 3.0, kBox);
        EXPECT_FALSE(frame);
        EXPECT_FALSE(frame.error().empty());
    }
    // The same time in the uncut four-second video decodes, which shows that the failures above
    // come from the files and not from the time asked for.
    EXPECT_TRUE(media::frameAt(dir / "four.mp4", 3.0, kBox));
}

struct LimitCase {
    const char* what;
    // Limits that a case does not name keep the defaults of media::DecodeLimits.
    media::DecodeLimits limits;
    const char* error;  // words the error holds; none: the still decodes
};

TEST(VideoTest, StillsBeyondTheDecodeLimitsAreRefused) {
    TempDir dir;
    // 64 × 48, a key frame every second: the still at 3.5 s takes six frames from 3 s.
    ASSERT_TRUE(colourSeconds(dir / "colours.mp4", 4));
    constexpr std::int64_t kFrame = 64 * 48;
    // The six frames needed are 30 to 35. Three packets cannot hold them, and 3 * kFrame is 9216
    // pixels where they need 18432; 8 * kFrame, 24576, is enough.
    const std::vector<LimitCase> cases = {
        {"a picture of one pixel more than allowed",
         {.maxPixels = kFrame - 1},
         "more than allowed"},
        {"a picture one pixel wider than allowed", {.maxSide = 63}, "more than allowed"},
        {"a picture just within the limits", {.maxSide = 64, .maxPixels = kFrame}, nullptr},
        {"more packets to read than allowed", {.maxPackets = 3}, "too much to decode"},
        {"more pixels to decode than allowed",
         {.maxDecodedPixels = 3 * kFrame},
         "too much to decode"},
        {"just enough packets and pixels",
         {.maxPackets = 12, .maxDecodedPixels = 8 * kFrame},
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> rgba;
        auto still = media::frameInto(
            dir / "colours.mp4", 3.5, kBox,
            [&rgba](int w, int h) {
                // Four bytes a pixel, so 12288 for this still. The vector lives outside the
                // callback because the span returned only points into it and is written to
                // afterwards.
                rgba.resize(static_cast<std::size_t>(w) * h * 4);
                return std::span<std::uint8_t>(rgba);
            },
            c.limits);
        if (c.error) {
            ASSERT_FALSE(still);
            EXPECT_NE(still.error().find(c.error), std::string::npos) << still.error();
            EXPECT_TRUE(rgba.empty());  // refused before any room was asked for
            continue;
        }
        ASSERT_TRUE(still) << still.error();
        auto image = gfx::Image::fromRGBA(still->width, still->height, rgba.data(),
                                          still->width * 4, gfx::AlphaMode::Ignored);
        EXPECT_LT(colourDistance(image->color(32, 24), secondColours()[3]), 0.15);
    }
}

TEST(VideoTest, TheGeneratorDecodesOffTheMainThreadAndAnswersOnIt) {
    TempDir dir;
    ASSERT_TRUE(colourSeconds(dir / "colours.mp4", 4));
    base::RunLoop::main().reset();
    // The outer optional tells "no answer yet" from an answer that is an error. The callback
    // writes to these locals by reference, so they must outlive it.
    std::optional<base::Result<gfx::ImageRef>> answer;
    bool onMainThread = false;
    media::generateFrame(dir / "colours.mp4", 3.0, kBox, [&](base::Result<gfx::ImageRef> frame) {
        onMainThread = base::RunLoop::main().isMainThread();
        answer = std::move(frame);
    });
    EXPECT_FALSE(answer);  // not decoded in the call
    // The answer can arrive only while the main loop runs. This must be an ASSERT, since the lines
    // below open the optional.
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return answer.has_value(); }, 20));
    EXPECT_TRUE(onMainThread);
    ASSERT_TRUE(*answer) << answer->error();
    EXPECT_LT(colourDistance((**answer)->color(32, 24), secondColours()[3]), 0.15);
}

}  // namespace
