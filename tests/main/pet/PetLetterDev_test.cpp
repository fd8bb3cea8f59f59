// The developer's "glyph…" commands: the switches, placing the pet before the text, the
// geometry log, the wave, and the game commands with their busy and unknown lines.
#include <gtest/gtest.h>

#include "main/infra/Log.h"
#include "main/pet/PetOnStage.h"
#include "platform/base/Bundle.h"
#include "tests/main/pet/LetterFixture.h"

namespace tessaline::testing {
namespace {

using Steps = std::vector<std::string>;

// Types developer commands into a pet brain and checks what each one does. A test builds a brain
// beside a banner and sends the command through after(), which returns just the log lines that
// command added. It then looks at the brain's queue, mode and letters record, or at the banner's
// letters as the test clock moves on. The reduce-motion switch belongs to BannerLayer, not to a
// brain, so its value outlives the brain that set it. The last test goes through PetOnStage
// instead and checks which commands get as far as the brain.
class PetLetterDevTest : public LetterTest {
  protected:
    // The lines the command wrote.
    std::vector<std::string> after(PetBrain& brain, const std::string& command) {
        // Lines logged earlier in the test stay in the log, so the count taken here marks where
        // this command's own lines begin.
        const auto before = letterLines().size();
        brain.lettersDev(command);
        const auto lines = letterLines();
        return {lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end()};
    }
};

TEST_F(PetLetterDevTest, TheSwitchesFlipOrSetAndSayTheirNewValue) {
    auto brain = pet(PetKind::cat, 100, banner("Tessa"));
    // glyphrm takes no digit and can only flip, so the second call brings the shared switch back
    // to off.
    EXPECT_EQ(after(*brain, "glyphrm"), (Steps{"letters dev: reduce motion ON"}));
    EXPECT_TRUE(BannerLayer::motionReduced());
    EXPECT_EQ(after(*brain, "glyphrm"), (Steps{"letters dev: reduce motion off"}));
    EXPECT_FALSE(BannerLayer::devReduceMotion());
    // The digit sets the value: a second glyphsync1 still says true, where a flip would say false.
    // The bare command then goes true, false, true, and the closing 0 sets false again.
    EXPECT_EQ(after(*brain, "glyphsync1"),
              (Steps{"letters dev: banner clock follows the pet: true"}));
    EXPECT_EQ(after(*brain, "glyphsync1"),
              (Steps{"letters dev: banner clock follows the pet: true"}));
    EXPECT_EQ(after(*brain, "glyphsync"),
              (Steps{"letters dev: banner clock follows the pet: false"}));
    EXPECT_EQ(after(*brain, "glyphsync"),
              (Steps{"letters dev: banner clock follows the pet: true"}));
    EXPECT_EQ(after(*brain, "glyphsync0"),
              (Steps{"letters dev: banner clock follows the pet: false"}));
    // Just the number of lines is held here, not their wording.
    EXPECT_EQ(after(*brain, "glyphsheet").size(), 1u);
}

TEST_F(PetLetterDevTest, AnUnknownCommandIsLoggedOnOneLineAndDoesNothing) {
    auto brain = pet(PetKind::cat, 100, banner("Tessa"));
    // Removing the line break puts no space in its place, so "glyphswat" and "!!!" join into one
    // word. A known command at the start of the text is not enough: the text as a whole must
    // match.
    EXPECT_EQ(after(*brain, "glyphswat\r\n!!! crash"),
              (Steps{"letters dev: unknown glyphswat!!! crash"}))
        << "line breaks are taken out, and the text is no command";
    EXPECT_FALSE(brain->letters.game);
    // Upper and lower case count as different commands.
    EXPECT_EQ(after(*brain, "glyphSWAT"), (Steps{"letters dev: unknown glyphSWAT"}));
}

TEST_F(PetLetterDevTest, AGameCommandStartsTheGameAtOnceUnlessThePetIsBusy) {
    const auto text = banner("Tessa");
    auto brain = pet(PetKind::cat, 100, text);
    // A dragged pet is refused before anything is touched: no game is recorded, no step is queued
    // and the drag goes on.
    brain->mode = PetBrain::Mode::drag;
    EXPECT_EQ(after(*brain, "glyphswat"),
              (Steps{"letters dev: glyphswat — pet busy (mode drag)"}));
    EXPECT_FALSE(brain->letters.game);
    EXPECT_TRUE(brain->queue.empty());
    EXPECT_EQ(brain->mode, PetBrain::Mode::drag);

    brain->mode = PetBrain::Mode::ambient;
    // This waiting step must be dropped when the game starts. The swing plan is walk, face, loop,
    // act, play, loop, emote, which puts the heart at index 6; a groom left in front would push it
    // to 7.
    brain->add(PetStep::loop("groom", 3));
    EXPECT_EQ(after(*brain, "glyphswing"),
              (Steps{"letters: textSwat start (pet x 100, k 1.00, letters 5)"}));
    EXPECT_EQ(brain->letters.game, "textSwat");
    EXPECT_TRUE(brain->letters.devForced) << "typing will not stop it";
    EXPECT_EQ(brain->mode, PetBrain::Mode::busy);
    EXPECT_EQ(plan(*brain).at(6), "emote(heart)") << "variant 0 swings";

    brain->letters.lastAt = 5;
    // The brain is in busy mode from the swing game, yet this is not answered with "pet busy": a
    // running letters game is stopped and the new one starts within the same command, hence two
    // lines in this order.
    EXPECT_EQ(after(*brain, "glyphknock2"),
              (Steps{"letters: textSwat stopped — dev restart",
                     "letters: textSwat start (pet x 100, k 1.00, letters 5)"}));
    EXPECT_EQ(plan(*brain).at(5), "loop(sit, 0.3)") << "variant 2 strikes twice";

    EXPECT_EQ(after(*brain, "glyphreset"), (Steps{"letters: textSwat stopped — dev reset"}));
    EXPECT_FALSE(brain->letters.game);

    // Two letters are too few for a swat plan. The failed start must also give back the mode and
    // the forced mark, or the pet would stay busy with an empty game.
    auto lonely = pet(PetKind::cat, 100, banner("ab"));
    EXPECT_EQ(after(*lonely, "glyphswat"),
              (Steps{"letters: textSwat — not now (no text in this place or no room next to "
                     "it)"}));
    EXPECT_EQ(lonely->mode, PetBrain::Mode::ambient) << "back to its own life";
    EXPECT_FALSE(lonely->letters.devForced);
}

TEST_F(PetLetterDevTest, ButtIsBonk) {
    const auto text = banner("Tessa");
    Steps plans[2];
    Steps lines[2];
    const char* commands[] = {"glyphbonk", "glyphbutt"};
    for (int i = 0; i < 2; ++i) {
        // Each command gets a new brain with the same place, squad size and banner, so a
        // difference in plan or log could come only from the command's name.
        auto duck = pet(PetKind::ducks, 100, text);
        duck->squadSize = 2;
        lines[i] = after(*duck, commands[i]);
        plans[i] = plan(*duck);
        EXPECT_EQ(duck->letters.game, "textBonk") << commands[i];
    }
    EXPECT_EQ(plans[0], plans[1]);
    EXPECT_EQ(lines[0], lines[1]);
    EXPECT_EQ(lines[0], (Steps{"letters: textBonk start (pet x 100, k 1.00, letters 5)"}));
}

TEST_F(PetLetterDevTest, NearPlacesThePetSixteenPointsBeforeTheTextInsideItsStretch) {
    const auto text = banner("Tessa");
    const double ink = text->inkRange()->lower;
    // The pet starts far off, facing left and with a step waiting, so that the new place, the turn
    // to the right and the emptied queue each show as a change.
    auto brain = pet(PetKind::cat, 800, text);
    brain->body->setFacing(false);
    brain->add(PetStep::loop("groom", 3));
    // The line gives the place cut down to a whole number; the body keeps the fraction, as the
    // next check shows.
    EXPECT_EQ(after(*brain, "glyphnear"),
              (Steps{"letters dev: pet placed at " + std::to_string(static_cast<int>(ink - 16))}));
    EXPECT_DOUBLE_EQ(brain->body->x(), ink - 16);
    EXPECT_TRUE(brain->body->facingRight());
    EXPECT_TRUE(brain->queue.empty());
    // The text's zone ends its usable stretch before that point: the stretch's end.
    brain->env.zones = {{0, ink - 10}, {ink - 5, 1000}};
    // The zone is chosen by where the ink starts, not by where the pet would stand. With ink at
    // 300 the zones are 0–290 and 295–1000: the wanted 284 lies in the first, but 300 lies in the
    // second, whose usable part starts halfW + 4 inside it, at about 313.7.
    brain->lettersDev("glyphnear");
    EXPECT_DOUBLE_EQ(brain->body->x(), ink - 5 + brain->halfW() + 4)
        << "the zone holding the ink's start, its usable lower end";
    brain->env.zones = {{0, ink + 30}};
    // This zone closes 30 points after the ink's start and still has room for the wanted point, so
    // the pet is not shifted.
    brain->lettersDev("glyphnear");
    EXPECT_DOUBLE_EQ(brain->body->x(), ink - 16);
    // With no banner there is nothing to stand before: the command writes no line and leaves the
    // pet where it is.
    auto bare = pet(PetKind::cat, 800, nullptr);
    EXPECT_TRUE(after(*bare, "glyphnear").empty());
    EXPECT_EQ(bare->body->x(), 800);
}

TEST_F(PetLetterDevTest, LogWritesThePetsGeometryAndEveryLetter) {
    const auto text = banner("Tes");
    auto brain = pet(PetKind::cat, 100, text);
    // One line for the pet and one for each of the three letters make four.
    const auto lines = after(*brain, "glyphlog");
    ASSERT_EQ(lines.size(), 4u);
    const auto& ink = *text->inkRange();
    EXPECT_EQ(lines[0], "letters dev: pet x 100 k 1.00 halfW 14.7 zone 0–1000 ink " +
                            std::to_string(static_cast<int>(ink.lower)) + "–" +
                            std::to_string(static_cast<int>(ink.upper)));
    EXPECT_TRUE(lines[1].starts_with("letters dev: #0 «T» x ")) << lines[1];
    EXPECT_TRUE(lines[3].starts_with("letters dev: #2 «s» x ")) << lines[3];
    // Without a banner the ink is written as a dash and no letter lines follow.
    auto bare = pet(PetKind::cat, 100, nullptr);
    EXPECT_EQ(after(*bare, "glyphlog"),
              (Steps{"letters dev: pet x 100 k 1.00 halfW 14.7 zone 0–1000 ink -"}));
}

TEST_F(PetLetterDevTest, TheWaveMakesEveryLetterHopInTurn) {
    const auto text = banner("Tessa");
    auto brain = pet(PetKind::cat, 100, text);
    brain->lettersDev("glyphwave");
    // The checks fall 1 ms after 0, 0.12 and 0.48 s, so that a hop due at such a moment has
    // already begun: letter 1 moves by 0.121 s while letter 2 still rests, and letter 4 moves by 4
    // × 0.12 = 0.48 s.
    advance(0.001);
    EXPECT_FALSE(text->isFree(0));
    EXPECT_TRUE(text->isFree(1));
    advance(0.12);
    EXPECT_FALSE(text->isFree(1));
    EXPECT_TRUE(text->isFree(2));
    advance(0.36);
    EXPECT_FALSE(text->isFree(4));
}

TEST_F(PetLetterDevTest, TheStageHandsGlyphCommandsOnlyInDeveloperBuilds) {
    const auto text = banner("Tessa");
    auto body = std::make_unique<PetBody>(atlas(letterClips()));
    body->s = 0.4884;
    PetOnStage pet(std::move(body), PetKind::cat, bar({{0, 1000}}), script({0.5}));
    pet.setLettersBanner(text);
    const auto before = letterLines().size();
    pet.dev("glyphrm");
    EXPECT_EQ(letterLines().size(), before) << "no developer directory";
    EXPECT_FALSE(BannerLayer::devReduceMotion());
    // The developer directory comes from the bundle's info, and the log takes up a change there
    // when it is reloaded, so setting the key and reloading go together.
    base::Bundle::main().info.set("QVDebugLogDir", home().string());
    Log::reloadForTesting();
    ASSERT_TRUE(Log::devDir());
    pet.dev("glyphrm");
    EXPECT_TRUE(BannerLayer::devReduceMotion());
    // Had this reached the brain as another flip, the switch would now be off.
    pet.dev("toyart");
    EXPECT_TRUE(BannerLayer::devReduceMotion()) << "other commands are not the letters'";
    // The bundle and the log are shared by the whole process. Without this removal and second
    // reload, tests that run later would find a developer directory.
    base::Bundle::main().info.erase("QVDebugLogDir");
    Log::reloadForTesting();
}

}  // namespace
}  // namespace tessaline::testing
