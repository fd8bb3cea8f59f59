// The running application's cat on the simulated MacBook plays with the banner's letters: the
// developer's "glyphknock" sends it to the nearer end of "Tessaline", it sits, swats the end
// letter off the banner, looks at it lying on the bar, and the letter flies back home.
// The sheet shots/app/letters-swat.png shows the banner and the cat at scale 2, half a second apart
// from the moment the cat sits down, top to bottom.
#include <algorithm>
#include <random>

#include "main/model/BarModel.h"
#include "main/pet/PetOnStage.h"
#include "tests/main/app/MenuBarShots.h"

namespace tessaline::testing {
namespace {

class PetLettersOnDesktopTest : public MenuBarShotsTest {
  protected:
    bool runUntil(const std::function<bool()>& done, double limit) {
        for (double t = 0; t < limit; t += 0.05) {
            if (done()) return true;
            run(0.05);
        }
        return done();
    }
    // Pixels of the columns c0 … c1 bright in every channel: the neon tube's core.
    static int bright(const gfx::Image& image, int c0, int c1) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = std::max(0, c0); x < std::min(image.width(), c1); ++x) {
                const gfx::Color p = image.color(x, y);
                if (std::min({p.r, p.g, p.b}) > 0.8) ++n;
            }
        return n;
    }
    // Columns x0 … x1 (points) of the top `height` points of the first screen at scale 2.
    gfx::ImageRef shot(double x0, double x1, double height) {
        const desk::Rect frame = desktop_->screenSpecs()[0].frame;
        auto context = gfx::BitmapContext::make({x1 - x0, height}, 2);
        EXPECT_NE(context, nullptr);
        if (!context) return nullptr;
        context->translate(frame.minX() - x0, height - frame.height());
        desktop::Compositor(*desktop_).drawScreen(*context, 0, base::mediaTime());
        return context->makeImage();
    }
};

TEST_F(PetLettersOnDesktopTest, TheCatSwatsALetterOffTheBannerAndTheLetterComesBackHome) {
    usePetAtlases();
    load("macbook-notch.json");
    desktop_->setUserActive(false);  // nobody types: the game is not stopped
    AppDelegate& app = makeDelegate();
    auto engine = std::make_shared<std::mt19937_64>(5);
    app.setPetFactory(PetOnStage::factory(
        [engine] { return std::uniform_real_distribution<double>(0, 1)(*engine); }));
    finishLaunching();
    drain();
    app.model()->setBannerText("Tessaline");
    app.model()->setBannerOn(true);
    app.model()->setPet(PetKind::cat);
    run(5);
    PetStage* stage = app.overlays().at(0)->stage();
    ASSERT_NE(stage, nullptr);
    auto* pet = dynamic_cast<PetOnStage*>(PetStage::peekBrain());
    ASSERT_NE(pet, nullptr);
    PetBrain& brain = pet->brain();
    const auto banner = brain.letters.banner.lock();
    ASSERT_TRUE(banner);
    ASSERT_EQ(banner->glyphs().size(), 9u);
    ASSERT_TRUE(runUntil([&] { return brain.mode == PetBrain::Mode::ambient; }, 20));

    const auto plan = brain.lettersPlan("textSwat");
    ASSERT_TRUE(plan);
    const int glyph = plan->glyph;
    const auto& actor = *banner->actors().at(static_cast<std::size_t>(glyph));
    brain.lettersDev("glyphknock");
    ASSERT_EQ(brain.letters.game, "textSwat");
    ASSERT_TRUE(brain.letters.devForced);

    const double left = stage->panel().frame().minX();
    const auto ink = *banner->inkRange();
    const double x0 = left + std::min(ink.lower, plan->x) - 40;
    const double x1 = left + std::max(ink.upper, plan->x) + 40;
    const double height = desktop_->screenSpecs()[0].menuBarHeight + 2;
    ASSERT_TRUE(runUntil([&] { return brain.cur && brain.cur->description() == "loop(sit, 0.5)"; },
                         15))
        << brain.debugState();
    const auto before = shot(x0, x1, height);  // the cat sits beside the letter, still at home
    std::vector<gfx::ImageRef> shots{before};
    bool knocked = false;
    gfx::ImageRef lying;
    for (int i = 0; i < 10 && brain.letters.game; ++i) {
        run(0.5);
        shots.push_back(shot(x0, x1, height));
        // The last picture before the letter is called home shows it lying on the bar.
        if (actor.offHome) lying = shots.back();
        knocked = knocked || actor.offHome;
    }
    EXPECT_TRUE(knocked) << "the letter was knocked off its place";
    ASSERT_TRUE(lying);
    EXPECT_FALSE(brain.letters.game) << "the game ended";
    const auto after = shots.back();
    run(0.5);
    EXPECT_FALSE(actor.offHome) << "and the letter is back home";
    EXPECT_EQ(logged("letters: swat hits letter " + std::to_string(glyph) + " (knock) at frame 6")
                  .size(),
              1u);
    EXPECT_EQ(logged("letters: textSwat done").size(), 1u);

    // The letter's home, on its side away from the cat: the bright core of the neon tube is
    // there while the letter stands at home, gone while it lies on the bar, back at the end.
    const gfx::Rect home = banner->glyphs().at(static_cast<std::size_t>(glyph)).ink;
    const double near = plan->dir > 0 ? home.minX() + 0.6 * home.width() : home.minX();
    const double far = plan->dir > 0 ? home.maxX() : home.minX() + 0.4 * home.width();
    const int c0 = static_cast<int>(2 * (left + near - x0));
    const int c1 = static_cast<int>(2 * (left + far - x0));
    const int atHome = bright(*before, c0, c1);
    EXPECT_GT(atHome, 20);
    EXPECT_LT(bright(*lying, c0, c1), atHome / 3) << "the letter left its place";
    EXPECT_GT(bright(*after, c0, c1), atHome * 2 / 3) << "and came back to it";
    ASSERT_TRUE(writeSheet(shots, "letters-swat.png").ok());
}

}  // namespace
}  // namespace tessaline::testing
