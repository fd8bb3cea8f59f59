// The fixture of the decoration tests: manual time, a fresh run log, an empty pack cache and a
// bundle whose resources folder is a temporary folder where each test writes the tiny packs it
// needs. Builders a test registers are removed again afterwards.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "main/decor/DecorBuild.h"
#include "main/decor/DecorFX.h"
#include "main/model/BarDecor.h"
#include "platform/gfx/BitmapContext.h"
#include "platform/gfx/Image.h"
#include "tests/support/TestSupport.h"

namespace tessaline::testing {

class DecorTest : public testing_support::ManualTimeTest {
  public:
    // A strip of `frames` frames of w × h pixels each, painted frame by frame (y up, pixels).
    static gfx::ImageRef strip(int frames, int w, int h,
                               const std::function<void(gfx::BitmapContext&, int frame)>& paint);
    // A w × h picture, clear except for the opaque pixels listed (column, row from the top).
    static gfx::ImageRef pixels(int w, int h, const std::vector<std::pair<int, int>>& solid,
                                std::uint8_t alpha = 255);

  protected:
    void SetUp() override;
    void TearDown() override;

    // Writes Decor/<id>/manifest.json and the given PNG files; returns the pack folder.
    std::filesystem::path writePack(const std::string& id, const std::string& manifest,
                                    const std::map<std::string, gfx::ImageRef>& files = {});
    // Registered for the test only.
    void registerPackBuilder(const std::string& name, DecorBuild::Builder builder);
    void registerFxBuilder(BarDecor kind, DecorFX::Builder builder);

    std::vector<std::string> logLines() const;
    int logCount(const std::string& text) const;

    std::filesystem::path resources;

  private:
    std::unique_ptr<testing_support::TempDir> dir_;
    std::filesystem::path savedResources_;
    std::vector<std::string> packBuilders_;
    std::vector<BarDecor> fxBuilders_;
};

// A garland for the tests: a wire under the bar (round the notch when the facade asks for it)
// with bulbs from the pack's "bulb_" sprites, each blinking on its own period. Reads the
// manifest's "spacing_pt" and "blink" and honours DecorBuild::preview (half the bulbs).
void testGarland(const DecorPack& pack, layers::Layer& box, double W, double T, double k,
                 double scale, SeededRandom& rng, double now);
// The pack of testGarland: four coloured two-frame bulbs of 8 × 12 pt.
std::map<std::string, gfx::ImageRef> garlandSprites();
extern const char* const kGarlandManifest;

}  // namespace tessaline::testing
