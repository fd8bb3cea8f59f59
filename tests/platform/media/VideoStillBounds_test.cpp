// Stills written into a buffer of exactly their size, which ends where a page without access
// begins: the pictures whose rows the scaler once overran (its vector code writes whole blocks)
// decode to their frame, and a write past the end would fault even without the sanitizers.
// The videos are the kept hostile ones and ones of the same sizes that the tests write.
#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "platform/media/Video.h"
#include "tests/platform/media/VideoFixture.h"
#include "tests/support/GuardedRoom.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace testing_support;
using hostile::GuardedRoom;

constexpr media::MaxSize kStillBox{.width = 480, .height = 480};

// The still of `file` at `seconds`, decoded into guarded room of exactly its size.
base::Result<gfx::ImageRef> guardedStill(const std::filesystem::path& file, double seconds) {
    std::optional<GuardedRoom> room;
    auto size = media::frameInto(file, seconds, kStillBox, [&room](int width, int height) {
        room.emplace(static_cast<std::size_t>(width) * height * 4);
        return room->bytes();
    });
    if (!size) return base::fail(size.error());
    if (room->bytes().size() != static_cast<std::size_t>(size->width) * size->height * 4)
        return base::fail("the still's size differs from the room it asked for");
    auto image = gfx::Image::fromRGBA(size->width, size->height, room->bytes().data(),
                                      size->width * 4, gfx::AlphaMode::Straight);
    if (!image) return base::fail("an empty still");
    return image;
}

// Whether two stills hold the same pixels.
bool samePixels(const gfx::Image& a, const gfx::Image& b) {
    return a.width() == b.width() && a.height() == b.height() && a.rgbaBytes() == b.rgbaBytes();
}

TEST(VideoStillBoundsTest, AWriteJustPastTheRoomFaults) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    GuardedRoom room(8 * 24 * 4);
    const std::span<std::uint8_t> bytes = room.bytes();
    ASSERT_EQ(bytes.size(), 8u * 24 * 4);
    bytes.front() = 1;
    bytes.back() = 1;  // the room itself is writable to its last byte
    EXPECT_DEATH(
        {
            volatile std::uint8_t* past = bytes.data() + bytes.size();
            *past = 1;
        },
        "");
}

struct KeptVideo {
    const char* file;
    int width, height;
    double seconds;
    std::optional<int> grey;  // the level every pixel shows, when the picture is one grey
};

TEST(VideoStillBoundsTest, TheKeptVideosThatOverranTheScalerDecodeToTheirFrame) {
    const auto folder = sourceDir() / "tests/fixtures/hostile/video";
    // The 40 × 30 and 330 × 200 videos show one grey a second, lighter each second; the 8 × 24
    // one a moving pattern of colours.
    const std::vector<KeptVideo> videos = {
        {"valid-40x30.mp4", 40, 30, 0.0, 0x3c},     {"valid-40x30.mp4", 40, 30, 1.0, 0x59},
        {"valid-40x30.mp4", 40, 30, 3.0, 0x96},     {"valid-330x200.mp4", 330, 200, 0.0, 0x3c},
        {"valid-330x200.mp4", 330, 200, 3.0, 0x96}, {"valid-8x24.mp4", 8, 24, 0.0, {}},
        {"valid-8x24.mp4", 8, 24, 0.5, {}},
    };
    std::optional<gfx::ImageRef> patternAtStart;
    for (const auto& v : videos) {
        SCOPED_TRACE(std::string(v.file) + " at " + std::to_string(v.seconds) + " s");
        auto still = guardedStill(folder / v.file, v.seconds);
        ASSERT_TRUE(still) << still.error();
        const gfx::Image& s = **still;
        ASSERT_EQ(s.width(), v.width);
        ASSERT_EQ(s.height(), v.height);
        auto same = media::frameAt(folder / v.file, v.seconds, kStillBox);
        ASSERT_TRUE(same) << same.error();
        EXPECT_TRUE(samePixels(s, **same));  // the same still, whoever holds its pixels
        std::set<std::uint32_t> colours;
        for (int y = 0; y < s.height(); ++y) {
            for (int x = 0; x < s.width(); ++x) {
                const gfx::PixelRGBA8 p = s.pixel(x, y);
                ASSERT_EQ(p.a, 255);
                colours.insert(p.r << 16 | p.g << 8 | p.b);
                if (v.grey) {
                    ASSERT_NEAR(p.r, *v.grey, 3) << x << ", " << y;
                    ASSERT_NEAR(p.g, *v.grey, 3) << x << ", " << y;
                    ASSERT_NEAR(p.b, *v.grey, 3) << x << ", " << y;
                }
            }
        }
        if (v.grey) continue;
        EXPECT_GT(colours.size(), 100u);  // a pattern, nearly every pixel its own colour
        if (!patternAtStart)
            patternAtStart = *still;
        else
            EXPECT_FALSE(samePixels(**patternAtStart, s));  // the pattern moved
    }
}

TEST(VideoStillBoundsTest, VideosOfEverySizeWeWriteDecodeToTheirFrameWithinTheirRoom) {
    TempDir dir;
    // The sizes whose rows once overran, two that never did, one shrunk into the box, and
    // turned ones (whose rows are copied pixel by pixel).
    const std::vector<TurnedVideo> videos = {
        {8, 8, 0, 8, 8},     {8, 24, 0, 8, 24},         {24, 24, 0, 24, 24},
        {40, 30, 0, 40, 30}, {120, 90, 0, 120, 90},     {330, 200, 0, 330, 200},
        {64, 48, 0, 64, 48}, {100, 60, 0, 100, 60},     {640, 360, 0, 480, 270},
        {8, 24, 90, 24, 8},  {330, 200, 270, 200, 330}, {120, 90, 180, 120, 90},
    };
    for (const auto& v : videos) {
        const std::string name = std::to_string(v.width) + "x" + std::to_string(v.height) + "-" +
                                 std::to_string(v.rotation);
        SCOPED_TRACE(name);
        const auto file = dir / (name + ".mp4");
        const gfx::ImageRef picture = halves(v.width, v.height);
        ASSERT_TRUE(media::writeVideo(file, {picture, picture, picture}, 10, v.rotation));
        auto still = guardedStill(file, 0.15);
        ASSERT_TRUE(still) << still.error();
        const gfx::Image& s = **still;
        ASSERT_EQ(s.width(), v.shownWidth);
        ASSERT_EQ(s.height(), v.shownHeight);
        const auto [red, blue] = redAndBlueSides(s, v.rotation);
        EXPECT_LT(colourDistance(red, secondColours()[0]), 0.2);
        EXPECT_LT(colourDistance(blue, secondColours()[2]), 0.2);
    }
}

}  // namespace
