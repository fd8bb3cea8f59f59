/*
 * Gives a test its own bundle resource folder, clears process-wide state before and after it, and
 * writes small atlases into that folder. SetUp saves the bundle's old resource path before
 * replacing it, and TearDown puts it back, so an override must call both. The writers use the same
 * folder that the bundle is pointed at, which is how code reading the bundle finds their files.
 * The strip and manifest builders only make values in memory; nothing reaches the disk until a
 * writer is called.
 */
#include "tests/main/stage/StageFixture.h"

#include "main/infra/Log.h"
#include "main/stage/PetAtlas.h"
#include "main/stage/PetHooks.h"
#include "main/stage/PetSprite.h"
#include "platform/base/Bundle.h"
#include "platform/base/Files.h"
#include "platform/gfx/ImageIO.h"

namespace tessaline::testing {

void StageTest::SetUp() {
    DesktopTest::SetUp();
    install(desktop::Scenario{});
    savedResources_ = base::Bundle::main().resourcePath;
    std::filesystem::create_directories(resources() / "Pets");
    base::Bundle::main().resourcePath = resources();
    Log::reloadForTesting();
    PetAtlas::all().clear();
    PetSprite::resetForTesting();
    PetHooks::shared() = PetHooks{};
}

void StageTest::TearDown() {
    PetAtlas::all().clear();
    PetSprite::resetForTesting();
    PetHooks::shared() = PetHooks{};
    base::Bundle::main().resourcePath = savedResources_;
    DesktopTest::TearDown();
}

void StageTest::writeManifest(const std::string& atlas, const std::string& json) const {
    const auto folder = resources() / "Pets" / atlas;
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(base::files::writeAtomically(folder / "manifest.json", json).ok());
}

void StageTest::writeStrip(const std::string& atlas, const std::string& folder,
                           const std::string& clip, const gfx::Image& image) const {
    const auto dir = resources() / "Pets" / atlas / folder;
    std::filesystem::create_directories(dir);
    auto written = gfx::writePNG(image, dir / (clip + ".png"));
    ASSERT_TRUE(written.ok()) << written.error();
}

gfx::ImageRef StageTest::strip(int frames, int width, int height,
                               const std::vector<std::array<int, 3>>& opaque) {
    const int w = frames * width;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w * height * 4), 0);
    for (const auto& [frame, x, y] : opaque) {
        // Pixels run row by row across the whole strip, four bytes each. With two frames of 10 ×
        // 8, the place (1, 5, 5) is pixel 5 * 20 + 10 + 5 = 115, so byte 460.
        const auto at = static_cast<std::size_t>((y * w + frame * width + x) * 4);
        rgba[at] = rgba[at + 1] = rgba[at + 2] = rgba[at + 3] = 255;
    }
    return gfx::Image::fromRGBA(w, height, rgba.data(), w * 4, gfx::AlphaMode::Straight);
}

std::string StageTest::manifest(const std::string& clips, const std::string& extra) {
    return R"({"frame": [100, 80], "anchor": [50, 60], "pxPerBar": 40, "clips": {)" + clips +
           "}" + extra + "}";
}

std::vector<std::string> StageTest::logLines() const {
    auto url = Log::url();
    return url ? testing_support::logMessages(*url) : std::vector<std::string>{};
}

}  // namespace tessaline::testing
