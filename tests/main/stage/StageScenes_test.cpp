// The stage around its pet on the simulated desktop under the manual clock: the door drawn from
// its art at the frame and size its openness asks for, the puffs a new door puff bursts, the toy
// held, thrown and flicked, the ducklings hosted beside the mother, where each emitter effect
// stands, and the developer's "drag" that lifts the pet and drops it without a mouse.
#include <cmath>
#include <filesystem>
#include <set>

#include "main/stage/PetAtlas.h"
#include "main/stage/PetStage.h"
#include "platform/base/Clock.h"
#include "platform/layers/AnimationGroup.h"
#include "platform/layers/EmitterLayer.h"
#include "tests/main/stage/FakePet.h"
#include "tests/main/stage/StageFixture.h"

namespace tessaline::testing {
namespace {

using Style = StagePet::DoorStyle;

// A toy on the bar that remembers how it was held and let go.
class ScriptedToy final : public StageToy {
  public:
    // These plain fields are the toy's whole state. A test sets them directly, and the overrides
    // below hand them to the stage.
    Kind kindNow = Kind::yarn;
    double cx = 400, cy = 6, radius = 5;
    bool goneNow = false;
    std::vector<std::pair<double, double>> holds;  // (x, height above the base line)
    std::optional<std::pair<double, double>> released;
    layers::LayerRef root = std::make_shared<layers::Layer>();

    Kind kind() const override { return kindNow; }
    layers::LayerRef layer() const override { return root; }
    double x() const override { return cx; }
    double y() const override { return cy; }
    double r() const override { return radius; }
    bool gone() const override { return goneNow; }
    bool exiting() const override { return false; }
    bool canHold() const override { return kindNow != Kind::dandelion; }
    // The square around the toy's centre, with cy counted from the base line. By default it
    // reaches from 395 to 405 in x and from 1 to 11 above the base line.
    gfx::Rect hitRect(double baseY) const override {
        return {cx - radius, baseY + cy - radius, 2 * radius, 2 * radius};
    }
    // Only records the call and leaves cx and cy alone, so a toy that was dragged can be pressed
    // again at the same place.
    void hold(double x, double height, double, const std::vector<BarGeometry::Range>&,
              double) override {
        holds.emplace_back(x, height);
    }
    // Stays empty until the stage lets the toy go, so a test can tell "never released" from
    // "released at speed 0".
    void release(double vx, double vy, double) override { released = {vx, vy}; }
    void render(double) override {}
    void detach() override { root->removeFromSuperlayer(); }
};

class StageSceneTest : public StageTest {
  protected:
    // The base SetUp comes first because it prepares the resource folder the atlases are written
    // to. The atlases and env_ must be ready before make(), which configures a stage from them.
    void SetUp() override {
        StageTest::SetUp();
        PetStage::resetRequestsForTesting();
        writeManifest("cat", manifest(R"("walk": {"n": 2, "fps": 8, "loop": true},
                                          "scruff": {"n": 1, "fps": 1, "loop": false},
                                          "idle": {"n": 1, "fps": 1, "loop": true})"));
        for (const char* clip : {"walk", "scruff"})
            writeStrip("cat", "plain", clip, *strip(2, 10, 8, {{0, 5, 5}, {1, 5, 5}}));
        writeStrip("cat", "plain", "idle", *strip(1, 10, 8, {{0, 5, 5}}));
        env_->zones = {{200, 900}};
        env_->width = 1512;
        env_->height = 37;
    }
    // The stage goes first, while the desktop and the caches it was built on still stand. The door
    // art is cleared because its lambda holds a pointer to this fixture, which would dangle in the
    // shared StageArt after the test.
    void TearDown() override {
        stage_.reset();
        StageArt::shared().doorArt = {};
        PetStage::resetRequestsForTesting();
        StageTest::TearDown();
    }
    // Builds a stage and configures it at once. It can be called again within a test: the new
    // stage is built before the old one is destroyed, so references into the old stage end here.
    PetStage& make(PetKind kind = PetKind::cat) {
        // The lambda shares ownership of the environment and returns a copy of its present
        // contents on each call, so a later change to env_ reaches the running stage.
        auto env = env_;
        stage_ = std::make_unique<PetStage>(desk::screens().at(0), 37,
                                            [env] { return std::optional<PetEnv>(*env); },
                                            pets_.factory());
        // A constant draw of one half puts every uniform range at its middle, which is what lets
        // the tests expect exact sizes and places. It is set before configure so that a draw made
        // there is fixed too.
        stage_->random = [] { return 0.5; };
        stage_->configure(kind, false, BarDecor::none, 1512);
        return *stage_;
    }
    FakePet& pet() { return *pets_.pet(); }
    double base() const { return stage_->hang() + 0.5; }
    // Door art that records the frames asked for; `none` makes it draw nothing.
    void recordDoorArt() {
        StageArt::shared().doorArt = [this](Style, int frame, gfx::Size size, bool, bool,
                                            double) -> std::optional<PetDoorFrame> {
            // Recorded before the artNone check, so failed attempts count as well. The retry test
            // relies on this.
            frames.push_back(frame);
            if (artNone) return std::nullopt;
            // The size asked for is handed straight back, so the door layer's bounds can be
            // compared with the size the pet gave.
            return PetDoorFrame{.image = gfx::Image::filled(4, 4, gfx::Color::white()),
                                .size = size};
        };
    }
    // A layer counts as a puff while it carries an animation under the key "puff". The result
    // keeps the order of the sublayers, so an index here is the puff's number within its burst.
    std::vector<layers::LayerRef> puffsShown() const {
        std::vector<layers::LayerRef> out;
        for (const auto& layer : stage_->petRoot()->sublayers())
            if (layer->animation("puff")) out.push_back(layer);
        return out;
    }

    std::shared_ptr<PetEnv> env_ = std::make_shared<PetEnv>();
    FakePetFactory pets_;
    // Outlives the stage, which may still point at it.
    ScriptedToy toy;
    std::unique_ptr<PetStage> stage_;
    // Declared after stage_, so on its own it would be destroyed before the stage. TearDown drops
    // the stage and the art lambda earlier, so nothing writes here too late.
    std::vector<int> frames;
    bool artNone = false;
};

// ---- The door

struct DoorCase {
    const char* door;
    Style style;
    double shown, open;
    // The art frame expected, or -1 to skip the check for portals, whose frame depends on the time
    // and not on the openness.
    int frame;
    double sx, sy, opacity;
    double lift;  // the door's position above the base line
};

// The expected door scale is halfway between 1 and P(shown − 1): half shown gives 0.5 + 0.5 *
// 1.075 = 1.0375. A portal's width instead follows 0.07 + 0.93 * P(open − 1), so closed leaves
// 0.07. The frames agree with 12 * (3u² − 2u³) rounded, u being the openness: 0.25 gives 1.875, so
// 2, and 0.75 gives 10.125, so 10. A portal is also lifted by 12, half its height of 24.
TEST_F(StageSceneTest, TheDoorShowsTheFrameOfItsOpennessAndPopsAsItAppears) {
    // P(u) = 1 + 1.6 u² + 2.6 u³: P(−1) = 0, P(−0.75) = 0.803125, P(−0.5) = 1.075.
    const DoorCase cases[] = {
        {"a closed door, half shown", Style::door, 0.5, 0, 0, 1.0375, 1.0375, 0.7, 0},
        {"a quarter open door, a quarter shown", Style::door, 0.25, 0.25, 2, 0.9015625, 0.9015625, 0.35, 0},
        {"a half open garage", Style::garage, 1, 0.5, 6, 1, 1, 1, 0},
        {"a three-quarter open sack", Style::sack, 1, 0.75, 10, 1, 1, 1, 0},
        {"an open door overshooting", Style::door, 1.2, 1, 12, 1, 1, 1, 0},
        {"openness beyond 1 is held at the last frame", Style::hatch, 1, 1.4, 12, 1, 1, 1, 0},
        {"a half open portal, half shown", Style::portal, 0.5, 0.5, -1, 0.93 * 1.075 + 0.07, 0.65, 0.65, 12},
        {"a closed portal fully shown: a thin slit", Style::portal, 1, 0, -1, 0.07, 0.3, 1, 12},
    };
    make();
    recordDoorArt();
    pet().rest();
    for (const DoorCase& c : cases) {
        SCOPED_TRACE(c.door);
        // Art is asked for only on a change, so each case must differ from the one before it or
        // this list would stay empty. The hatch follows a door at the same frame 12 and the same
        // size, and differs by its style.
        frames.clear();
        pet().doorNow = {.style = c.style, .x = 500.3, .size = {20, 24}, .shown = c.shown, .open = c.open};
        advance(0.05);
        const auto& door = *stage_->doorLayer();
        ASSERT_FALSE(door.isHidden());
        if (c.frame >= 0) {
            ASSERT_FALSE(frames.empty());
            EXPECT_EQ(frames.back(), c.frame);
        }
        EXPECT_NEAR(door.transform().m[0][0], c.sx, 1e-9);
        EXPECT_NEAR(door.transform().m[1][1], c.sy, 1e-9);
        EXPECT_NEAR(door.opacity(), c.opacity, 1e-9);
        // 500.3 lies off the pixel grid on purpose: the layer has to stand at the snapped place,
        // not at the raw one.
        EXPECT_DOUBLE_EQ(door.position().x, stage_->snap(500.3));
        EXPECT_DOUBLE_EQ(door.position().y, stage_->snap(base() + c.lift));
        EXPECT_EQ(door.bounds().size, (gfx::Size{20, 24}));
    }
}

TEST_F(StageSceneTest, ADoorBarelyShownOrWithoutWidthIsHiddenAndTheArtIsAskedOnlyOnAChange) {
    make();
    recordDoorArt();
    pet().rest();
    // Each reason to hide is tried alone: first a full width with almost nothing shown, then fully
    // shown with a width of 0. A small share above zero is used because the door must vanish
    // before shown reaches exactly 0.
    pet().doorNow = {.style = Style::door, .x = 500, .size = {20, 24}, .shown = 0.002, .open = 1};
    advance(0.1);
    EXPECT_TRUE(stage_->doorLayer()->isHidden());
    pet().doorNow.shown = 1;
    pet().doorNow.size = {0, 24};
    advance(0.1);
    EXPECT_TRUE(stage_->doorLayer()->isHidden());
    EXPECT_TRUE(frames.empty()) << "no art for a door not shown";
    pet().doorNow.size = {20, 24};
    // Half a second spans many frames of the stage, yet style, size and openness stay the same, so
    // a single request is expected.
    advance(0.5);
    EXPECT_FALSE(stage_->doorLayer()->isHidden());
    EXPECT_EQ(frames.size(), 1u) << "the same frame is drawn once";
}

TEST_F(StageSceneTest, ADoorWithoutArtIsHiddenAndTriedAgainNextFrame) {
    make();
    recordDoorArt();
    artNone = true;
    pet().rest();
    pet().doorNow = {.style = Style::crack, .x = 500, .size = {20, 24}, .shown = 1, .open = 0.5};
    advance(0.1);
    EXPECT_TRUE(stage_->doorLayer()->isHidden());
    // The door does not change during this time, so more than one request shows that a failed
    // attempt is not remembered as drawn.
    const std::size_t tries = frames.size();
    EXPECT_GE(tries, 2u) << "every frame asks again";
    artNone = false;
    // Only the art has changed, not the door. The door can appear only because the stage keeps
    // asking.
    advance(0.05);
    EXPECT_FALSE(stage_->doorLayer()->isHidden());
}

TEST_F(StageSceneTest, APortalRunsItsEighteenFrameLoopAtFifteenFramesASecond) {
    make();
    recordDoorArt();
    pet().rest();
    pet().doorNow = {.style = Style::portal, .x = 500, .size = {20, 24}, .shown = 1, .open = 1};
    // Steps of 1/30 s are half a portal frame long, so no frame can be jumped over. The 45 steps
    // make 1.5 s, or 22.5 frames, which is more than the 1.2 s one loop of 18 takes.
    for (int i = 0; i < 45; ++i) advance(1.0 / 30);
    ASSERT_GE(frames.size(), 18u);
    std::set<int> seen(frames.begin(), frames.end());
    EXPECT_EQ(seen.size(), 18u) << "every frame of the loop in 1.5 s";
    // The remainder covers the wrap from 17 to 0. A frame asked for twice in a row would fail here
    // too, so this also checks that art is requested only when the frame moves on.
    for (std::size_t i = 1; i < frames.size(); ++i)
        EXPECT_EQ(frames[i], (frames[i - 1] + 1) % 18) << "one frame after the other, " << i;
}

// ---- Door puffs

TEST_F(StageSceneTest, ANewPuffNumberBurstsSevenPuffsToBothSidesOfTheDoorOnce) {
    make();
    pet().rest();
    // Lets the stage run with the old puff number first, so that the 1 set below is seen as a
    // change.
    advance(0.05);
    pet().doorNow = {.style = Style::door, .x = 500, .size = {20, 24}, .shown = 1};
    pet().puffNow = {.seq = 1, .x = 500, .width = 30};
    advance(0.04);
    const auto puffs = puffsShown();
    ASSERT_EQ(puffs.size(), 7u);
    const double r = 0.0675 * 37;  // U(0.05…0.085) at one half
    for (std::size_t i = 0; i < puffs.size(); ++i) {
        const auto& puff = *puffs[i];
        // Even puffs go left and odd ones right. With a width of 30 the offset is 9, so they stand
        // at 491 and 509.
        const double side = i % 2 ? 30 : -30;
        EXPECT_NEAR(puff.position().x, 500 + side * 0.3, 1e-9) << i;
        // With r = 2.4975 this is 1.74825 + 5.55, about 7.3 points above the base line. The 0.5 is
        // the fixed random draw.
        EXPECT_NEAR(puff.position().y, base() + 0.7 * r + 0.5 * 0.3 * 37, 1e-9) << i;
        EXPECT_DOUBLE_EQ(puff.zPosition(), 4);
        EXPECT_DOUBLE_EQ(puff.opacity(), 0) << "seen only through its animation";
        EXPECT_NEAR(puff.cornerRadius(), r, 1e-9) << "round";
        EXPECT_DOUBLE_EQ(puff.animation("puff")->duration, 0.6);
    }
    // This reaches 0.34 s, still within the 0.6 s of the animation, so a second burst would show
    // up as more than seven. The next step reaches 0.84 s, when the layers must have been taken
    // away.
    advance(0.3);
    EXPECT_EQ(puffsShown().size(), 7u) << "the same number bursts nothing more";
    advance(0.5);
    EXPECT_TRUE(puffsShown().empty()) << "gone after 0.6 s";
}

struct PuffColourCase {
    Style style;
    // The index within the burst of seven. A door style can colour its puffs differently by index,
    // so several styles appear more than once in the table.
    int puff;
    gfx::Color colour;
};

TEST_F(StageSceneTest, PuffsTakeTheirDoorsColoursAndEggPuffsAreRoundedSquares) {
    using gfx::Color;
    const PuffColourCase cases[] = {
        {Style::sack, 0, Color::rgba(0.78, 0.9, 1.0, 0.95)}, {Style::sack, 1, Color::grey(1, 0.9)},
        {Style::burrow, 1, Color::rgba(0.72, 0.55, 0.38, 0.85)},
        {Style::burrow, 2, Color::rgba(0.55, 0.38, 0.24, 0.9)},
        {Style::egg, 1, Color::grey(0.92, 0.8)}, {Style::egg, 0, Color::rgba(1.0, 0.97, 0.9, 0.95)},
        {Style::crack, 3, Color::rgba(1.0, 0.84, 0.35, 0.95)},
        {Style::crack, 4, Color::rgba(0.6, 0.5, 0.4, 0.85)},
        {Style::chimney, 4, Color::rgba(1.0, 0.6, 0.25, 0.95)},
        {Style::chimney, 3, Color::grey(0.28, 0.88)}, {Style::chimney, 2, Color::grey(0.16, 0.88)},
        {Style::hatch, 5, Color::rgba(1.0, 0.55, 0.45, 0.85)},
        {Style::hatch, 6, Color::rgba(0.5, 0.96, 1.0, 0.9)},
        {Style::portal, 3, Color::grey(1, 0.85)}, {Style::garage, 0, Color::grey(1, 0.85)},
    };
    make();
    pet().rest();
    int seq = 0;
    for (const PuffColourCase& c : cases) {
        SCOPED_TRACE(doorStyleName(c.style) + " puff " + std::to_string(c.puff));
        advance(1);  // the last burst has gone
        pet().doorNow = {.style = c.style, .x = 500, .size = {20, 24}, .shown = 1};
        // Each case needs a number of its own, since a repeated one bursts nothing.
        pet().puffNow = {.seq = ++seq, .x = 500, .width = 30};
        advance(0.04);
        const auto puffs = puffsShown();
        ASSERT_EQ(puffs.size(), 7u);
        const auto& puff = *puffs[static_cast<std::size_t>(c.puff)];
        EXPECT_EQ(puff.backgroundColor(), c.colour);
        // The radius is taken from the puff's own bounds, so the check holds for any size. A puff
        // 5 points wide has corners of 2.5 when round, but 0.875 as an egg puff.
        const double r = puff.bounds().width() / 2;
        EXPECT_NEAR(puff.cornerRadius(), c.style == Style::egg ? 0.35 * r : r, 1e-9);
    }
}

TEST_F(StageSceneTest, AChimneyPuffAlsoBlowsSootFromTheChimneyTop) {
    make();
    pet().rest();
    advance(0.05);
    // The puffs go into the pet's root and the emitter into the stage's root, so exactly one more
    // sublayer is expected here despite the seven puffs.
    const std::size_t before = stage_->root()->sublayers().size();
    pet().doorNow = {.style = Style::chimney, .x = 520, .size = {20, 24}, .shown = 1};
    pet().puffNow = {.seq = 1, .x = 520, .width = 30};
    advance(0.04);
    ASSERT_EQ(stage_->root()->sublayers().size(), before + 1);
    // A new emitter is appended, so it is the last sublayer. The cast gives null if something else
    // was added, which the next line catches.
    const auto* soot = dynamic_cast<const layers::EmitterLayer*>(stage_->root()->sublayers().back().get());
    ASSERT_NE(soot, nullptr);
    EXPECT_EQ(soot->cells().size(), 2u) << "smoke and sparks";
    EXPECT_EQ(soot->emitterPosition(), (gfx::Point{520, base() + 24}));
}

// ---- The toy

TEST_F(StageSceneTest, AToyHeldAndThrownFliesWithTheSpeedOfItsLastMotion) {
    make();
    pet().toyNow = &toy;
    advance(0.05);
    EXPECT_EQ(toy.root->superlayer(), stage_->petRoot()) << "the toy is on the stage";
    // The toy's centre, from its default cx of 400 and cy of 6.
    const gfx::Point on{400, base() + 6};
    stage_->mouseDown(on);
    stage_->mouseDragged({403, on.y});
    EXPECT_FALSE(stage_->toyHolding()) << "3 points is still a press";
    // 5 points from the press is far enough to turn it into a hold. The 3 points before were not,
    // and left no entry in holds.
    stage_->mouseDragged({405, on.y});
    ASSERT_TRUE(stage_->toyHolding());
    EXPECT_EQ(desktop_->cursor(), desk::Cursor::ClosedHand);
    ASSERT_EQ(toy.holds.size(), 1u);
    EXPECT_DOUBLE_EQ(toy.holds[0].first, 405);
    EXPECT_DOUBLE_EQ(toy.holds[0].second, 6 - 5) << "its height: above the base line less r";
    advance(0.02);
    // The throw is measured from the hold at 405, not from the press at 400: 10 points in 0.02 s
    // is 500 points per second across, and 4 points is 200 upward. The clock stands still until
    // the release, so no rest is counted.
    stage_->mouseDragged({415, on.y + 4});
    stage_->mouseUp({415, on.y + 4});
    ASSERT_TRUE(toy.released);
    EXPECT_NEAR(toy.released->first, 10 / 0.02, 1e-6);
    EXPECT_NEAR(toy.released->second, 4 / 0.02, 1e-6);
    EXPECT_EQ(pet().reacts, 1);
    EXPECT_FALSE(stage_->toyHolding());
    EXPECT_EQ(desktop_->cursor(), desk::Cursor::Arrow);
}

struct ThrowCase {
    const char* throwing;
    double pause;      // seconds between the two moves
    double restAfter;  // seconds held still before letting go
    double vx;
};

// A span of 0.005 s is below the hundredth and gives 0. After a rest of 0.2 s both moves are older
// than 80 ms, so again 0. In the last case they are 0.07 s and 0.02 s old at the release, both
// still count, and 10 points over 0.05 s give 200.
TEST_F(StageSceneTest, AThrowCountsOnlyMotionSpanningMoreThanAHundredthWithinTheLast80Ms) {
    const ThrowCase cases[] = {
        {"two moves 0.02 s apart", 0.02, 0, 10 / 0.02},
        {"two moves 0.005 s apart", 0.005, 0, 0},
        {"two moves 0.02 s apart, then held still 0.2 s", 0.02, 0.2, 0},
        {"two moves 0.05 s apart, then held still 0.02 s", 0.05, 0.02, 10 / 0.05},
    };
    make();
    for (const ThrowCase& c : cases) {
        SCOPED_TRACE(c.throwing);
        // Clears the result of the case before, so that the check after the release cannot pass on
        // an old throw.
        toy.released.reset();
        pet().toyNow = &toy;
        advance(0.05);
        stage_->mouseDown({400, base() + 6});
        // 6 points, enough to start the hold. This is also the first of the two moves that the
        // speed is taken from.
        stage_->mouseDragged({406, base() + 6});
        advance(c.pause);
        stage_->mouseDragged({416, base() + 6});
        advance(c.restAfter);
        stage_->mouseUp({416, base() + 6});
        ASSERT_TRUE(toy.released);
        EXPECT_NEAR(toy.released->first, c.vx, 1e-6);
        EXPECT_NEAR(toy.released->second, 0, 1e-9);
    }
}

TEST_F(StageSceneTest, ADandelionIsNeverHeldItsReleaseFlicksIt) {
    make();
    toy.kindNow = StageToy::Kind::dandelion;
    pet().toyNow = &toy;
    advance(0.05);
    stage_->mouseDown({400, base() + 6});
    // Far beyond the distance that starts a hold for other toys, so it is canHold() that prevents
    // it here and not a short drag.
    stage_->mouseDragged({430, base() + 20});
    EXPECT_FALSE(stage_->toyHolding());
    EXPECT_TRUE(toy.holds.empty());
    stage_->mouseUp({430, base() + 20});
    EXPECT_EQ(pet().pokes, 1);
    EXPECT_EQ(pet().reacts, 0);
    EXPECT_FALSE(toy.released);
    EXPECT_EQ(pet().clicks, 0) << "a press on the toy is no click on the pet";
    // A toy that is gone cannot be pressed: the press is the pet's.
    toy.goneNow = true;
    // The toy has not moved and this is the point that was pressed above, so only its being gone
    // can make the hit fail.
    EXPECT_FALSE(stage_->toyHit({400, base() + 6}));
}

// ---- Ducklings

TEST_F(StageSceneTest, TheDucksBringUpToThreeDucklingsThatWalkAndRenderBesideThem) {
    writeManifest("duck", manifest(R"("walk": {"n": 2, "fps": 8, "loop": true},
                                       "idle": {"n": 1, "fps": 1, "loop": true})"));
    writeStrip("duck", "plain", "walk", *strip(2, 10, 8, {{0, 5, 5}, {1, 5, 5}}));
    writeStrip("duck", "plain", "idle", *strip(1, 10, 8, {{0, 5, 5}}));
    // Ducklings have an atlas of their own with a smaller frame. It gets a manifest but no strips,
    // as the test looks at places, layers and scale and not at pictures.
    writeManifest("duckling", R"({"frame": [60, 50], "anchor": [30, 45], "pxPerBar": 40,
        "clips": {"idle": {"n": 4, "fps": 6, "loop": true},
                  "walk": {"n": 4, "fps": 8, "loop": true, "speed": 30},
                  "run": {"n": 4, "fps": 12, "loop": true, "speed": 60}}})");
    struct Case {
        int wanted;
        std::size_t shown;
    };
    // More than three is cut to three, and 0 makes no squad at all rather than an empty one, so
    // squad() has to be checked for null.
    for (const Case c : {Case{2, 2}, Case{3, 3}, Case{5, 3}, Case{0, 0}}) {
        SCOPED_TRACE(c.wanted);
        // Set before make(), because the stage reads the environment when it is configured.
        env_->prefs.ducklings = c.wanted;
        PetStage& stage = make(PetKind::ducks);
        ASSERT_NE(stage.brain(), nullptr);
        if (c.shown == 0) {
            EXPECT_EQ(stage.squad(), nullptr);
            continue;
        }
        ASSERT_NE(stage.squad(), nullptr);
        const auto& bodies = stage.squad()->bodies();
        ASSERT_EQ(bodies.size(), c.shown);
        EXPECT_EQ(pet().squadSize, static_cast<int>(c.shown));
        // The place of the last duckling before the clock runs. It is compared below to show that
        // even the end of the row has moved.
        const double start = bodies.back()->x();
        advance(1);
        for (const auto& b : bodies) {
            EXPECT_EQ(b->layer->superlayer(), stage.petRoot());
            EXPECT_DOUBLE_EQ(b->layer->zPosition(), 1) << "under the mother";
            // Ducklings take the mother's scale although their frame is smaller, so both are drawn
            // at the same number of points per sprite pixel.
            EXPECT_DOUBLE_EQ(b->s, stage.brain()->body().s);
        }
        EXPECT_DOUBLE_EQ(stage.brain()->body().layer->zPosition(), 2);
        EXPECT_NE(bodies.back()->x(), start) << "they follow the walking mother";
    }
    // A new number of ducklings rebuilds the pet with them.
    env_->prefs.ducklings = 2;
    PetStage& stage = make(PetKind::ducks);
    // Copied as a number, since the counter behind the pointer goes on counting. Only the
    // preference changes after this, so one more pet made means the stage noticed it and rebuilt
    // by itself.
    const int made = *pets_.made;
    env_->prefs.ducklings = 1;
    advance(0.1);
    EXPECT_EQ(*pets_.made, made + 1);
    ASSERT_NE(stage.squad(), nullptr);
    EXPECT_EQ(stage.squad()->bodies().size(), 1u);
}

// ---- Emitter effects

struct EmitterCase {
    const char* effect;
    const char* setting;
    // Puts the toy and the door in place before the effect starts. Each arrangement sets both, so
    // nothing is left over from the case before.
    std::function<void(FakePet&, ScriptedToy&)> arrange;
    // The expected emitter position from the pet's x, dir, s, frame height H, half width L,
    // head point, the toy and the door.
    std::function<gfx::Point(const PetBody&, double H, double L, const ScriptedToy&,
                             const StagePet::Door&, double base)>
        at;
    // Whether the effect is emitted along a line instead of from a point. lineWidth is checked
    // only when this is true.
    bool line = false;
    double lineWidth = 0;
};

TEST_F(StageSceneTest, EachEmitterEffectStandsWhereItsSourceIs) {
    using Door = StagePet::Door;
    // The same height that make() gives the stage.
    const double barH = 37;
    const auto none = [](FakePet& p, ScriptedToy&) {
        p.toyNow = nullptr;
        p.doorNow = {};
    };
    // The returned lambda runs after this call has ended, so it keeps the values by copy. An x
    // below zero means "near the pet" and is replaced in the loop, where the pet's place is known.
    const auto withToy = [](StageToy::Kind kind, double x, bool gone) {
        return [kind, x, gone](FakePet& p, ScriptedToy& t) {
            t.kindNow = kind;
            t.cx = x;
            t.goneNow = gone;
            p.toyNow = &t;
            p.doorNow = {};
        };
    };
    const auto withDoor = [](Style style, double shown) {
        return [style, shown](FakePet& p, ScriptedToy&) {
            p.toyNow = nullptr;
            p.doorNow = {.style = style, .x = 610, .size = {20, 24}, .shown = shown};
        };
    };
    // With the default toy, the wheel's gold stands 6 + 2.4 * 5 = 18 above the base line and the
    // bell's jingle 6 + 1.2 * 5 = 12. A crack 24 high gives 14.4. A crack shown by only 0.01
    // counts as not there, so the gold falls back to the pet.
    const EmitterCase cases[] = {
        {"snow", "always 2 points above the screen's top", none,
         [&](const PetBody& b, double, double, const ScriptedToy&, const Door&, double y) {
             return gfx::Point{b.x(), y + barH + 2};
         }, true, 260},
        {"ember", "ahead of the head", none,
         [](const PetBody& b, double H, double L, const ScriptedToy&, const Door&, double y) {
             const gfx::Point h = b.headPoint();
             return gfx::Point{h.x + b.dir() * L * 0.3, y + h.y - 0.08 * b.s * H};
         }},
        {"smoke", "a little ahead of the head", none,
         [](const PetBody& b, double H, double L, const ScriptedToy&, const Door&, double y) {
             const gfx::Point h = b.headPoint();
             return gfx::Point{h.x + b.dir() * L * 0.2, y + h.y - 0.05 * b.s * H};
         }},
        {"gold", "over a spinning wheel", withToy(StageToy::Kind::wheel, 450, false),
         [](const PetBody&, double, double, const ScriptedToy& t, const Door&, double y) {
             return gfx::Point{t.cx, y + t.cy + 2.4 * t.radius};
         }},
        {"gold", "at a door crack that shows", withDoor(Style::crack, 0.5),
         [](const PetBody&, double, double, const ScriptedToy&, const Door& d, double y) {
             return gfx::Point{d.x, y + 0.6 * d.size.height};
         }},
        {"gold", "in front of the pet otherwise", withDoor(Style::crack, 0.01),
         [](const PetBody& b, double H, double L, const ScriptedToy&, const Door&, double y) {
             return gfx::Point{b.x() + b.dir() * L * 0.6, y + 0.35 * H * b.s};
         }},
        {"jingle", "at a bell close by", withToy(StageToy::Kind::bell, -1, false),
         [](const PetBody&, double, double, const ScriptedToy& t, const Door&, double y) {
             return gfx::Point{t.cx, y + t.cy + 1.2 * t.radius};
         }},
        {"jingle", "at the pet when the bell is far", withToy(StageToy::Kind::bell, 1400, false),
         [](const PetBody& b, double H, double, const ScriptedToy&, const Door&, double y) {
             return gfx::Point{b.x(), y + 0.3 * H * b.s};
         }},
        {"soot", "from a chimney top", withDoor(Style::chimney, 1),
         [](const PetBody&, double, double, const ScriptedToy&, const Door& d, double y) {
             return gfx::Point{d.x, y + d.size.height};
         }},
        {"soot", "from the pet without a chimney", withDoor(Style::door, 1),
         [](const PetBody& b, double H, double, const ScriptedToy&, const Door&, double y) {
             return gfx::Point{b.x(), y + 0.5 * H * b.s};
         }},
        {"goldburst", "over any toy, even one that is gone", withToy(StageToy::Kind::yarn, 300, true),
         [&](const PetBody&, double, double, const ScriptedToy& t, const Door&, double y) {
             return gfx::Point{t.cx, y + barH};
         }, true, 180},
        {"goldburst", "over the pet without a toy", none,
         [&](const PetBody& b, double, double, const ScriptedToy&, const Door&, double y) {
             return gfx::Point{b.x(), y + barH};
         }, true, 180},
    };
    make();
    pet().rest();
    advance(0.05);
    for (const EmitterCase& c : cases) {
        SCOPED_TRACE(std::string(c.effect) + " " + c.setting);
        // Assigned in place, so pointers to the toy stay good while its kind, place and gone flag
        // return to their defaults. It must come before arrange, which changes them.
        toy = ScriptedToy();
        c.arrange(pet(), toy);
        if (toy.cx < 0) toy.cx = pet().body().x() + 2 * stage_->halfWidth();  // within 4 L
        const std::size_t before = stage_->root()->sublayers().size();
        // The effect is called directly and the clock does not move before the checks, so the
        // expected place is worked out from the same pet, toy and door that the stage used.
        stage_->effect(c.effect);
        ASSERT_EQ(stage_->root()->sublayers().size(), before + 1);
        const auto* e = dynamic_cast<const layers::EmitterLayer*>(stage_->root()->sublayers().back().get());
        ASSERT_NE(e, nullptr);
        const PetBody& b = pet().body();
        // H is the frame height of 80 from the cat's manifest, in sprite pixels, which is why the
        // formulas multiply it by the scale s.
        const gfx::Point want = c.at(b, b.atlas->frameSize().height, stage_->halfWidth(), toy,
                                     pet().doorNow, base());
        EXPECT_NEAR(e->emitterPosition().x, want.x, 1e-9);
        EXPECT_NEAR(e->emitterPosition().y, want.y, 1e-9);
        EXPECT_DOUBLE_EQ(e->zPosition(), 6);
        EXPECT_EQ(e->emitterShape() == layers::EmitterShape::Line, c.line);
        if (c.line) {
            EXPECT_DOUBLE_EQ(e->emitterSize().width, c.lineWidth);
        }
        pet().toyNow = nullptr;
    }
    // The emitters of all cases were started at the same moment and are still running. This gives
    // them time to end before the fixture is taken down.
    advance(6);
}

TEST_F(StageSceneTest, AnEmitterStopsAfterItsEmissionAndLeavesThreeAndAHalfSecondsLater) {
    make();
    pet().rest();
    advance(0.05);
    const std::size_t before = stage_->root()->sublayers().size();
    stage_->effect("snow");
    // A shared pointer keeps the emitter alive for the checks even after the stage has removed it.
    const auto e = std::dynamic_pointer_cast<layers::EmitterLayer>(stage_->root()->sublayers().back());
    ASSERT_NE(e, nullptr);
    // The steps close in on each deadline from both sides: 2.15 s and 2.25 s around the end of
    // emission at 2.2 s, then 5.65 s and 5.75 s around the removal at 2.2 + 3.5 = 5.7 s.
    advance(2.15);
    EXPECT_GT(e->birthRate(), 0);
    advance(0.1);
    EXPECT_EQ(e->birthRate(), 0) << "no new flakes after 2.2 s";
    advance(3.4);
    EXPECT_EQ(stage_->root()->sublayers().size(), before + 1) << "still there 5.65 s in";
    advance(0.1);
    EXPECT_EQ(stage_->root()->sublayers().size(), before) << "gone 5.7 s after the start";
}

// ---- The developer's "drag"

TEST_F(StageSceneTest, TheDragCommandLiftsThePet40PointsRightAndDropsIt1Point5SecondsLater) {
    make();
    pet().rest();
    advance(0.1);
    // The mask has to be there before the command, or its absence during the drag would prove
    // nothing.
    ASSERT_NE(stage_->petRoot()->mask(), nullptr);
    const double x = pet().body().x();
    PetStage::devCommand = "drag";
    // Long enough for the stage to run a frame and take the command, which empties devCommand. The
    // pet's own list of commands must stay empty.
    advance(0.04);
    EXPECT_FALSE(PetStage::devCommand);
    EXPECT_TRUE(pet().devs.empty()) << "the stage serves it itself";
    EXPECT_EQ(pet().drags, 1);
    ASSERT_FALSE(pet().dragPoints.empty());
    EXPECT_DOUBLE_EQ(pet().dragPoints.front().x, x + 40);
    // 0.95 of the bar height of 37 is 35.15 points above the base line.
    EXPECT_DOUBLE_EQ(pet().dragPoints.front().y, 37 * 0.95 + base());
    EXPECT_EQ(stage_->petRoot()->mask(), nullptr) << "the pet shows over the whole stage";
    EXPECT_FALSE(stage_->dragging()) << "no mouse is involved";
    // Now 1.44 s after the command, just short of the drop at 1.5 s. The next step goes to 1.54 s,
    // and the one after it gives the stage time to build the mask.
    advance(1.4);
    EXPECT_EQ(pet().drops, 0);
    EXPECT_EQ(stage_->petRoot()->mask(), nullptr);
    advance(0.1);
    EXPECT_EQ(pet().drops, 1);
    advance(0.1);
    EXPECT_NE(stage_->petRoot()->mask(), nullptr) << "the mask is built again";
}

TEST_F(StageSceneTest, ADragCommandWhosePetWasAlreadyDroppedDropsNothing) {
    make();
    pet().rest();
    advance(0.1);
    PetStage::devCommand = "drag";
    advance(0.04);
    // Called on the pet directly, so the stage's own drop is still to come when the pet is no
    // longer held.
    pet().drop();  // the pet let go in the meantime
    ASSERT_EQ(pet().drops, 1);
    // Runs well past 1.5 s. The count stays at 1, so the delayed drop must look at whether the pet
    // is still being dragged before it acts.
    advance(2);
    EXPECT_EQ(pet().drops, 1);
}

}  // namespace
}  // namespace tessaline::testing
