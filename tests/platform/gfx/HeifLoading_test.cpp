// libheif is opened when an HEIF picture is first looked at or written, not when the process
// starts nor when other pictures are read: a fresh process (the test re-runs itself in one)
// reads a PNG and a file of no known kind without it, and then round-trips an HEIC file as
// usual.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/gfx/BitmapContext.h"
#include "platform/gfx/ImageIO.h"
#include "tests/platform/gfx/GfxTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(HeifLoadingTest, LibheifComesIntoTheProcessWithTheFirstHeifPictureOnly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    testing_support::TempDir dir;
    // The exit code's bits: 1 libheif was there at the start, 2 reading a PNG or an unknown file
    // went wrong or brought it in, 4 it was not there once HEIC writing was asked about, 8 the
    // HEIC file did not round-trip.
    EXPECT_EXIT(
        {
            int faults = testing_support::libraryMapped("libheif.so") ? 1 : 0;
            auto ctx = gfx::BitmapContext::makePixels(64, 48);
            ctx->paint(gfx::Color::rgba(0.9, 0.5, 0.1));
            const gfx::ImageRef picture = ctx->makeImage();
            std::ofstream(dir / "unknown.bin") << "twelve bytes or more of nothing in particular";
            if (!gfx::writePNG(*picture, dir / "still.png") ||
                !gfx::readImage(dir / "still.png") || gfx::readImage(dir / "unknown.bin") ||
                testing_support::libraryMapped("libheif.so"))
                faults |= 2;
            const bool encodes = gfx::canEncodeHEIC();
            if (!testing_support::libraryMapped("libheif.so")) faults |= 4;
            if (encodes) {
                const auto read = gfx::writeHEIC(*picture, dir / "still.heic")
                                      ? gfx::readImage(dir / "still.heic")
                                      : base::Result<gfx::ImageRef>(base::fail("not written"));
                if (!read || !gfx_test::near((*read)->pixel(32, 24), gfx_test::rgba(230, 128, 26), 10))
                    faults |= 8;
            }
            std::exit(faults);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
