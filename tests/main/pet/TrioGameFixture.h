// The fixture of Santa's, the fox's and the dragon's toy-game tests: an atlas with the clips
// their games ask for (strikes with "hit" points, so each reach is known), a pet of tk 1 on a
// bar of given zones with scripted draws, the effects and emotes it raises written down, and
// ways to reach the steps of a game the way the brain's runner would. Reduce Motion is back off
// after each test.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "main/sensing/DevSim.h"
#include "tests/main/pet/ToyPlayFixture.h"

namespace tessaline::testing {

class TrioGameTest : public ToyPlayTest {
  public:
    using Steps = std::vector<std::string>;
    using Without = std::set<std::string>;

    // The clips of the games beyond the cat's, but those named in `without`. At body scale
    // 0.4884 (tk 1) with the anchor at x 50 px: the staff reaches 9.768 pt, the kick 7.814, the
    // swat 8.791, the nudge 14.652, the fire 19.536; the pounce has no "hit" and carries
    // 28 px = 13.675 pt.
    static std::string trioClips(const Without& without = {}) {
        static const ClipEntry all[] = {
            {"sit", R"({"n": 4, "fps": 8, "loop": true})"},
            {"loaf", R"({"n": 4, "fps": 8, "loop": true})"},
            {"laugh", R"({"n": 4, "fps": 10, "loop": false})"},
            {"beard_stroke", R"({"n": 4, "fps": 8, "loop": true})"},
            {"staff_tap", R"({"n": 8, "fps": 10, "loop": false, "hit": [5, 70, 60]})"},
            {"kick", R"({"n": 8, "fps": 10, "loop": false, "hit": [4, 66, 60]})"},
            {"swat", R"({"n": 8, "fps": 10, "loop": false, "hit": [5, 68, 50]})"},
            {"pounce", R"({"n": 6, "fps": 10, "loop": false, "mx": [0, 4, 12, 20, 26, 28]})"},
            {"listen", R"({"n": 4, "fps": 6, "loop": true})"},
            {"sniff", R"({"n": 4, "fps": 8, "loop": true})"},
            {"nudge", R"({"n": 8, "fps": 10, "loop": false, "hit": [5, 80, 60]})"},
            {"fire_puff", R"({"n": 8, "fps": 10, "loop": false, "hit": [5, 90, 40]})"},
        };
        const std::string more = clipMembers(all, without);
        return more.empty() ? catClips() : catClips() + ",\n" + more;
    }

  protected:
    void TearDown() override {
        DevSim::resetForTesting();
        ToyPlayTest::TearDown();
    }
    // A pet of tk 1 (halfW 14.652) at x, every draw from `draws` in turn; what it asks of the
    // stage lands in `said` ("effect snow", "emote heart").
    std::unique_ptr<PetBrain> pet(PetKind kind, double x, std::vector<double> draws = {0.5},
                                  std::vector<BarGeometry::Range> zones = {{0, 1000}},
                                  const Without& without = {}) {
        auto brain = make(kind, atlas(trioClips(without)), bar(std::move(zones)), 0.4884,
                          script(std::move(draws)));
        brain->body->place(x);
        brain->env.prefs.events = 0;
        brain->onEffect = [this](const std::string& name) { said.push_back("effect " + name); };
        brain->onEmote = [this](const std::string& name, gfx::Point at) {
            said.push_back("emote " + name);
            emotedAt = at;
        };
        return brain;
    }
    // The index of the first queued step whose description starts with `text`.
    static std::size_t find(const PetBrain& brain, const std::string& text) {
        for (std::size_t i = 0; i < brain.queue.size(); ++i)
            if (brain.queue[i].description().starts_with(text)) return i;
        ADD_FAILURE() << "no queued " << text;
        return brain.queue.size();
    }
    // The target of the first queued chase step, or none.
    static std::optional<double> chaseTarget(const PetBrain& brain) {
        for (const auto& step : brain.queue)
            if (const auto* chase = step.as<PetStep::Chase>()) return chase->target();
        return std::nullopt;
    }
    // The user pokes the toy: a game of one or two rounds whose first round is queued after
    // the chase and the act that ends the opening.
    static void firstRound(PetBrain& brain) {
        brain.toyReact();
        ASSERT_TRUE(brain.toyPlay);
        runAct(brain, brain.queue.size() - 1);
    }
    // Runs the round's strike act (the last queued step), then the act before the play of
    // `clip` that sets the strike's cue; true when a cue was set.
    static bool armStrike(PetBrain& brain, const std::string& clip) {
        runAct(brain, brain.queue.size() - 1);
        std::size_t at = find(brain, "play(" + clip + ")");
        while (at > 0 && brain.queue[at].description() != "act") --at;
        const std::size_t before = brain.cues.size();
        runAct(brain, at);
        return brain.cues.size() > before;
    }
    // The cue's action, as the strike frame runs it.
    static void strike(PetBrain& brain) {
        ASSERT_FALSE(brain.cues.empty());
        brain.cues.back().action();
    }

    std::vector<std::string> said;
    gfx::Point emotedAt;
};

}  // namespace tessaline::testing
