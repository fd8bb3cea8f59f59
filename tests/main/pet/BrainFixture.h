// The fixture of the pet brain's tests: the simulated desktop under the manual clock (the
// brain's sensors read it) and a fresh run log; atlases made in memory from a manifest text
// (no strips: the brain only asks about clips); bars of given zones; scripted randomness; and
// a way to read the step queue as text.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "main/pet/PetBrain.h"
#include "tests/platform/desktop/DesktopFixture.h"

namespace tessaline::testing {

class BrainTest : public DesktopTest {
  public:
    // The clips most tests need: idle, walk, run, turn, the posture changes, land, shake,
    // dance, sleep, scruff, look_up, stretch_yawn, wave, meow, groom.
    static std::string catClips();
    // One clip of a table that fixtures turn into manifest members.
    struct ClipEntry {
        const char* name;
        const char* body;
    };
    // The clips of `table` as manifest members ("name": {...}, one a line), but those named in
    // `without`.
    static std::string clipMembers(std::span<const ClipEntry> table,
                                   const std::set<std::string>& without);
    // An atlas of frame 100 × 80 pixels with the given clips ({"name": {...}} members).
    static PetAtlas::Ref atlas(const std::string& clips);
    // A bar 1000 pt wide, 24 pt high, with the given free zones.
    static PetEnv bar(std::vector<BarGeometry::Range> zones);
    // Uniform draws that repeat the given values in order.
    static PetBrain::Random script(std::vector<double> values);

    // A brain of `kind` on a body of `atlas` with scale `s` (halfW = 30 × s).
    std::unique_ptr<PetBrain> make(PetKind kind, PetAtlas::Ref atlas, PetEnv env,
                                   double s = 0.4884, PetBrain::Random random = script({0.5}));
    // Runs n frames of dt.
    static void frames(PetBrain& brain, int n, double dt = 1.0 / 30);
    // Runs frames until the queued chain is over and the pet is back to its ordinary life
    // (mode ambient), at most `limit` seconds; `each` is called after every frame.
    static void runChain(PetBrain& brain, double limit = 60,
                         const std::function<void()>& each = {});
    // The current step (or "-") followed by the queued steps, as the developer log prints them.
    static std::vector<std::string> steps(const PetBrain& brain);
    static std::vector<std::string> queued(const PetBrain& brain);
    // The queued steps without the posture changes (sitting or lying down, standing up) that
    // the clips bring with them.
    static std::vector<std::string> plan(const PetBrain& brain);
    std::vector<std::string> logLines() const;

  protected:
    void SetUp() override;
    void TearDown() override;

  private:
    std::filesystem::path savedResources_;
};

}  // namespace tessaline::testing
