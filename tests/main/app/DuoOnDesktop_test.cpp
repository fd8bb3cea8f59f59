// The running application's Rumpelstiltskin and Krampus on the simulated MacBook, each doing one
// of his own events: Rumpelstiltskin stamps twice with rage (dust at each stomp, the angry
// badge between), Krampus rings his bell twice (a jingle of sparks and the bell badge each
// time). The sheet shots/app/rumpel-krampus.png shows the pet's stretch of the menu bar at
// moments 0.3 s apart, Rumpelstiltskin first.
#include <algorithm>
#include <functional>
#include <random>

#include "tests/main/app/PetShots.h"

namespace tessaline::testing {
namespace {

class DuoOnDesktopTest : public PetShotsTest {
  protected:
    // How many pixels of a strip are of the colour `is` picks.
    static int count(const gfx::Image& shot, const std::function<bool(gfx::Color)>& is) {
        int n = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) n += is(shot.color(x, y)) ? 1 : 0;
        return n;
    }
    // The most pixels of that colour that a shot of the event added to the shot before it.
    static int added(const gfx::Image& before, const std::vector<gfx::ImageRef>& during,
                     const std::function<bool(gfx::Color)>& is) {
        int most = 0;
        for (const auto& shot : during) most = std::max(most, count(*shot, is) - count(before, is));
        return most;
    }
    // Plays the event and films it to its end (at most 4.2 s); what the pet asked of the stage is
    // kept in `asked`
    // ("effect jingle", "emote bell" ...), in order.
    void film(PetBrain& pet, const std::string& event, std::vector<gfx::ImageRef>& shots) {
        asked.clear();
        auto effect = pet.onEffect;
        pet.onEffect = [this, effect](const std::string& name) {
            asked.push_back("effect " + name);
            effect(name);
        };
        auto emote = pet.onEmote;
        pet.onEmote = [this, emote](const std::string& name, gfx::Point at) {
            asked.push_back("emote " + name);
            emote(name, at);
        };
        bool built = false;
        pet.interrupt([&] { built = pet.build(event); });
        ASSERT_TRUE(runUntil([&] { return built; }, 2)) << event << ": " << pet.debugState();
        first = around(pet);
        filmed.clear();
        for (int i = 0; i < 14 && pet.mode == PetBrain::Mode::busy; ++i) {
            run(0.3);
            filmed.push_back(around(pet));
        }
        EXPECT_GE(filmed.size(), 8U) << event << " ended early";
        shots.insert(shots.end(), filmed.begin(), filmed.end());
    }
    gfx::ImageRef first;
    std::vector<gfx::ImageRef> filmed;
    std::vector<std::string> asked;
};

TEST_F(DuoOnDesktopTest, RumpelstiltskinStampsAndKrampusRingsHisBell) {
    usePetAtlases();
    load("macbook-notch.json");
    AppDelegate& app = makeDelegate();
    app_ = &app;
    auto engine = std::make_shared<std::mt19937_64>(7);
    app.setPetFactory(PetOnStage::factory(
        [engine] { return std::uniform_real_distribution<double>(0, 1)(*engine); }));
    PetOnStage::installHooks({});
    finishLaunching();
    drain();
    std::vector<gfx::ImageRef> shots;

    PetBrain& rumpel = start(PetKind::rumpel);
    ASSERT_TRUE(rumpel.body->atlas->has("stomp"));
    const int puffs = rumpel.puff.seq;
    film(rumpel, "stomp", shots);
    EXPECT_EQ(rumpel.puff.seq - puffs, 2) << "dust at each stomp";
    EXPECT_EQ(asked, (std::vector<std::string>{"emote angry"}));
    const auto angry = [](gfx::Color c) { return c.r > 0.85 && c.g < 0.55 && c.b < 0.45; };
    const auto dust = [](gfx::Color c) {
        return std::min({c.r, c.g, c.b}) > 0.7 &&
               std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) < 0.15;
    };
    EXPECT_GE(added(*first, filmed, angry), 20) << "the angry badge shows";
    EXPECT_GE(added(*first, filmed, dust), 20) << "dust rises at his feet";

    PetBrain& krampus = start(PetKind::krampus);
    ASSERT_TRUE(krampus.body->atlas->has("ring"));
    film(krampus, "ring", shots);
    EXPECT_EQ(asked, (std::vector<std::string>{"effect jingle", "emote bell", "effect jingle",
                                               "emote bell"}));
    const auto bell = [](gfx::Color c) { return c.r > 0.85 && c.g > 0.7 && c.b < 0.35; };
    EXPECT_GE(added(*first, filmed, bell), 60) << "the bell badge and the jingle show";
    EXPECT_TRUE(writeSheet(shots, "rumpel-krampus.png").ok());
}

}  // namespace
}  // namespace tessaline::testing
