// The overlay controller: one synchronisation per burst of model changes, what the stage is
// handed, clicks near the bar, geometry measurements that collapse, a window put back after the
// system moved it, and the free zones the pet walks in.
#include "main/app/OverlayController.h"
#include "main/model/BarModel.h"
#include "main/render/FallbackBar.h"
#include "tests/main/app/AppFixture.h"
#include "tests/main/stage/FakePet.h"

namespace tessaline::testing {
namespace {

using Range = BarGeometry::Range;

// Only the menus' end, the icons' start and the notch vary between cases; width and height stay
// fixed, so an expected zone follows from the three arguments alone.
BarGeometry measured(double leftEnd, double rightStart, std::optional<Range> notch) {
    BarGeometry g;
    g.width = 1512;
    g.height = 24;
    g.leftEnd = leftEnd;
    g.rightStart = rightStart;
    g.notch = notch;
    return g;
}

// A zone runs from the menus' end plus 14 to the icons' start minus 14: 300 and 1100 give 314 to
// 1086. A notch splits that stretch with 8 points kept on each side, so one from 660 to 850 ends
// the left zone at 652 and starts the right one at 858.
TEST(PetZones, TheFreeStretchesKeep14PointsFromMenusAndIcons8FromTheNotch) {
    struct Case {
        const char* what;
        BarGeometry geometry;
        std::vector<Range> zones;
    };
    // The short cases pin which stretches are dropped. Ends at 300 and 358 leave 314 to 344,
    // exactly 30 points, and yield no zone. A notch ending at 1256 leaves 1264 to 1286 on the
    // right, 22 points, so only the left zone remains.
    const Case cases[] = {
        {"no notch", measured(300, 1100, std::nullopt), {{314, 1086}}},
        {"exactly 30 between the ends", measured(300, 358, std::nullopt), {}},
        {"a notch between", measured(300, 1300, Range{660, 850}), {{314, 652}, {858, 1286}}},
        {"a notch over the menus' end: 314…312 is never formed",
         measured(300, 1300, Range{320, 400}),
         {{408, 1286}}},
        {"a notch leaving 24 points or less on the right", measured(300, 1300, Range{660, 1256}),
         {{314, 652}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto zones = OverlayController::petZones(c.geometry);
        EXPECT_EQ(zones, c.zones);
        for (const Range& z : zones) EXPECT_LE(z.lower, z.upper);
    }
}

// The left room is 660 - 300 less 6, so 354; the right is 1300 - 850 less 2, so 448: the two
// margins differ. In the tight case the menus end past the notch's left edge and the icons start
// before its right edge, so both differences are negative and become 0. Without a notch the result
// is empty, which is distinct from a room of 0.
TEST(PetZones, TheNotchRoomIsTheSpaceBesideTheNotchNeverNegative) {
    const auto room = OverlayController::notchRoom(measured(300, 1300, Range{660, 850}));
    ASSERT_TRUE(room);
    EXPECT_DOUBLE_EQ(room->left, 354);
    EXPECT_DOUBLE_EQ(room->right, 448);
    const auto tight = OverlayController::notchRoom(measured(700, 840, Range{660, 850}));
    ASSERT_TRUE(tight);
    EXPECT_DOUBLE_EQ(tight->left, 0);
    EXPECT_DOUBLE_EQ(tight->right, 0);
    EXPECT_FALSE(OverlayController::notchRoom(measured(300, 1100, std::nullopt)));
}

// The last two zones are both 300 wide, so a later zone must be strictly wider to replace the one
// already found. An empty list gives no zone rather than an empty range.
TEST(PetZones, TheBannerTakesTheWidestZoneAndOfEqualOnesTheFirst) {
    EXPECT_EQ(OverlayController::widestZone({{0, 200}, {300, 600}, {700, 1000}}),
              (Range{300, 600}));
    EXPECT_FALSE(OverlayController::widestZone({}));
}

// The first colour is left out of the count. White, pink, pink, teal has two pinks among three
// vivid colours and passes; white, teal, teal, pink has one of three and fails. A lone pink leaves
// nothing to count, which must give false.
TEST(PinkTheme, HalfOrMoreOfTheVividColoursAfterTheFirstArePink) {
    const RGB white = RGB::white;
    const RGB pink = RGB::fromHSV(0.9, 0.7, 0.9);
    const RGB teal = RGB::fromHSV(0.5, 0.7, 0.7);
    // The hue and value are those of pink; only the saturation drops, from 0.7 to 0.2, so it is
    // saturation that disqualifies this colour.
    const RGB grey = RGB::fromHSV(0.9, 0.2, 0.9);  // not vivid
    EXPECT_TRUE(OverlayController::pinkTheme({white, pink, pink, teal}));
    EXPECT_FALSE(OverlayController::pinkTheme({white, teal, teal, pink}));
    EXPECT_FALSE(OverlayController::pinkTheme({pink}));
    EXPECT_FALSE(OverlayController::pinkTheme({pink, grey, grey})) << "no vivid colour";
    // Hue 0.01 lies just past the point where the hue circle wraps, so the pink range has to
    // continue across 0. It is the only colour counted here, one of one.
    EXPECT_TRUE(OverlayController::pinkTheme({teal, RGB::fromHSV(0.01, 0.8, 0.8)}));
}

// Screen y grows upwards, so this bar spans 958 to 982: 983 and 957 fall within the tolerance, 985
// does not. The tolerance is vertical only; at the right edge x 1512 still counts and 1513 is off.
TEST(OnBar, AClickCountsWithin2PointsAboveOrBelowTheBar) {
    const desk::Rect bar{0, 958, 1512, 24};
    EXPECT_TRUE(OverlayController::onBar({100, 983}, bar)) << "1 pt above";
    EXPECT_FALSE(OverlayController::onBar({100, 985}, bar)) << "3 pt above";
    EXPECT_TRUE(OverlayController::onBar({100, 957}, bar)) << "1 pt below";
    EXPECT_TRUE(OverlayController::onBar({1512, 970}, bar)) << "right edge included";
    EXPECT_FALSE(OverlayController::onBar({1513, 970}, bar));
}

// The overlays work on the model they were made with, so TearDown destroys them first, then the
// model, and only then the simulated desktop.
class OverlayControllerTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        load("macbook-notch.json");
        model_ = std::make_unique<BarModel>();
    }
    void TearDown() override {
        overlays_.clear();
        model_.reset();
        AppTest::TearDown();
    }
    // Model values set before this call are already in the stage when it returns; changes made
    // afterwards reach it only through drain().
    OverlayController& make(std::size_t screen = 0) {
        overlays_.push_back(OverlayController::make(desk::screens().at(screen), *model_,
                                                    engine_.get(), pets_.factory()));
        return *overlays_.back();
    }
    std::unique_ptr<BarModel> model_;
    FakePetFactory pets_;
    std::vector<std::unique_ptr<OverlayController>> overlays_;
};

TEST_F(OverlayControllerTest, ThreeModelWritesInOneTurnCostOneSynchronisationAfterThatTurn) {
    OverlayController& overlay = make();
    // Anything construction left queued must run before the count is taken, or it would be
    // mistaken for the synchronisation under test.
    drain();
    const int before = overlay.syncCount();
    model_->setShape(BarShape::pill);
    model_->setPet(PetKind::cat);
    model_->setBannerOn(true);
    EXPECT_EQ(overlay.syncCount(), before) << "nothing runs inside the turn";
    drain();
    EXPECT_EQ(overlay.syncCount(), before + 1);
    ASSERT_NE(overlay.stage(), nullptr);
    EXPECT_EQ(overlay.stage()->kind(), PetKind::cat) << "the values current after the turn";
    EXPECT_TRUE(overlay.stage()->pillShape);
    // A second drain shows that the synchronisation does not schedule another one by itself.
    drain();
    EXPECT_EQ(overlay.syncCount(), before + 1) << "and nothing more";
}

// The pet and the banner stay set in the model throughout, so switching the bar off is alone
// enough to close the stage. The banner text reaches the stage trimmed.
TEST_F(OverlayControllerTest, ADisabledBarHandsTheStageNothingAndItCloses) {
    model_->setPet(PetKind::cat);
    model_->setBannerOn(true);
    model_->setBannerText("  hello  ");
    OverlayController& overlay = make();
    ASSERT_NE(overlay.stage(), nullptr);
    ASSERT_TRUE(overlay.stage()->bannerPlace());
    EXPECT_EQ(overlay.stage()->bannerPlace()->text, "hello");
    EXPECT_EQ(overlay.stage()->banner()->shownText(), "hello") << "in the widest free zone";
    EXPECT_EQ(overlay.stage()->garlandWidth(), 1512);
    EXPECT_EQ(overlay.stage()->notchRange, overlay.geometry().notch);
    model_->setEnabled(false);
    drain();
    EXPECT_EQ(overlay.stage(), nullptr) << "no pet, season, decoration or banner: closed";
}

// Text that trims to nothing counts as no banner. The pet has to be off as well, since a pet alone
// would keep a stage open and hide the result.
TEST_F(OverlayControllerTest, ABannerOfSpacesIsNoBanner) {
    model_->setPet(PetKind::off);  // a new installation starts with the cat
    model_->setBannerOn(true);
    model_->setBannerText("   ");
    OverlayController& overlay = make();
    EXPECT_EQ(overlay.stage(), nullptr);
}

TEST_F(OverlayControllerTest, AClickNearTheBarPokesTheStageAndNothingHappensFartherOrWhenDisabled) {
    usePetAtlases();
    model_->setPet(PetKind::cat);
    OverlayController& overlay = make();
    const desk::Rect f = overlay.targetFrame();
    ASSERT_NE(pets_.pet(), nullptr) << "the cat of the build's atlases";
    // The pet's x is measured from the bar's left edge, so the clicks below add the frame's minX
    // to get a screen point.
    const double x = pets_.pet()->body().x();
    overlay.handleClick({f.minX() + x, f.maxY() + 1});
    EXPECT_EQ(pets_.pet()->clicks, 1) << "on the pet, 1 pt above the bar";
    overlay.handleClick({f.minX() + x, f.maxY() + 3});
    EXPECT_EQ(pets_.pet()->clicks, 1) << "3 pt above is off the bar";
    // This click is on the bar, at mid-height, so it passes the bar check and misses only because
    // it is 200 points from the pet.
    overlay.handleClick({f.minX() + x + 200, f.midY()});
    EXPECT_EQ(pets_.pet()->clicks, 1) << "beside the pet";
    model_->setEnabled(false);
    drain();
    overlay.handleClick({f.minX() + 400, f.midY()});
    EXPECT_EQ(overlay.stage(), nullptr) << "a disabled bar has no stage to poke";
}

// The first call starts a measurement; the two made while it is pending collapse into one
// follow-up. onGeometry reports changed geometry only, so the counter counts reports, not
// measurements.
TEST_F(OverlayControllerTest, TwoRefreshesDuringAMeasurementLeadToExactlyOneMore) {
    OverlayController& overlay = make();
    int measured = 0;
    overlay.onGeometry = [&](const BarGeometry&) { ++measured; };
    desktop_->setFrontApplication("com.apple.dt.Xcode");  // the menus reach farther now
    overlay.refreshGeometry();
    overlay.refreshGeometry();
    overlay.refreshGeometry();
    drain();
    EXPECT_EQ(measured, 1) << "the follow-up measured the same geometry";
    const auto lines = logged("geometry Built-in Retina Display: menu<");
    EXPECT_EQ(lines.size(), 1u);
}

// The second reposition finds the window on its target and must log nothing, so a repeated check
// does not fill the log.
TEST_F(OverlayControllerTest, AWindowTheSystemMovedIsPutBackWithALogLine) {
    OverlayController& overlay = make();
    overlay.panel().setFrame({10, 900, 1512, 37});
    overlay.reposition();
    EXPECT_EQ(overlay.panel().frame(), overlay.targetFrame());
    EXPECT_EQ(countLogged("overlay drifted to {{10, 900}, {1512, 37}}, fixing"), 1);
    overlay.reposition();
    EXPECT_EQ(logged("overlay drifted").size(), 1u);
}

// The false result tells the caller the window was found hidden; the same call has already put it
// back on screen.
TEST_F(OverlayControllerTest, AHiddenWindowIsShownAgainByTheHealthCheck) {
    OverlayController& overlay = make();
    overlay.panel().orderOut();
    EXPECT_FALSE(overlay.ensureShown());
    EXPECT_TRUE(overlay.panel().isVisible());
    EXPECT_EQ(countLogged("overlay Built-in Retina Display was hidden by the system, showing again"),
              1);
}

// The cursor is given relative to the bar's left edge, and only while it is near the bar: 1 point
// below gives 100, 3 points below gives no value.
TEST_F(OverlayControllerTest, ThePetEnvironmentReadsTheBarAndTheModel) {
    model_->setPet(PetKind::fox);
    OverlayController& overlay = make();
    desktop_->moveMouse({overlay.targetFrame().minX() + 100, overlay.targetFrame().minY() - 1});
    auto env = overlay.petEnv();
    ASSERT_TRUE(env);
    EXPECT_EQ(env->width, 1512);
    EXPECT_EQ(env->height, 37);
    EXPECT_EQ(env->zones, OverlayController::petZones(overlay.geometry()));
    ASSERT_TRUE(env->cursorX);
    EXPECT_DOUBLE_EQ(*env->cursorX, 100);
    EXPECT_EQ(env->notch, overlay.geometry().notch);
    EXPECT_GT(env->bpm, 0);
    EXPECT_EQ(env->beat, (std::array<double, 3>{0, 0, 0})) << "only the robot and alien dance";
    EXPECT_TRUE(env->palette.empty());
    desktop_->moveMouse({overlay.targetFrame().minX() + 100, overlay.targetFrame().minY() - 3});
    EXPECT_FALSE(overlay.petEnv()->cursorX);
    model_->setPet(PetKind::robot);
    // No drain comes between the change of pet and this call, so petEnv must read the pet from the
    // model when called, not from the last synchronisation.
    EXPECT_FALSE(overlay.petEnv()->palette.empty()) << "the robot reads the scene's colours";
}

}  // namespace
}  // namespace tessaline::testing
