// FFmpeg is opened when a video is first written or read, not when the process starts: a fresh
// process (the test re-runs itself in one) has none of its libraries mapped until then, and
// the first video round-trips as usual.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/media/Video.h"
#include "tests/platform/media/VideoFixture.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace testing_support;

TEST(VideoLoadingTest, FFmpegComesIntoTheProcessWithItsFirstVideoNotAtItsStart) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempDir dir;
    // The exit code's bits: 1 FFmpeg was there at the start, 2 the video was not written, 4
    // FFmpeg was not there after writing it, 8 its frame at 1.5 s is not the second's green.
    EXPECT_EXIT(
        {
            int faults = libraryMapped("libavformat.so") ? 1 : 0;
            if (!colourSeconds(dir / "first.mp4", 2)) faults |= 2;
            if (!libraryMapped("libavformat.so") || !libraryMapped("libswscale.so")) faults |= 4;
            const auto frame = media::frameAt(dir / "first.mp4", 1.5, {.width = 64, .height = 48});
            if (!frame || colourDistance((*frame)->color(32, 24), secondColours()[1]) >= 0.15)
                faults |= 8;
            std::exit(faults);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
