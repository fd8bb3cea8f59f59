// The pet as the stage sees it: the brain's state read through the stage's questions (mode,
// gate, puff, door and its sizes by style), the stage's fields and callbacks passed to and from
// the brain, and the brain's toy handed over in a wrapper that outlives the toy's turn by one
// frame.
#include <gtest/gtest.h>

#include "main/pet/PetOnStage.h"
#include "tests/main/pet/BrainFixture.h"

namespace tessaline::testing {
namespace {

using DoorStyle = StagePet::DoorStyle;

// The tests reach the brain through brain() and set its state directly, then ask the pet. Both
// look at the same object, so no frame has to run in between, except for the values that update()
// hands over.
class PetOnStageTest : public BrainTest {
  protected:
    // A cat of the fixture's atlas (halfW 14.652 at s 0.4884) on a bar of the given height.
    std::unique_ptr<PetOnStage> cat(double barHeight = 24) {
        PetEnv env = bar({{0, 600}});
        // The bar's height limits the height of the doors, so the size test varies it and the
        // others keep 24 pt.
        env.height = barHeight;
        auto body = std::make_unique<PetBody>(atlas(catClips()));
        body->s = 0.4884;
        return std::make_unique<PetOnStage>(std::move(body), PetKind::cat, env, script({0.5}));
    }
};

struct DoorCase {
    const char* says;
    double barHeight;
    DoorStyle style;
    // Whole points, width first. Some widths follow the pet instead of the door's height: the
    // saucer is 2 × 14.652 = 29.3, so 29, and the hatch 1.45 × 14.652 = 21.2, so 21.
    gfx::Size size;
};

// The base height f is the pet's 0.84 × 80 px × 0.4884 = 32.8 pt, kept between 0.6 and
// 1.5 pt less than the bar's height: on a 24 pt bar f = 22.5 rounds away from zero to 23.
const DoorCase kDoors[] = {
    {"a portal is 0.62 f wide", 24, DoorStyle::portal, {14, 23}},
    {"a door is 0.66 f wide", 24, DoorStyle::door, {15, 23}},
    {"a garage fits the pet and its posts", 24, DoorStyle::garage, {43, 23}},
    {"a sack is lower than f", 24, DoorStyle::sack, {18, 20}},
    {"a burrow is as wide as the pet", 24, DoorStyle::burrow, {32, 10}},
    {"an egg", 24, DoorStyle::egg, {16, 21}},
    {"a crack is wider than the pet", 24, DoorStyle::crack, {34, 9}},
    {"a chimney", 24, DoorStyle::chimney, {13, 21}},
    {"a hatch is at least 1.45 half-widths", 24, DoorStyle::hatch, {21, 21}},
    {"a saucer is the pet's width and 4 pt high", 24, DoorStyle::saucer, {29, 4}},
    {"on a tall bar the pet's own height counts", 50, DoorStyle::portal, {20, 33}},
    {"on a very tall bar 0.6 of it counts", 70, DoorStyle::door, {28, 42}},
};

TEST_F(PetOnStageTest, DoorSizesFollowThePetTheBarAndTheStyle) {
    // On the 50 pt bar the upper limit of 48.5 is out of reach, so f = 32.8 rounds to 33 and the
    // portal is 0.62 × 33 = 20.46, so 20 wide. On the 70 pt bar the lower limit 0.6 × 70 = 42
    // lifts f above the pet's own height, and the door is 0.66 × 42 = 27.7, so 28 wide.
    for (const DoorCase& c : kDoors) {
        auto pet = cat(c.barHeight);
        EXPECT_EQ(pet->doorSize(c.style), c.size) << c.says;
    }
}

// The stage has types of its own for gate, door and mode, so these answers are translations of the
// brain's state. They are made when asked for: the changes below show without a frame in between.
TEST_F(PetOnStageTest, TheStageReadsTheBrainsGatePuffDoorAndMode) {
    auto pet = cat();
    PetBrain& brain = pet->brain();
    EXPECT_EQ(pet->gate().kind, StagePet::Gate::Kind::none);

    brain.gate = PetBrain::Gate::outlet(120, 7.5);
    brain.gateID = 3;
    EXPECT_EQ(pet->gate().kind, StagePet::Gate::Kind::outlet);
    EXPECT_EQ(pet->gate().x, 120);
    EXPECT_EQ(pet->gate().start, 7.5) << "an outlet keeps the time it opened";
    EXPECT_EQ(pet->gateID(), 3);
    brain.gate = PetBrain::Gate::intake(80);
    EXPECT_EQ(pet->gate().kind, StagePet::Gate::Kind::intake);

    brain.requestPuff(200, 18);
    EXPECT_EQ(pet->puff().seq, brain.puff.seq);
    EXPECT_EQ(pet->puff().x, 200);
    EXPECT_EQ(pet->puff().width, 18);

    // The numbers differ from one another so that two fields swapped in the translation would
    // show.
    brain.door = PetDoorState{.style = PetDoorStyle::burrow,
                              .x = 300,
                              .size = {32, 10},
                              .hingeRight = true,
                              .shown = 0.5,
                              .open = 0.25,
                              .openTo = 1};
    const StagePet::Door door = pet->door();
    EXPECT_EQ(door.style, DoorStyle::burrow);
    EXPECT_EQ(door.x, 300);
    EXPECT_EQ(door.size, (gfx::Size{32, 10})) << "the size it was given when it appeared";
    EXPECT_TRUE(door.hingeRight);
    EXPECT_EQ(door.shown, 0.5);
    EXPECT_EQ(door.open, 0.25);
    EXPECT_EQ(door.openTo, 1);

    const std::pair<PetBrain::Mode, StagePet::Mode> modes[] = {
        {PetBrain::Mode::ambient, StagePet::Mode::ambient},
        {PetBrain::Mode::busy, StagePet::Mode::busy},
        {PetBrain::Mode::drag, StagePet::Mode::drag},
        {PetBrain::Mode::fall, StagePet::Mode::fall},
        {PetBrain::Mode::car, StagePet::Mode::car}};
    for (const auto& [theirs, ours] : modes) {
        brain.mode = theirs;
        EXPECT_EQ(pet->mode(), ours) << PetBrain::modeName(theirs);
    }
}

// The stage sets its callbacks after the pet is made, so the brain cannot hold copies of them from
// the start: its own functions have to look up the stage's at the time of the call. The calls go
// in on the brain's side and must arrive in the same order. The plain values travel the other way,
// with update().
TEST_F(PetOnStageTest, TheStagesCallbacksHearTheBrainAndItsFieldsReachTheBrainEachFrame) {
    auto pet = cat();
    PetBrain& brain = pet->brain();
    // An empty std::function throws when called, so this passes only if the brain already has a
    // function here that copes with a stage that does not listen. It has to come before the
    // callbacks are set below.
    brain.onEffect("stars");  // before the stage listens: nothing to call, nothing breaks

    std::vector<std::string> heard;
    pet->onEmote = [&](const std::string& name, gfx::Point) { heard.push_back("emote " + name); };
    pet->onEffect = [&](const std::string& name) { heard.push_back("effect " + name); };
    pet->onProp = [&](bool show, double, bool) { heard.push_back(show ? "prop on" : "prop off"); };
    pet->onNotchRun = [&](double, double, double, bool heavy) {
        heard.push_back(heavy ? "heavy run" : "run");
    };
    pet->squadHop = [&] { heard.push_back("hop"); };
    pet->squadTumble = [&] { heard.push_back("tumble"); };
    brain.onEmote("heart", {1, 2});
    brain.onEffect("confetti");
    brain.onProp(true, 10, true);
    brain.onNotchRun(0, 10, 1, true);
    brain.squadHop();
    brain.squadTumble();
    EXPECT_EQ(heard, (std::vector<std::string>{"emote heart", "effect confetti", "prop on",
                                               "heavy run", "hop", "tumble"}));

    pet->toyScale = 1.5;
    pet->squadSize = 3;
    pet->update(1.0 / 30, brain.env);
    EXPECT_EQ(brain.toyScale, 1.5);
    EXPECT_EQ(brain.squadSize, 3);
    EXPECT_GT(pet->now(), 0) << "the brain's clock ran";
}

// The flag chooses between stroking (false: a meow and a heart) and playing (true: a walk comes
// first). Only the start of the walk's text is compared, so its target is not pinned down here.
TEST_F(PetOnStageTest, TheNotchCardsRequestsReachTheBrain) {
    auto stroked = cat();
    stroked->peekPet(false);
    EXPECT_EQ(plan(stroked->brain()), (std::vector<std::string>{"play(meow)", "emote(heart)"}));
    auto played = cat();
    played->peekPet(true);
    // front() on an empty vector is undefined, so the test stops here if nothing was queued.
    ASSERT_FALSE(played->brain().queue.empty());
    EXPECT_TRUE(plan(played->brain()).front().starts_with("walk(")) << "after a point beside it";
}

// toy() makes a wrapper when the brain has a new toy, returns the same one while that toy stays,
// and keeps a replaced one for one more change. The pointers here own nothing: `first` is good
// until the change after its own replacement, which is why nothing touches it once brain.toy is
// reset.
TEST_F(PetOnStageTest, TheToyIsHandedOverAndTheOldOneStaysUntilTheStageTookItOff) {
    auto pet = cat();
    PetBrain& brain = pet->brain();
    EXPECT_EQ(pet->toy(), nullptr);

    brain.toy = PetToy::make(PetToyKind::yarn, brain.tk(), 200, 2);
    ASSERT_NE(brain.toy, nullptr) << "the build's yarn";
    StageToy* first = pet->toy();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->kind(), StageToy::Kind::yarn);
    EXPECT_EQ(first->layer(), brain.toy->layer);
    EXPECT_EQ(first->x(), 200);
    EXPECT_EQ(first->r(), brain.toy->r());
    EXPECT_TRUE(first->canHold());
    EXPECT_EQ(pet->toy(), first) << "the same wrapper while the toy stays";

    // The host lives to the end of the test, so the missing superlayer after detach() comes from
    // detaching and not from a parent that was destroyed.
    auto host = std::make_shared<layers::Layer>();
    host->addSublayer(first->layer());
    // The brain lets go of its first toy while that toy's layer still hangs in the host, so the
    // wrapper has to keep the layer for the later detach().
    brain.toy = PetToy::make(PetToyKind::yarn, brain.tk(), 400, 2);
    StageToy* second = pet->toy();
    ASSERT_NE(second, nullptr);
    // Both wrappers exist at this moment, so the second cannot have the first one's address by
    // reuse of its memory.
    EXPECT_NE(second, first);
    EXPECT_EQ(second->x(), 400);
    first->detach();  // what the stage does next with the toy it showed
    EXPECT_EQ(first->layer()->superlayer(), nullptr);

    brain.toy.reset();
    EXPECT_EQ(pet->toy(), nullptr);
    second->detach();  // still alive for the stage
}

// The zones are 100 and 400 pt wide, and the pet starts in the middle of the wider one, (300 +
// 700) / 2 = 500. The narrower one is passed over as a starting place but stays in the
// environment.
TEST_F(PetOnStageTest, TheFactoryMakesAPetOfTheKindAtTheWidestStretch) {
    const StagePet::Factory factory = PetOnStage::factory(script({0.5}));
    PetEnv env = bar({{0, 100}, {300, 700}});
    std::unique_ptr<StagePet> pet =
        factory(std::make_unique<PetBody>(atlas(catClips())), PetKind::cat, env);
    ASSERT_NE(pet, nullptr);
    EXPECT_EQ(pet->body().x(), 500);
    EXPECT_EQ(pet->body().clip(), "idle");
    EXPECT_EQ(pet->env().zones.size(), 2u);
    EXPECT_FALSE(pet->hidden());
    EXPECT_FALSE(pet->inDoor());
}

}  // namespace
}  // namespace tessaline::testing
