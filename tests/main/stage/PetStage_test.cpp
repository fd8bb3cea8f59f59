// The stage window on the simulated desktop under the manual clock, with a scripted pet drawn
// from a tiny synthetic atlas: the window and its depth below the bar, the decoration's rebuild
// rule, the banner's place, the pet's mask beside the notch, clicks, drags and pokes, the
// request channels, the developer captures, badges, effects and the notch run.
#include <algorithm>
#include <filesystem>

#include "main/infra/Log.h"
#include "main/stage/PetAtlas.h"
#include "main/stage/PetStage.h"
#include "platform/base/Bundle.h"
#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"
#include "platform/desktop/DesktopDamage.h"
#include "platform/layers/AnimationGroup.h"
#include "tests/main/stage/FakePet.h"
#include "tests/main/stage/StageFixture.h"

namespace tessaline::testing {
namespace {

// Lines must match in full; a line that merely contains the text does not count.
int countOf(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

// Drives a real `PetStage` with a scripted pet. Tests change `env_` or the static requests, let
// the manual clock run, and then check the stage's layers, the fake pet's counters or the log.
class PetStageTest : public StageTest {
  protected:
    void SetUp() override {
        StageTest::SetUp();
        // The requests are static members of `PetStage`, so one left unserved by an earlier test
        // would be taken by the first stage made here.
        PetStage::resetRequestsForTesting();
        // The badges are drawn from the symbol artwork.
        std::filesystem::create_directory_symlink(testing_support::sourceDir() / "Resources" / "Symbols",
                                                  resources() / "Symbols");
        // Two-frame walk, a scruff to be held by and a car to drive.
        writeManifest("cat", manifest(R"("walk": {"n": 2, "fps": 8, "loop": true},
                                          "scruff": {"n": 1, "fps": 1, "loop": false,
                                                     "grab": [50, 20]},
                                          "car_drive": {"n": 2, "fps": 8, "loop": true},
                                          "idle": {"n": 1, "fps": 1, "loop": true})"));
        // The strips have to be on disk before a stage builds its pet. Each frame has one opaque
        // pixel, so there is something visible to draw.
        for (const char* clip : {"walk", "scruff", "car_drive"})
            writeStrip("cat", "plain", clip, *strip(2, 10, 8, {{0, 5, 5}, {1, 5, 5}}));
        writeStrip("cat", "plain", "idle", *strip(1, 10, 8, {{0, 5, 5}}));
        // The pet has the stretch from 200 to 600 to walk in, on a stage 1512 wide below a bar of
        // 37. Tests that need other values change them in `env_`.
        env_->zones = {{200, 600}};
        env_->width = 1512;
        env_->height = 37;
    }
    void TearDown() override {
        // The stage goes first, while the desktop, the environment and the pet factory it works
        // with still exist.
        stage_.reset();
        PetStage::resetRequestsForTesting();
        base::Bundle::main().info.erase("QVDebugLogDir");
        // The log has to be reloaded after the key is erased, or later tests would keep this
        // test's developer directory.
        Log::reloadForTesting();
        StageTest::TearDown();
    }

    // Builds a stage and configures it once. A second call replaces the first stage, so references
    // returned earlier are dead from then on. The environment function holds the shared pointer
    // and returns a copy on each call, so a later change to `env_` reaches the running stage.
    PetStage& make(double barHeight = 37, bool withPet = true) {
        auto env = env_;
        stage_ = std::make_unique<PetStage>(desk::screens().at(0), barHeight,
                                            [env] { return std::optional<PetEnv>(*env); },
                                            withPet ? pets_.factory() : StagePet::Factory{});
        // Set before `configure`, so whatever the stage draws at random is the same on each run,
        // from the first configuration on.
        stage_->random = [] { return 0.5; };
        stage_->configure(withPet ? PetKind::cat : PetKind::off, false, BarDecor::none, 1512);
        return *stage_;
    }
    // Needs a pet to have been made. After a rebuild, call it again instead of keeping the old
    // reference.
    FakePet& pet() { return *pets_.pet(); }
    // The pet's point in global coordinates, `up` points above its base line.
    desk::Point onPet(double up = 8) const {
        const gfx::Rect f = stage_->panel().frame();
        return {f.minX() + pets_.pet()->body().x(), f.minY() + stage_->hang() + 0.5 + up};
    }
    void devDirectory(const std::filesystem::path& dir) {
        base::Bundle::main().info.set("QVDebugLogDir", dir.string());
        // The log takes up a new directory on reload, so setting the key alone is not enough.
        Log::reloadForTesting();
    }

    // Shared with the function that `make` gives to the stage.
    std::shared_ptr<PetEnv> env_ = std::make_shared<PetEnv>();
    FakePetFactory pets_;
    // Declared after the environment and the factory, and therefore destroyed before them.
    std::unique_ptr<PetStage> stage_;
};

TEST_F(PetStageTest, TheStageHangsBelowTheBarAtLevel26AndLetsClicksThrough) {
    struct Case {
        double bar;
        double hang;
    };
    // The bar of 15 gets a hang of 16, more than its own height, while the taller bars get less
    // than theirs. The hang is therefore no fixed share of the bar.
    for (const Case c : {Case{22, 19}, Case{15, 16}, Case{37, 32}, Case{24, 21}}) {
        SCOPED_TRACE(c.bar);
        PetStage& stage = make(c.bar, false);
        EXPECT_EQ(stage.hang(), c.hang);
        const desk::Rect screen = desk::screens().at(0).frame;
        // Screen coordinates grow upwards, so the window's origin is its lower edge. For a bar of
        // 37 the window is 37 + 32 = 69 high and starts 69 below the screen's top.
        EXPECT_EQ(stage.panel().frame(),
                  (desk::Rect{screen.minX(), screen.maxY() - c.bar - c.hang, screen.width(),
                              c.bar + c.hang}))
            << "its top is the screen's top";
    }
    // `stage_` is the stage of the last case here, the bar of 24; the earlier ones were replaced
    // in the loop.
    EXPECT_EQ(stage_->panel().level(), 26);
    EXPECT_TRUE(stage_->panel().ignoresMouseEvents());
    EXPECT_FALSE(stage_->panel().canBecomeKeyWindow());
    EXPECT_EQ(stage_->panel().title(), "Tessaline Pet");
    EXPECT_TRUE(stage_->panel().isVisible());
    EXPECT_TRUE(stage_->link()->isPaused()) << "no pet, no clock";
}

TEST_F(PetStageTest, TheDecorationRebuildsOnlyForAWidthChangeAboveOnePoint) {
    PetStage& stage = make(37, false);
    EXPECT_EQ(stage.decorBuilds(), 1) << "the first configuration always builds";
    struct Case {
        double width;
        int builds;
    };
    // 1513 is exactly one point from the first width and builds nothing. 1514.01 is more than one
    // point away from both earlier widths, and 1514.5 only 0.49 from that.
    for (const Case c : {Case{1512, 1}, Case{1513, 1}, Case{1514.01, 2}, Case{1514.5, 2}}) {
        stage.configure(PetKind::off, false, std::nullopt, c.width);
        EXPECT_EQ(stage.decorBuilds(), c.builds) << c.width;
    }
    // The width differs from the last call by just 0.49, so the festive flag is the only possible
    // reason for this build.
    stage.configure(PetKind::off, true, std::nullopt, 1514.01);
    EXPECT_EQ(stage.decorBuilds(), 3) << "the festive flag rebuilds";
    // The next call repeats the same arguments, which leaves the pill shape as the only change.
    stage.pillShape = true;
    stage.configure(PetKind::off, true, std::nullopt, 1514.01);
    EXPECT_EQ(stage.decorBuilds(), 4) << "so does the pill shape";
}

TEST_F(PetStageTest, TheBannerKeepsItsZoneWithin10PointsOfItsInkAndGlidesWhenItMoves) {
    base::Bundle::main().resourcePath = testing_support::buildDir() / "Resources";
    PetStage& stage = make(37, false);
    stage.configureBanner("Hello", BannerStyle::neon, PetStage::Range{300, 700}, false, false);
    // The later zones are built from the measured ink, so the 10-point limit is tested exactly,
    // whatever width the letters come out at.
    const auto ink = stage.banner()->inkRange();
    ASSERT_TRUE(ink) << "the banner drew its letters";
    EXPECT_FALSE(stage.banner()->animation("move")) << "a first banner never slides";
    // A wider zone that still holds the ink with 10 points to spare keeps the old zone.
    stage.configureBanner("Hello", BannerStyle::neon,
                          PetStage::Range{ink->lower - 10, ink->upper + 60}, false, false);
    EXPECT_EQ(stage.bannerPlace()->zone, (PetStage::Range{300, 700}));
    // 9 points to spare on the left is too little: the text moves and glides over 0.3 s.
    stage.configureBanner("Hello", BannerStyle::neon,
                          PetStage::Range{ink->lower - 9, ink->upper + 300}, false, false);
    // The banner takes over the new zone itself, not the old one shifted by the missing point.
    EXPECT_EQ(stage.bannerPlace()->zone.lower, ink->lower - 9);
    const auto move = stage.banner()->animation("move");
    ASSERT_TRUE(move);
    EXPECT_DOUBLE_EQ(move->duration, 0.3);
    // A new text is fresh: it takes the zone without sliding.
    stage.banner()->removeAnimation("move");
    stage.configureBanner("Bye", BannerStyle::neon, PetStage::Range{300, 700}, false, false);
    EXPECT_FALSE(stage.banner()->animation("move"));
    stage.configureBanner(std::nullopt, BannerStyle::neon, PetStage::Range{300, 700}, false,
                          false);
    EXPECT_FALSE(stage.bannerPlace());
    EXPECT_FALSE(stage.banner()->inkRange()) << "no text clears the banner";
}

TEST_F(PetStageTest, ThePetsMaskSnapsToTheNotchAt30PointsButNotAt45) {
    struct Case {
        double lower;
        double maskLeft;
    };
    env_->notch = PetStage::Range{700, 800};
    // The notch ends at 800. A zone starting at 830 leaves a gap of 30, and the mask is drawn out
    // to the notch's edge; with a gap of 45 it stays at the zone's own start.
    for (const Case c : {Case{830, 800}, Case{845, 845}}) {
        SCOPED_TRACE(c.lower);
        env_->zones = {{c.lower, 1300}};
        PetStage& stage = make();
        advance(0.05);
        const auto* mask = dynamic_cast<const layers::ShapeLayer*>(stage.petRoot()->mask().get());
        ASSERT_NE(mask, nullptr);
        EXPECT_DOUBLE_EQ(mask->path().boundingBox().minX(), c.maskLeft);
        // The mask is as tall as the window, 32 + 37 = 69 points, so it limits the pet sideways
        // only.
        EXPECT_DOUBLE_EQ(mask->path().boundingBox().height(), stage.hang() + 37);
    }
}

TEST_F(PetStageTest, TheCatWalksOnTheClockAndALongGapAdvancesItByATenthOfASecond) {
    PetStage& stage = make();
    ASSERT_NE(pets_.pet(), nullptr);
    EXPECT_FALSE(stage.link()->isPaused());
    const double x0 = pet().body().x();
    advance(0.5);
    EXPECT_GT(pet().updates, 10) << "15 to 30 steps a second";
    EXPECT_NE(pet().body().x(), x0) << "it walked";
    stage.setActive(false);
    advance(2);
    // Read at the end of the pause, so the difference below holds only what waking and one step
    // add. Two seconds have passed, yet less than 0.01 s may reach the pet.
    const double before = pet().simulated;
    stage.setActive(true);
    stage.step();
    EXPECT_LT(pet().simulated - before, 0.01) << "waking does not see the pause's length";
}

TEST_F(PetStageTest, AFourPointMoveIsAClickAndFivePointsPickThePetUp) {
    PetStage& stage = make();
    stage.step();
    // Mouse points are in the stage's own coordinates. The base line lies half a point above
    // `hang`, so this hits the pet's body 7.5 points above it.
    const gfx::Point p{pet().body().x(), stage.hang() + 8};
    stage.mouseDown(p);
    stage.mouseDragged({p.x + 4, p.y});
    // The button's release decides: without a pick-up it is a click, after one a drop. Four points
    // of travel stay below the pick-up distance.
    stage.mouseUp({p.x + 4, p.y});
    EXPECT_EQ(pet().clicks, 1);
    EXPECT_EQ(pet().drags, 0);
    stage.mouseDown(p);
    // Five points start the drag during the movement itself, before the button is released.
    stage.mouseDragged({p.x + 5, p.y});
    EXPECT_TRUE(stage.dragging());
    EXPECT_EQ(pet().drags, 1);
    EXPECT_EQ(desktop_->cursor(), desk::Cursor::ClosedHand);
    EXPECT_EQ(stage.petRoot()->mask(), nullptr) << "a carried pet shows over the whole stage";
    stage.mouseUp({p.x + 5, p.y});
    EXPECT_EQ(pet().drops, 1);
    EXPECT_EQ(pet().clicks, 1) << "a drop is no click";
    EXPECT_EQ(desktop_->cursor(), desk::Cursor::Arrow);
}

TEST_F(PetStageTest, APokeAtExactlyTheHalfWidthDoesNothingAndACloserOneClicks) {
    PetStage& stage = make();
    const double k = stage.halfWidth();
    // 100 × 0.925 × 0.3 = 27.75 points. The factor 37 / 40 follows the bar's height, so the reach
    // shrinks with a lower bar.
    EXPECT_DOUBLE_EQ(k, 100 * (37.0 / 40) * 0.3);
    const double x = pet().body().x();
    // The reach is exclusive on both sides. No clock step runs between reading `x` and the pokes,
    // so the pet cannot walk away from the measured place.
    stage.poke(x + k);
    stage.poke(x - k);
    EXPECT_EQ(pet().clicks, 0);
    stage.poke(x + k - 0.01);
    EXPECT_EQ(pet().clicks, 1);
}

TEST_F(PetStageTest, WithoutAScruffClipOrWithGrabbingOffThePetCannotBeGrabbed) {
    env_->prefs.grab = false;
    PetStage& stage = make();
    EXPECT_FALSE(stage.hitRect());
    env_->prefs.grab = true;
    // A changed preference reaches the stage with a step, so it is taken before asking for the hit
    // area again.
    stage.step();
    EXPECT_TRUE(stage.hitRect());
    // The mode is asked at the moment of the call, so no step is needed here.
    pet().modeNow = StagePet::Mode::car;
    EXPECT_FALSE(stage.hitRect()) << "not while it drives";
}

TEST_F(PetStageTest, ANewPetSizeRebuildsThePetAndKeepsItsKind) {
    PetStage& stage = make();
    EXPECT_EQ(*pets_.made, 1);
    // Nothing calls `configure` again; the running stage notices the new size on its own clock and
    // makes a second pet.
    env_->prefs.size = 1.5;
    advance(0.1);
    EXPECT_EQ(stage.kind(), PetKind::cat) << "the rebuild through off keeps the kind";
    EXPECT_EQ(*pets_.made, 2);
    ASSERT_NE(stage.brain(), nullptr);
    // 0.925 × 1.5 = 1.3875: the size preference multiplies the scale that comes from the bar's
    // height.
    EXPECT_DOUBLE_EQ(stage.brain()->body().s, 37.0 / 40 * 1.5);
    advance(0.5);
    // The new size must be remembered as the current one, or the stage would build another pet at
    // each step.
    EXPECT_EQ(*pets_.made, 2) << "once";
}

TEST_F(PetStageTest, RequestsWaitForARunningStageWithAPetAndAreServedOnce) {
    // The requests are set before any stage exists. They are static and simply wait until an
    // active stage with a pet picks them up.
    PetStage::trickRequest = true;
    PetStage::toyRequest = true;
    PetStage::peekPetAsk = "stroke";
    PetStage::devCommand = "battery";
    PetStage& stage = make();
    stage.setActive(false);
    advance(0.2);
    EXPECT_TRUE(PetStage::trickRequest) << "an inactive stage leaves them waiting";
    stage.setActive(true);
    // The pet refuses the toy, which brings out the log line checked below. The request counts as
    // served all the same: the clock steps several times in this 0.1 s, but the pet is asked once.
    pet().toyAnswer = false;
    advance(0.1);
    EXPECT_EQ(pet().tricks, 1);
    EXPECT_EQ(pet().toys, 1);
    EXPECT_EQ(pet().peeks, (std::vector<std::string>{"pet"})) << "anything but play strokes";
    EXPECT_EQ(pet().devs, (std::vector<std::string>{"battery"}));
    EXPECT_FALSE(PetStage::trickRequest);
    EXPECT_EQ(countOf(logLines(), "pet: toy button \u2014 not now"), 1);
    EXPECT_EQ(PetStage::peekBrain(), stage.brain());
}

TEST_F(PetStageTest, ADevFilmWritesThreeStillsHalfASecondApartIntoTheDeveloperDirectory) {
    const auto dir = home() / "dev";
    std::filesystem::create_directories(dir);
    // The directory is in place before the stage is made and before the film is asked for.
    devDirectory(dir);
    make();
    PetStage::devFilm = PetStage::FilmRequest{.name = "walk", .n = 3, .every = 0.5};
    // The first still is due at once and the next ones after 0.5 and 1 s. The extra 0.04 s gives
    // the clock time for a step, so the checks fall at 0.04, 0.54 and 1.04 s.
    advance(0.04);
    EXPECT_TRUE(std::filesystem::exists(dir / "walk_0.png"));
    EXPECT_FALSE(std::filesystem::exists(dir / "walk_1.png"));
    advance(0.5);
    EXPECT_TRUE(std::filesystem::exists(dir / "walk_1.png"));
    EXPECT_FALSE(std::filesystem::exists(dir / "walk_2.png"));
    advance(0.5);
    EXPECT_TRUE(std::filesystem::exists(dir / "walk_2.png"));
    advance(1);
    EXPECT_FALSE(std::filesystem::exists(dir / "walk_3.png")) << "then it stops";
    EXPECT_EQ(countOf(logLines(), "pet shot \u2192 walk_2.png"), 1);
}

TEST_F(PetStageTest, CaptureNamesThatLeaveTheDeveloperDirectoryWriteNothing) {
    // The developer directory lies one level deeper here, so a file written through `../` would
    // land in `dev`, still inside the test's home, where the checks below can look for it.
    const auto dir = home() / "dev" / "inner";
    std::filesystem::create_directories(dir);
    devDirectory(dir);
    make();
    for (const char* name : {"../escape", "/tmp/abs", "a/b", "..", ""}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(PetStage::plainFileName(name));
        PetStage::devFilm = PetStage::FilmRequest{.name = name, .n = 1, .every = 0.5};
        PetStage::devShot = std::string(name) + ".png";
        advance(0.04);
        // A refused request is cleared like a served one; otherwise each later step would refuse
        // and log it again.
        EXPECT_FALSE(PetStage::devFilm) << "taken and refused";
        EXPECT_FALSE(stage_->film());
    }
    EXPECT_FALSE(std::filesystem::exists(home() / "dev" / "escape_0.png"));
    EXPECT_FALSE(std::filesystem::exists(home() / "dev" / "escape.png"));
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        EXPECT_NE(entry.path().extension(), ".png") << entry.path();
    EXPECT_GE(countOf(logLines(), "pet film refused: \"../escape\" is not a plain file name"), 1);
    EXPECT_TRUE(PetStage::plainFileName("shot.png"));
}

TEST_F(PetStageTest, TheConfettiLineIsAtMost320PointsAndNoWiderThanTheStage) {
    PetStage& stage = make();
    // This stage is 1512 wide, so the limit of 320 applies; on the 250-point screen below the
    // width itself is the smaller value.
    EXPECT_DOUBLE_EQ(stage.confettiLine(), 320);
    desktop::ScreenSpec narrow;
    narrow.number = 2;
    narrow.frame = {2000, 0, 250, 400};
    desktop_->addScreen(narrow);
    auto env = env_;
    PetStage small(desk::screens().at(1), 24, [env] { return std::optional<PetEnv>(*env); },
                   pets_.factory());
    EXPECT_DOUBLE_EQ(small.confettiLine(), 250);
    small.configure(PetKind::cat, false, BarDecor::none, 250);
    // Counted after `configure`, so layers added for the pet are not mistaken for the effect.
    const std::size_t before = small.root()->sublayers().size();
    small.effect("confetti");
    ASSERT_EQ(small.root()->sublayers().size(), before + 1);
    const auto* e = dynamic_cast<const layers::EmitterLayer*>(small.root()->sublayers().back().get());
    ASSERT_NE(e, nullptr);
    EXPECT_DOUBLE_EQ(e->emitterSize().width, 250);
    EXPECT_EQ(e->cells().size(), 6u);
    advance(5.1);
    EXPECT_EQ(small.root()->sublayers().size(), before) << "gone after 5 s";
}

TEST_F(PetStageTest, UnknownEffectsAndEffectsWithoutAPetShowNothing) {
    PetStage& stage = make(37, false);
    const std::size_t before = stage.root()->sublayers().size();
    stage.effect("steam");
    EXPECT_EQ(stage.root()->sublayers().size(), before);
    // This destroys the stage behind the `stage` reference, which is why the rest of the test goes
    // through `stage_`.
    make();
    const std::size_t withPet = stage_->root()->sublayers().size();
    // Effect names are case-sensitive: `Steam` is unknown, while `steam` adds its puffs.
    stage_->effect("Steam");
    EXPECT_EQ(stage_->root()->sublayers().size(), withPet);
    stage_->effect("steam");
    EXPECT_EQ(stage_->root()->sublayers().size(), withPet + 3) << "three puffs";
}

TEST_F(PetStageTest, ANotchRunOfAtMostAFifteenthIsIgnoredAndHeavyRunsKickFewerDustSteps) {
    struct Case {
        double dur;
        bool heavy;
        int steps;
    };
    // A run of 0.05 s gets no steps and one of 0.06 s already 3, as many as one of 0.5 s. From
    // there longer runs get more: over 2 s a light run makes 10 steps, a heavy one 7.
    for (const Case c : {Case{0.05, false, 0}, Case{0.06, false, 3}, Case{0.5, false, 3},
                         Case{2.0, false, 10}, Case{2.0, true, 7}, Case{2.9, true, 10},
                         Case{2.9, false, 14}}) {
        EXPECT_EQ(PetStage::dustSteps(c.dur, c.heavy), c.steps) << c.dur << " " << c.heavy;
    }
    PetStage& stage = make();
    const std::size_t before = stage.root()->sublayers().size();
    stage.notchRun(300, 500, 0.05, false);
    EXPECT_EQ(stage.root()->sublayers().size(), before);
    stage.notchRun(300, 500, 2.9, true);
    ASSERT_EQ(stage.root()->sublayers().size(), before + 1) << "the capsule";
    EXPECT_TRUE(stage.root()->sublayers().back()->animation("run"));
    int dust = 0;
    // Forty waits of 0.1 s cover the 2.9 s of the run with time to spare.
    for (int i = 0; i < 40; ++i) {
        advance(0.1);
        for (const auto& l : stage.root()->sublayers()) dust += l->animation("dust") ? 1 : 0;
        for (const auto& l : stage.root()->sublayers()) {
            // Taking the animation off after counting keeps a puff that lives longer than 0.1 s
            // from being counted again in the next round.
            if (l->animation("dust")) l->removeAnimation("dust");
        }
    }
    EXPECT_EQ(dust, 10 * 3) << "ten steps of three puffs";
}

TEST_F(PetStageTest, BadgesRiseNoHigherThanTheBarAndNotWhileEmotesAreOff) {
    PetStage& stage = make(22);
    stage.step();
    const std::size_t before = stage.root()->sublayers().size();
    stage.showEmote("heart", {400, 30});
    ASSERT_EQ(stage.root()->sublayers().size(), before + 1);
    const auto badge = stage.root()->sublayers().back();
    // The limit leaves one point below the bar's top and room for half the badge at 1.15 times its
    // size. With a hang of 19, a badge 10 points high may sit at 40 - 5.75 = 34.25 at most.
    const double top = 22 + stage.hang() - 1 - badge->bounds().height() * 0.5 * 1.15;
    EXPECT_LE(badge->position().y, top);
    const auto* group = dynamic_cast<const layers::AnimationGroup*>(badge->animation("emote").get());
    ASSERT_NE(group, nullptr);
    EXPECT_DOUBLE_EQ(group->duration, 1.4);
    stage.showEmote("zz", {400, 0});
    EXPECT_DOUBLE_EQ(stage.root()->sublayers().back()->animation("emote")->duration, 2.2);
    stage.showEmote("no such badge", {400, 0});
    EXPECT_EQ(stage.root()->sublayers().size(), before + 2);
    env_->prefs.emotes = false;
    // The changed preference is taken over in a step, so without this one the next badge could
    // still appear.
    stage.step();
    stage.showEmote("heart", {400, 0});
    EXPECT_EQ(stage.root()->sublayers().size(), before + 2) << "emotes off";
    // Longer than both lifetimes, 1.4 s for the heart and 2.2 s for the `zz` badge.
    advance(2.5);
    EXPECT_EQ(stage.root()->sublayers().size(), before) << "badges remove themselves";
}

TEST_F(PetStageTest, TheCarPropStandsOnTheBaseLineFacingThePetsWay) {
    PetStage& stage = make();
    stage.showProp(true, 400.3, false);
    EXPECT_FALSE(stage.propLayer()->isHidden());
    EXPECT_DOUBLE_EQ(stage.propLayer()->position().y, stage.snap(stage.hang() + 0.5));
    // Places are rounded to half points: 400.3 lies nearer to 400.5 than to 400.
    EXPECT_DOUBLE_EQ(stage.propLayer()->position().x, 400.5);
    // The false flag mirrors the picture left to right; its size stays the same.
    EXPECT_EQ(stage.propLayer()->transform(), layers::Transform3D::scale(-1, 1));
    stage.showProp(false, 0, true);
    EXPECT_TRUE(stage.propLayer()->isHidden());
}

TEST_F(PetStageTest, WhileTheBarIsPausedASettledPetFreezesTheClockOnRequest) {
    PetStage& stage = make();
    advance(0.1);
    env_->paused = true;
    // This is a request. The stage gets 0.1 s of clock time to act on it, with the bar already
    // paused and the pet settled.
    stage.setFrozen(true);
    advance(0.1);
    EXPECT_TRUE(stage.frozen());
    EXPECT_TRUE(stage.link()->isPaused());
    // The clock moves on for a second, but a paused link gives the pet no further updates.
    const int updates = pet().updates;
    advance(1);
    EXPECT_EQ(pet().updates, updates);
    stage.setFrozen(false);
    env_->paused = false;
    advance(0.1);
    EXPECT_GT(pet().updates, updates);
}

TEST_F(PetStageTest, AStageWithNothingMovingDrawsNothingThoughItsClockRuns) {
    PetStage& stage = make();
    // Each `collect` reports what changed since the one before, so every check below speaks only
    // about the time since the last look.
    desktop::DesktopDamage damage(*desktop_);
    advance(0.2);
    EXPECT_FALSE(damage.collect(base::mediaTime()).empty()) << "the first look is whole";
    advance(0.2);
    EXPECT_FALSE(damage.collect(base::mediaTime()).empty()) << "a walking pet draws";
    pet().rest();
    // The pet's last movement is still to be drawn. This wait and the discarded `collect` after it
    // take that out of the count.
    advance(0.1);
    (void)damage.collect(base::mediaTime());
    const int updates = pet().updates;
    for (int i = 0; i < 10; ++i) {
        advance(0.1);
        const auto rects = damage.collect(base::mediaTime());
        EXPECT_TRUE(rects.empty()) << "frame " << i << " " << (rects.empty() ? std::string() : desk::toString(rects.front())) << " pet " << pet().body().x() << " clip " << pet().body().clip();
    }
    // More than 20 updates in that second show that the empty results come from a still picture,
    // not from a stopped clock.
    EXPECT_GT(pet().updates, updates + 20) << "while the clock kept stepping";
    EXPECT_FALSE(stage.link()->isPaused());
}

}  // namespace
}  // namespace tessaline::testing
