// What Rumpelstiltskin and Krampus do about the words of the banner, and what every kind does
// about their names, gold and bells: each step whose clip the atlas lacks is left out, the
// emotes stay, and the ducklings hop when the act step runs.
#include <gtest/gtest.h>

#include "tests/main/pet/BrainFixture.h"
#include "tests/main/pet/DuoClips.h"

namespace tessaline::testing {
namespace {

using Steps = std::vector<std::string>;

// The atlases of the tables: the two characters' clips, the cat's alone, or a bare minimum.
enum class Clips { duo, cat, bare };

class PetDuoWordsTest : public BrainTest {
  protected:
    // Builds the atlas from JSON text. The bare set is replaced, not extended, by the cat's clips,
    // and the duo's are appended to those. The extra text is appended as it stands, so it must
    // begin with a comma, as quack and the others below do.
    std::unique_ptr<PetBrain> pet(PetKind kind, Clips clips, const std::string& extra = "") {
        std::string members = R"("idle": {"n": 4, "fps": 8, "loop": true},
                                 "walk": {"n": 8, "fps": 10, "loop": true, "speed": 40})";
        if (clips != Clips::bare) members = catClips();
        if (clips == Clips::duo) members += duoClips();
        auto brain = make(kind, atlas(members + extra), bar({{0, 600}}), 1.0);
        brain->body->place(300);
        // Starts the brain out busy, so that drain has a state to run out of.
        brain->mode = PetBrain::Mode::busy;
        return brain;
    }
    // Runs frames until the brain reaches its idle chain. The limit of 30 × 30 = 900 frames keeps
    // a plan that does not end from hanging the test; drain does not report reaching it, so the
    // checks that follow have to show it.
    static void drain(PetBrain& brain) {
        for (int i = 0; i < 30 * 30 && !brain.idleChain(); ++i) frames(brain, 1);
    }
};

// Looks at the queued plan alone; no step is run, so what an act does is left to the last test.
// The same category with a fuller and a poorer atlas shows which steps need a clip.
TEST_F(PetDuoWordsTest, EachCategoryGetsTheCharactersOwnAnswer) {
    struct Case {
        const char* category;
        PetKind kind;
        Clips clips;
        Steps steps;
    };
    const PetKind R = PetKind::rumpel;
    const PetKind K = PetKind::krampus;
    // For "cat" Krampus plays the tongue clip and shows the emote; with the cat's clips the emote
    // alone is left. An answer made up of clips only shrinks to an empty plan, as "food" does. A
    // category nobody knows, such as "fox-or-so", gets the heart of "other".
    const Case cases[] = {
        {"hello", R, Clips::duo, {"play(wave)", "play(giggle)", "emote(heart)"}},
        {"hello", K, Clips::cat, {"play(wave)", "emote(heart)"}},
        {"cat", R, Clips::duo, {"act", "play(shh)"}},
        {"cat", K, Clips::duo, {"play(tongue)", "emote(tongue)"}},
        {"cat", K, Clips::cat, {"emote(tongue)"}},
        {"capy", R, Clips::duo, {"loop(look_up, 1.0)", "emote(question)"}},
        {"mouse", K, Clips::bare, {"emote(question)"}},
        {"duck", R, Clips::duo, {"play(giggle)"}},
        {"duck", R, Clips::cat, {}},
        {"duck", K, Clips::duo, {"loop(sniff, 1.0)", "emote(question)"}},
        {"santa", R, Clips::duo, {"act", "loop(look_up, 1.2)", "play(giggle)", "emote(snow)"}},
        {"santa", K, Clips::duo, {"act", "loop(look_up, 1.2)", "act", "play(ring)", "emote(bell)"}},
        {"dragon", K, Clips::cat, {"emote(bang)"}},
        {"dragon", R, Clips::duo, {"play(startle)", "emote(bang)"}},
        {"gift", R, Clips::duo, {"loop(scheme, 1.5)"}},
        {"gift", K, Clips::duo, {"play(tongue)"}},
        {"gift", R, Clips::cat, {}},
        {"sleep", K, Clips::cat, {"play(stretch_yawn)"}},
        {"sleep", K, Clips::bare, {}},
        {"food", R, Clips::duo, {"loop(munch, 3.0)"}},
        {"food", R, Clips::cat, {}},
        {"love", K, Clips::duo, {"play(tongue)"}},
        {"love", R, Clips::cat, {}},
        {"work", K, Clips::duo, {"loop(exhausted, 4.0)"}},
        {"work", K, Clips::cat, {}},
        {"other", R, Clips::duo, {"play(blink)", "emote(heart)"}},
        {"other", K, Clips::cat, {"emote(heart)"}},
        {"fox-or-so", R, Clips::cat, {"emote(heart)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.category << " " << static_cast<int>(c.kind) << " "
                                          << static_cast<int>(c.clips));
        // A new brain for each row, so the plan holds this answer and nothing left over from the
        // row before.
        auto brain = pet(c.kind, c.clips);
        brain->duoWord(c.category);
        EXPECT_EQ(plan(*brain), c.steps);
    }
}

// The same topic is put to different kinds, some on the bare atlas plus a few extra clips, so that
// a row shows exactly which clips its answer draws on.
TEST_F(PetDuoWordsTest, TheirNamesGoldAndBellsGetEveryKindsAnswer) {
    struct Case {
        const char* topic;
        PetKind kind;
        Clips clips;
        const char* extra;
        Steps steps;
    };
    // The leading comma lets these strings be appended to the clips already listed; without it the
    // atlas text would not be valid JSON.
    const char* quack = R"(, "quack": {"n": 4, "fps": 10, "loop": false},
                            "peck": {"n": 4, "fps": 10, "loop": false},
                            "startle": {"n": 4, "fps": 10, "loop": false})";
    const char* santa = R"(, "beard_stroke": {"n": 4, "fps": 10, "loop": true},
                            "laugh": {"n": 4, "fps": 10, "loop": false})";
    const char* dragon = R"(, "sniff": {"n": 4, "fps": 10, "loop": true},
                             "nudge": {"n": 4, "fps": 10, "loop": false})";
    const char* chew = R"(, "chew": {"n": 4, "fps": 10, "loop": true})";
    // Acts and emotes need no clip and stay: Rumpelstiltskin's gold answer loses the scheme loop
    // and the giggle with the cat's clips but keeps "act" and the sparkle. The capybara's is a
    // single chew, so without that clip nothing is queued. A topic that is not known ends in the
    // bell emote.
    const Case cases[] = {
        {"rumpelName",
         PetKind::rumpel,
         Clips::duo,
         "",
         {"emote(bang)", "act", "play(stomp)", "emote(angry)", "act", "play(stomp)",
          "play(shake)"}},
        {"rumpelName", PetKind::krampus, Clips::duo, "", {"play(tongue)", "emote(tongue)"}},
        {"rumpelName", PetKind::ducks, Clips::bare, quack, {"play(quack)", "emote(question)"}},
        {"rumpelName",
         PetKind::santa,
         Clips::cat,
         santa,
         {"loop(beard_stroke, 1.2)", "emote(question)"}},
        {"rumpelName", PetKind::cat, Clips::cat, "", {"loop(look_up, 1.0)", "emote(question)"}},
        {"gold",
         PetKind::rumpel,
         Clips::duo,
         "",
         {"loop(scheme, 1.5)", "act", "emote(sparkle)", "play(giggle)"}},
        {"gold", PetKind::rumpel, Clips::cat, "", {"act", "emote(sparkle)"}},
        {"gold", PetKind::krampus, Clips::duo, "", {"loop(look_up, 1.0)", "emote(sparkle)"}},
        {"gold", PetKind::capybara, Clips::cat, chew, {"loop(chew, 2.0)"}},
        {"gold", PetKind::capybara, Clips::cat, "", {}},
        {"gold", PetKind::ducks, Clips::bare, quack, {"play(peck)", "emote(sparkle)"}},
        {"gold",
         PetKind::dragon,
         Clips::bare,
         dragon,
         {"loop(sniff, 1.0)", "emote(sparkle)", "play(nudge)"}},
        {"krampusName",
         PetKind::krampus,
         Clips::duo,
         "",
         {"act", "play(ring)", "emote(bell)", "play(tongue)", "emote(heart)"}},
        {"krampusName", PetKind::rumpel, Clips::cat, "", {"emote(shh)"}},
        {"krampusName",
         PetKind::ducks,
         Clips::bare,
         quack,
         {"play(startle)", "emote(bang)", "act"}},
        {"krampusName", PetKind::santa, Clips::bare, santa, {"play(laugh)", "emote(bell)"}},
        {"krampusName", PetKind::fox, Clips::bare, "", {"emote(bang)"}},
        {"bell",
         PetKind::krampus,
         Clips::cat,
         "",
         {"act", "play(shake)", "emote(bell)", "loop(idle, 0.3)", "act", "play(shake)",
          "emote(bell)"}},
        {"bell", PetKind::ducks, Clips::bare, "", {"emote(bell)", "act"}},
        {"bell", PetKind::santa, Clips::cat, santa, {"play(wave)", "play(laugh)", "emote(bell)"}},
        {"bell", PetKind::rumpel, Clips::duo, "", {"loop(look_up, 1.0)", "emote(bell)"}},
        {"anything else", PetKind::alien, Clips::bare, "", {"emote(bell)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.topic << " " << static_cast<int>(c.kind));
        auto brain = pet(c.kind, c.clips, c.extra);
        brain->duoWordAll(c.topic);
        EXPECT_EQ(plan(*brain), c.steps);
    }
}

// The banner's words through the brain's reading, down to what the stage sees.
TEST_F(PetDuoWordsTest, ReadWordsReachTheStage) {
    // steps is the plan before anything runs; effects, hops and puffs are what has come of it once
    // the plan has run out.
    struct Case {
        const char* text;
        PetKind kind;
        Clips clips;
        Steps steps;
        Steps effects;
        int hops;
        int puffs;
    };
    // What the acts do shows here: the ducks' makes the squad hop once, the one in the gold answer
    // sends the "gold" effect, and the two before the stomps give a puff each, hence 2. The
    // Cyrillic row shows that his name is also known in that script.
    const Case cases[] = {
        {"Krampus kommt", PetKind::ducks, Clips::cat, {"emote(bang)", "act"}, {}, 1, 0},
        {"Jingle all the way", PetKind::ducks, Clips::cat, {"emote(bell)", "act"}, {}, 1, 0},
        {"Pure gold",
         PetKind::krampus,
         Clips::duo,
         {"loop(look_up, 1.0)", "emote(sparkle)"},
         {},
         0,
         0},
        {"Straw into gold",
         PetKind::rumpel,
         Clips::duo,
         {"loop(scheme, 1.5)", "act", "emote(sparkle)", "play(giggle)"},
         {"gold"},
         0,
         0},
        {"Румпельштильцхен",
         PetKind::rumpel,
         Clips::duo,
         {"emote(bang)", "act", "play(stomp)", "emote(angry)", "act", "play(stomp)", "play(shake)"},
         {},
         0,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto brain = pet(c.kind, c.clips);
        int hops = 0;
        brain->squadHop = [&] { ++hops; };
        std::vector<std::string> effects;
        brain->onEffect = [&](const std::string& name) { effects.push_back(name); };
        // The counter's value before the words are read; the check below takes the difference, so
        // it does not matter where the count starts.
        const int puffs = brain->puff.seq;
        brain->wordReaction(c.text);
        // The plan has to be read before drain, which uses up the queue.
        EXPECT_EQ(plan(*brain), c.steps);
        // Reading the words may only queue the hop; a hop made right away would be counted here,
        // ahead of its step.
        EXPECT_EQ(hops, 0) << "nobody hops before the act step runs";
        drain(*brain);
        EXPECT_EQ(hops, c.hops);
        EXPECT_EQ(effects, c.effects);
        EXPECT_EQ(brain->puff.seq - puffs, c.puffs);
    }
}

}  // namespace
}  // namespace tessaline::testing
