// The fixture of the toy tests: the manual clock, a fresh run log, a resource folder of the
// test's own where toy folders are written (a manifest and strips of a few pixels), and the
// process-wide toy caches and switches back at their defaults (motion not calm).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "main/model/BarGeometry.h"
#include "main/pet/PetToy.h"
#include "platform/gfx/Image.h"
#include "tests/support/TestSupport.h"

namespace tessaline::testing {

class ToyTest : public testing_support::ManualTimeTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path toyDir(const std::string& kind) const {
        return home() / "Resources" / "Pets" / "toys" / kind;
    }
    // Writes Pets/toys/<kind>/manifest.json and the named pictures.
    void writeToy(const std::string& kind, const std::string& manifest,
                  const std::map<std::string, gfx::ImageRef>& files = {}) const;
    // A strip of `frames` frames of w × h pixels, opaque white.
    static gfx::ImageRef strip(int frames, int w, int h);
    // A plain toy of the kind: a 16-frame strip of 30 × 30 pixels, record "roll", radius 4.
    PetToy::Ref plainToy(PetToy::Kind kind, double x = 100, double k = 1);
    std::vector<std::string> logLines() const;
    int logCount(const std::string& line) const;

    // Steps the toy by dt until `seconds` have passed.
    static void run(PetToy& toy, double seconds, const std::vector<BarGeometry::Range>& zones,
                    double dt = 1.0 / 60);

  private:
    std::filesystem::path savedResources_;
};

}  // namespace tessaline::testing
