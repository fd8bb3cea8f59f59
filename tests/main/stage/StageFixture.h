// The fixture of the stage tests: the simulated desktop under the manual clock, a fresh run log,
// and a resource folder of the test's own in which it writes tiny synthetic atlases (a manifest
// and strips of a few pixels per frame). The process-wide caches of atlases, sprites and hooks
// start empty in every test.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/gfx/Image.h"
#include "tests/platform/desktop/DesktopFixture.h"

namespace tessaline::testing {

class StageTest : public DesktopTest {
  public:
    // A strip of `frames` frames of width × height pixels, clear but for opaque white pixels
    // at the given (frame, x within the frame, y) places.
    static gfx::ImageRef strip(int frames, int width, int height,
                               const std::vector<std::array<int, 3>>& opaque = {});
    // A manifest with the given clips ({"name": {...}} members, JSON text), frame 100 × 80,
    // anchor (50, 60), 40 sprite pixels per bar.
    static std::string manifest(const std::string& clips, const std::string& extra = "");


  protected:
    void SetUp() override;
    void TearDown() override;

    // The bundle's resource folder of this test.
    std::filesystem::path resources() const { return home() / "Resources"; }
    // Writes Pets/<atlas>/manifest.json.
    void writeManifest(const std::string& atlas, const std::string& json) const;
    // Writes Pets/<atlas>/<folder>/<clip>.png, folder being "plain", "hat", "<skin>/plain" ...
    void writeStrip(const std::string& atlas, const std::string& folder, const std::string& clip,
                    const gfx::Image& strip) const;
    std::vector<std::string> logLines() const;

  private:
    std::filesystem::path savedResources_;
};

}  // namespace tessaline::testing
