// Every picture kind the wallpaper store lists reaches the readers on the simulated desktop: the
// MacBook's own picture written as TIFF, WebP, GIF, BMP and as a JPEG stored turned a quarter
// round with an EXIF orientation, each named by the store, gives the wallpaper monitor the
// palette and the menu-text measurement the strip that the PNG gives.
#include <gtest/gtest.h>

#include <functional>

#include "main/sensing/MenuTextGuess.h"
#include "main/sensing/WallpaperMonitor.h"
#include "main/sensing/WallpaperStore.h"
#include "platform/base/Files.h"
#include "platform/base/RunLoop.h"
#include "platform/desk/Screen.h"
#include "platform/gfx/ImageIO.h"
#include "tests/main/sensing/SensingFixture.h"
#include "tests/platform/gfx/GfxTestSupport.h"

namespace tessaline::testing {
namespace {

using PictureBytes = std::vector<std::uint8_t>;

// The picture stored turned a quarter anticlockwise, with the orientation that turns it a
// quarter clockwise to show it.
base::Result<PictureBytes> quarterTurnedJpeg(const gfx::Image& upright) {
    // Width and height swap because of the quarter turn: an upright picture of 3 × 2 is stored as
    // 2 × 3.
    const int w = upright.height(), h = upright.width();  // stored
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Stored rows run through the upright columns from right to left. For an upright 3 × 2
            // picture h is 3, so stored (0, 0) takes upright (2, 0), the top right corner, and
            // stored (0, 2) takes upright (0, 0). That is a quarter turn anticlockwise.
            const gfx::PixelRGBA8 p = upright.pixel(h - 1 - y, x);
            std::uint8_t* out = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            out[0] = p.r;
            out[1] = p.g;
            out[2] = p.b;
            out[3] = 255;
        }
    }
    auto stored = gfx::Image::fromRGBA(w, h, rgba.data(), w * 4, gfx::AlphaMode::Ignored);
    auto jpeg = gfx::encodeJPEG(*stored, 92);
    if (!jpeg) return jpeg;
    // EXIF orientation 6 asks the viewer to turn the picture a quarter clockwise, which undoes the
    // turn above. A reader that ignored it would see the sky at the side, and the strip would no
    // longer match the reference.
    return gfx_test::withSegment(*jpeg, gfx_test::exifSegment(6, true));
}

struct WallpaperKind {
    const char* name;
    const char* file;
    std::function<base::Result<PictureBytes>(const gfx::Image&)> encode;
};

// What the readers made of the picture the store names now.
struct WallpaperReading {
    // Each field stays empty if its reader delivers nothing, so the test can tell a missing result
    // from a wrong one.
    std::optional<std::vector<RGB>> colors;
    std::optional<std::string> name;
    std::optional<MenuTextGuess::Strip> strip;
};

class WallpaperKindsTest : public SensingTest {
  protected:
    void SetUp() override {
        SensingTest::SetUp();
        MenuTextGuess::resetForTesting();
    }
    void TearDown() override {
        MenuTextGuess::resetForTesting();
        SensingTest::TearDown();
    }
    // Runs both readers on the store as it stands, one after the other. The monitor lives in an
    // inner block because its callback holds a reference to the local reading; it is gone before
    // the strip is measured. The first drain lets the delivery arrive, the second lets the
    // measurement finish before strip() is asked.
    static WallpaperReading read() {
        WallpaperReading reading;
        {
            WallpaperMonitor monitor;
            monitor.onUpdate = [&](auto colors, gfx::ImageRef, auto name, bool) {
                reading.colors = std::move(colors);
                reading.name = std::move(name);
            };
            monitor.setActive(true);
            base::RunLoop::main().drain();
        }
        // Drops the strip of the previous picture, so that a reading can't pass on an old
        // measurement.
        MenuTextGuess::resetForTesting();
        const auto screen = desk::mainScreen();
        EXPECT_TRUE(screen);
        if (!screen) return reading;
        MenuTextGuess::wallpaperLuma(*screen, 0.3, desk::statusBarThickness(), nullptr);
        base::RunLoop::main().drain();
        reading.strip = MenuTextGuess::strip();
        return reading;
    }
};

// Sums the differences of the three channels. Gaps of 0.1, 0.05 and 0.04 give 0.19, just inside
// the 0.2 that the test allows for lossy or reduced-colour formats.
double colourGap(const RGB& a, const RGB& b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// The scenario's PNG is read first as the reference, before any store written here names another
// file. Each kind is then encoded from the same decoded pixels, so differences come from the
// format and its decoder.
TEST_F(WallpaperKindsTest, EachPictureKindGivesAPaletteAndAMenuTextStrip) {
    auto& d = load("macbook-notch.json");
    const std::filesystem::path png = d.wallpaperPath(0);
    const WallpaperReading reference = read();
    ASSERT_TRUE(reference.colors && reference.strip);
    ASSERT_EQ(reference.strip->luma.size(), 32u);
    ASSERT_NE(reference.strip->why.find("Dunes.png"), std::string::npos);
    auto upright = gfx::readImage(png);
    ASSERT_TRUE(upright) << upright.error();

    const WallpaperKind kinds[] = {
        {"a TIFF", "Dunes.tif", gfx::encodeTIFF},
        {"a WebP", "Dunes.webp", gfx::encodeWebP},
        {"a GIF", "Dunes.gif", gfx::encodeGIF},
        {"a BMP", "Dunes.bmp", gfx::encodeBMP},
        {"a JPEG stored turned, with its EXIF orientation", "Dunes.jpg", quarterTurnedJpeg},
    };
    double date = 100;
    for (const WallpaperKind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        auto bytes = kind.encode(**upright);
        ASSERT_TRUE(bytes) << bytes.error();
        const auto file = png.parent_path() / kind.file;
        ASSERT_TRUE(base::files::writeAtomically(
            file, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size())));
        // The store is replaced each time and holds a single setting, dated 101 for the TIFF up to
        // 105 for the JPEG.
        writeWallpaperStore(base::Dict{{"Desktop", wallpaperSetting(file.string(), ++date)}});

        const WallpaperReading reading = read();
        // The name drops the extension, so it is the same for each kind and can't show which file
        // was read; the strip's reason below does that.
        EXPECT_EQ(reading.name, "Dunes");
        ASSERT_TRUE(reading.colors);
        // Equal sizes are required before the loop, which indexes both palettes with the same i.
        ASSERT_EQ(reading.colors->size(), reference.colors->size());
        for (std::size_t i = 0; i < reading.colors->size(); ++i)
            EXPECT_LT(colourGap((*reading.colors)[i], (*reference.colors)[i]), 0.2) << i;
        ASSERT_TRUE(reading.strip);
        // Proves that the strip was measured from the file just written: the reason starts with
        // the setting's provider, "image", and the full file name.
        EXPECT_TRUE(reading.strip->why.starts_with(std::string("image: ") + kind.file))
            << reading.strip->why;
        ASSERT_EQ(reading.strip->luma.size(), 32u);
        for (std::size_t i = 0; i < 32; ++i)
            EXPECT_NEAR(reading.strip->luma[i], reference.strip->luma[i], 0.04) << "column " << i;
    }
}

}  // namespace
}  // namespace tessaline::testing
