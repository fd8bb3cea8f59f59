// The running application's Santa plays with his gift on the simulated MacBook: the toy button
// drops the gift out of the sky beside him, he turns to it and laughs in a flurry of snow, taps
// it up with his staff or kicks it along for two rounds, then walks up to it and opens it with a
// tap of the staff, in confetti and snow, and sits down beside it. The sheet
// shots/app/santa-gift.png shows 200 pt of the menu bar around Santa and his gift at twice the
// size, top to bottom: the gift in the air, a moment at each new clip, each effect and emote and
// each bounce of the gift, then the opening and 0.5 s, 1 s and 1.5 s after it, and Santa sitting.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "tests/main/app/PetShots.h"

namespace tessaline::testing {
namespace {

using Lines = std::vector<std::string>;

class GiftGameOnDesktopTest : public PetShotsTest {
  protected:
    void TearDown() override {
        PetStage::toyRequest = false;
        PetShotsTest::TearDown();
    }
};

TEST_F(GiftGameOnDesktopTest, SantaGreetsHisGiftFromTheSkyPlaysWithItAndOpensIt) {
    launch(5);
    PetBrain& santa = settled(PetKind::santa);
    Lines asked;
    santa.onEffect = [&asked, inner = santa.onEffect](const std::string& name) {
        asked.push_back("effect " + name);
        if (inner) inner(name);
    };
    santa.onEmote = [&asked, inner = santa.onEmote](const std::string& name, gfx::Point at) {
        asked.push_back("emote " + name);
        if (inner) inner(name, at);
    };

    // The toy button.
    PetStage::toyRequest = true;
    run(0.05);
    ASSERT_TRUE(santa.toy) << "the build's gift" << petLines();
    const std::shared_ptr<PetToy> gift = santa.toy;
    ASSERT_EQ(gift->kind, PetToy::Kind::gift);
    EXPECT_GT(gift->y, 10) << "it falls from the sky";
    const double middle = santa.body->x();
    EXPECT_GE(std::fabs(gift->x - middle), 28 * santa.tk()) << "beside Santa";
    EXPECT_LE(std::fabs(gift->x - middle), 41 * santa.tk());
    ASSERT_TRUE(santa.toyPlay);
    santa.toyPlay->round = 2;  // two rounds, then the finale

    // The gift shows in the air.
    const auto centre = [&] { return (santa.body->x() + gift->x) / 2; };
    const gfx::ImageRef falling = closeUp(centre());
    gift->layer->setHidden(true);
    const gfx::ImageRef hiddenGift = closeUp(centre());
    gift->layer->setHidden(false);
    EXPECT_GT(changed(*falling, *hiddenGift, 0, falling->width()), 60) << "the gift shows";
    std::vector<gfx::ImageRef> shots{falling};

    // A moment at each new clip, each effect and each bounce, until the gift is opened.
    std::string clip;
    std::size_t raised = 0;
    bool wasUp = true;
    for (double t = 0; t < 40 && !gift->opened(); t += 0.05) {
        run(0.05);
        const bool up = !gift->onFloor();
        const bool moment = santa.body->clip() != clip || asked.size() != raised || up != wasUp;
        wasUp = up;
        if (!moment || gift->opened()) continue;
        clip = santa.body->clip();
        raised = asked.size();
        run(0.1);  // into the clip, or the effect under way
        shots.push_back(closeUp(centre()));
    }
    ASSERT_TRUE(gift->opened()) << santa.debugState() << petLines();

    // The opening, and 0.5 s, 1 s and 1.5 s later, from one place.
    const double at = centre();
    const gfx::ImageRef opening = closeUp(at);
    shots.push_back(opening);
    gfx::ImageRef later;
    for (int i = 0; i < 3; ++i) {
        run(0.5);
        later = closeUp(at);
        shots.push_back(later);
    }
    EXPECT_TRUE(runUntil([&] { return santa.body->clip() == "sit"; }, 6)) << santa.debugState();
    run(0.3);
    shots.push_back(closeUp(at));

    const auto& said = asked;
    EXPECT_EQ(std::count(said.begin(), said.end(), "effect snow"), 2)
        << "snow at the greeting and at the opening";
    EXPECT_EQ(std::count(said.begin(), said.end(), "effect confetti"), 1);
    EXPECT_EQ(std::count(said.begin(), said.end(), "emote heart"), 2)
        << "one over the open gift, one after Santa's laugh";
    EXPECT_GE(std::count(said.begin(), said.end(), "emote sparkle") +
                  std::count(said.begin(), said.end(), "emote question"),
              1)
        << "a round ended in a hit or a miss";
    const auto lines = testing_support::logMessages(*Log::url());
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.starts_with("pet: toy gift at "); }),
              1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "pet: gift opened"), 1);

    // Confetti falls below the bar, where the desktop is one plain colour; snow flakes drift
    // across the bar away from Santa and the gift.
    const int barPx = static_cast<int>(2 * desktop_->screenSpecs()[0].menuBarHeight);
    const auto inHang = [&](const gfx::Image& shot, const std::function<bool(gfx::Color)>& is) {
        int n = 0;
        for (int y = barPx + 2; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) n += is(shot.color(x, y)) ? 1 : 0;
        return n;
    };
    const auto confetti = [](gfx::Color c) {
        return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) > 0.45;
    };
    const auto snow = [](gfx::Color c) { return std::min({c.r, c.g, c.b}) > 0.85; };
    EXPECT_GE(inHang(*later, confetti) - inHang(*opening, confetti), 40) << "confetti falls";
    const auto awayFromThePair = [&](const gfx::Image& shot) {
        // The shot spans 200 pt around `at`; Santa and the gift stand within 25 pt of it.
        int n = 0;
        for (int y = 0; y < barPx; ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (std::abs(x - shot.width() / 2) > 2 * 35) n += snow(shot.color(x, y)) ? 1 : 0;
        return n;
    };
    EXPECT_GE(awayFromThePair(*later) - awayFromThePair(*opening), 100) << "snow falls";
    EXPECT_TRUE(writeSheet(shots, "santa-gift.png").ok());
}

}  // namespace
}  // namespace tessaline::testing
