// What the letters games' tests share: a brain on the bar 0 … 1000 whose body has the clips of
// the games, a real banner laid out in the build's fonts over 300 … 700 (its ignition off and
// its letters' falls fixed, so the letters are at rest and move the same way every run), and
// frames that run the brain and the manual clock together.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "main/banner/BannerLayer.h"
#include "tests/main/pet/BrainFixture.h"

namespace tessaline::testing {

class LetterTest : public BrainTest {
  public:
    // catClips() with the letters games' clips (sit, swat, blink, sniff, sneeze, staff_tap,
    // laugh, quack, tiptoe, giggle, loaf, hop ...).
    static std::string letterClips();

  protected:
    void SetUp() override;
    void TearDown() override;

    // A brain of `kind` (tk 1, half width 14.65) at x with `banner` as its letters' banner.
    std::unique_ptr<PetBrain> pet(PetKind kind, double x,
                                  const std::shared_ptr<BannerLayer>& banner,
                                  const std::string& clips = letterClips());
    // `text` laid out in the zone 300 … 700 of a bar 24 pt high.
    std::shared_ptr<BannerLayer> banner(const std::string& text);
    // Runs the brain and the manual clock for `seconds`, 30 frames a second; stops early once
    // `until` holds.
    void play(PetBrain& brain, double seconds,
              const std::function<bool()>& until = nullptr);
    // The "letters" lines of the run log (games and developer commands).
    std::vector<std::string> letterLines() const;
    // The seconds of the nth queued loop of `clip`; -1 when there is none.
    static double loopSeconds(const PetBrain& brain, const std::string& clip, int nth = 0);

    std::vector<std::shared_ptr<BannerLayer>> banners_;
};

}  // namespace tessaline::testing
