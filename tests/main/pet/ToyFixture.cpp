/*
 * Points the process-wide resource path at a folder under the test's home, so toys are loaded from
 * the manifests and pictures a test writes there. A test therefore calls writeToy before it loads
 * a toy; plainToy does both. Log checks read the run log back from its file.
 */
#include "tests/main/pet/ToyFixture.h"

#include <algorithm>

#include "main/infra/Log.h"
#include "main/pet/PetToyArt.h"
#include "main/sensing/DevSim.h"
#include "platform/base/Bundle.h"
#include "platform/base/Files.h"
#include "platform/gfx/ImageIO.h"

namespace tessaline::testing {

void ToyTest::SetUp() {
    ManualTimeTest::SetUp();
    // Read before the path is replaced below, since TearDown puts this value back.
    savedResources_ = base::Bundle::main().resourcePath;
    std::filesystem::create_directories(home() / "Resources" / "Pets" / "toys");
    base::Bundle::main().resourcePath = home() / "Resources";
    Log::reloadForTesting();
    PetToy::resetForTesting();
    PetToyArt::resetForTesting();
    DevSim::resetForTesting();
    PetToy::devCalm = false;
    PetToy::forceThread = false;
}

void ToyTest::TearDown() {
    PetToy::resetForTesting();
    PetToyArt::resetForTesting();
    // Emptied here, whereas SetUp stores an explicit false for the test's duration.
    PetToy::devCalm.reset();
    PetToy::forceThread = false;
    base::Bundle::main().resourcePath = savedResources_;
    ManualTimeTest::TearDown();
}

void ToyTest::writeToy(const std::string& kind, const std::string& manifest,
                       const std::map<std::string, gfx::ImageRef>& files) const {
    const auto dir = toyDir(kind);
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(base::files::writeAtomically(dir / "manifest.json", manifest).ok());
    for (const auto& [name, image] : files) {
        // A name may hold subfolders, as "tangle/berry/plain/sit.png" does.
        std::filesystem::create_directories((dir / name).parent_path());
        ASSERT_TRUE(gfx::writePNG(*image, dir / name).ok()) << name;
    }
}

gfx::ImageRef ToyTest::strip(int frames, int w, int h) {
    // Frames lie side by side: 16 of 30 × 30 make a picture 480 × 30.
    return gfx::Image::filled(frames * w, h, gfx::Color::white());
}

PetToy::Ref ToyTest::plainToy(PetToy::Kind kind, double x, double k) {
    writeToy(std::string(rawValue(kind)),
             R"({"radius_pt": 4, "sprites": {"roll": {"file": "roll.png", "frames": 16,
                 "anchor_px": [15, 26], "center_px": [15, 14]}}})",
             {{"roll.png", strip(16, 30, 30)}});
    // Yarn gets a second manifest over the first, with its sprite under "roll_berry" instead of
    // "roll".
    if (kind == PetToy::Kind::yarn)
        writeToy("yarn",
                 R"({"sprites": {"roll_berry": {"file": "roll.png", "anchor_px": [15, 26]}}})",
                 {{"roll.png", strip(16, 30, 30)}});
    auto toy = PetToy::load(kind, k, x, 2, [] { return 0.9; });
    EXPECT_TRUE(toy.ok()) << toy.error();
    // A failed load is a non-fatal failure, so the caller gets null and runs on.
    return toy.ok() ? *toy : nullptr;
}

std::vector<std::string> ToyTest::logLines() const {
    const auto url = Log::url();
    return url ? testing_support::logMessages(*url) : std::vector<std::string>{};
}

int ToyTest::logCount(const std::string& line) const {
    const auto lines = logLines();
    // Counts whole messages that are equal, not ones that merely contain the text.
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

void ToyTest::run(PetToy& toy, double seconds, const std::vector<BarGeometry::Range>& zones,
                  double dt) {
    // The margin absorbs rounding: ten steps of 0.1 sum to just under 1 and would otherwise bring
    // an eleventh.
    for (double t = 0; t < seconds - 1e-9; t += dt) toy.update(dt, zones);
}

}  // namespace tessaline::testing
