// Leaning on the letters at one end of the text, the breath of the most tilted one, releasing
// them, settling every letter at once, and the letter watchdog: a letter knocked for more than
// 3 s goes home with a log line, letters leaned on for more than 40 s are released, idle
// letters are merged back and lowered, and a change of Reduce Motion rebuilds the banner.
#include <gtest/gtest.h>

#include <cmath>

#include "main/sensing/DevSim.h"
#include "platform/layers/Animation.h"
#include "tests/main/banner/BannerLetterFixture.h"

namespace tessaline::testing {
namespace {

// Adds nothing to the shared fixture but its own suite name. The fixture has Reduce Motion and the
// ignition off, so a test that needs either switches it on before it builds its banner.
class BannerLeanTest : public BannerLetterTest {};

// letters and angles run in parallel, and the length of letters is also the number that lean()
// must return.
struct LeanRow {
    const char* sentence;
    double side;
    int count;
    std::vector<int> letters;     // tilted, in the order they start
    std::vector<double> angles;
};

TEST_F(BannerLeanTest, LeaningTiltsUpToThreeLettersFromOneEndEachLessThanTheOneBefore) {
    const LeanRow rows[] = {
        {"from the right end", 1, 3, {4, 3, 2}, {0.11, 0.055, 0.025}},
        {"from the left end, two letters", -1, 2, {0, 1}, {-0.11, -0.055}},
        {"never more than three", 1, 9, {4, 3, 2}, {0.11, 0.055, 0.025}},
        {"none asked", 1, 0, {}, {}},
    };
    // Each row builds its own banner, so letters still tilted from the row before cannot end or
    // shorten this run.
    for (const LeanRow& row : rows) {
        auto layer = banner("Hello");
        const double now = clock().mediaTime();
        EXPECT_EQ(layer->lean(row.side, row.count), static_cast<int>(row.letters.size()))
            << row.sentence;
        for (std::size_t p = 0; p < row.letters.size(); ++p) {
            const auto& letter = *layer->actors()[static_cast<std::size_t>(row.letters[p])];
            EXPECT_DOUBLE_EQ(letter.lean, row.angles[p]) << row.sentence;
            EXPECT_NEAR(angleOf(letter), row.angles[p], 1e-12) << row.sentence;
            // Every letter notes the time of the call, not of its own delayed start: the third
            // starts to tilt at now + 0.16 but has leanSince equal to now.
            EXPECT_DOUBLE_EQ(letter.leanSince, now);
            const auto tilt = letter.inner->animation("letter.tilt");
            // Stops the test here when the animation is absent, because the next check reads
            // through the pointer.
            ASSERT_TRUE(tilt) << row.sentence;
            EXPECT_NEAR(tilt->beginTime, now + 0.08 * static_cast<double>(p), 1e-9)
                << row.sentence << ": one after the other";
            // A positive angle tips the top to the left, so the letter stands on the left edge of
            // its ink; a negative one stands on the right edge.
            const double foot = row.side > 0 ? letter.ink.minX() : letter.ink.maxX();
            EXPECT_EQ(letter.inner->position(), (gfx::Point{foot, letter.ink.minY()}))
                << row.sentence << ": about its outer foot";
            EXPECT_TRUE(letter.own.empty()) << "not detached";
            EXPECT_LE(letter.busyUntil, now) << "not made busy";
        }
        EXPECT_EQ(layer->leaning(), !row.letters.empty()) << row.sentence;
    }
}

TEST_F(BannerLeanTest, ALetterThatCannotTiltEndsTheRun) {
    auto busy = banner("Hello");
    // From the right end the run would take letters 4, 3 and 2. With letter 3 busy it stops after
    // letter 4 and does not skip ahead to letter 2, hence 1 and not 2.
    busy->blink(3);
    EXPECT_EQ(busy->lean(1), 1) << "the second from the right end is busy";
    auto knocked = banner("Hello");
    // Letter 4 is where a run from the right begins, so the run ends before it has tilted
    // anything.
    ASSERT_TRUE(knocked->knockFall(4, 1, 1));
    EXPECT_EQ(knocked->lean(1), 0) << "the first is knocked";
    EXPECT_EQ(banner("Hi")->lean(1), 2) << "two letters";
    // Stays on to the end of the test; TearDown switches it off for the next one.
    BannerLayer::devReduceMotion() = true;
    auto still = banner("Hello");
    EXPECT_EQ(still->lean(1), 0);
    EXPECT_FALSE(still->leaning());
}

TEST_F(BannerLeanTest, OnlyTheMostTiltedLetterBreathes) {
    auto layer = banner("Hello");
    // Called first with nothing tilted, to show that a breath needs a leaning letter.
    layer->leanBreathe();
    for (const auto& actor : layer->actors()) EXPECT_FALSE(actor->inner->animation("letter.breathe"));
    ASSERT_EQ(layer->lean(1), 3);
    layer->leanBreathe();
    // The run from the right gives letter 4 the largest angle, 0.11, against 0.055 and 0.025 for
    // letters 3 and 2, so the breath belongs to it.
    for (std::size_t k = 0; k < 5; ++k)
        EXPECT_EQ(static_cast<bool>(layer->actors()[k]->inner->animation("letter.breathe")), k == 4)
            << "letter " << k;
    const auto breath = layer->actors()[4]->inner->animation("letter.breathe");
    EXPECT_TRUE(breath->autoreverses);
    // A breath that repeats forever does not end by itself; leanRelease() has to take it off,
    // which the next test checks.
    EXPECT_EQ(breath->repeatCount, layers::kForever);
}

TEST_F(BannerLeanTest, ReleasingSwingsEveryTiltedLetterUprightAndLeavesTheOthers) {
    auto layer = banner("Hello");
    // From the left the run takes letters 0, 1 and 2, which is what k < 3 stands for below;
    // letters 3 and 4 are the untouched ones.
    ASSERT_EQ(layer->lean(-1), 3);
    layer->leanBreathe();
    // Puts the release a second after the lean, so that a busyUntil counted from the lean would
    // not match.
    advance(1);
    layer->leanRelease();
    const double now = clock().mediaTime();
    for (std::size_t k = 0; k < 5; ++k) {
        const auto& letter = *layer->actors()[k];
        EXPECT_DOUBLE_EQ(letter.lean, 0);
        EXPECT_TRUE(letter.inner->transform().isIdentity());
        EXPECT_FALSE(letter.inner->animation("letter.breathe"));
        // A lean leaves its letters idle, but the swing back makes them busy for 0.6 s. The
        // untouched letters keep the 0 they were built with.
        EXPECT_DOUBLE_EQ(letter.busyUntil, k < 3 ? now + 0.6 : 0) << "letter " << k;
        // The swing back runs under the same key as the tilt, while the model transform is already
        // upright, so the identity check above holds from the first moment.
        EXPECT_EQ(static_cast<bool>(letter.inner->animation("letter.tilt")), k < 3);
    }
    EXPECT_FALSE(layer->leaning());
}

TEST_F(BannerLeanTest, SettlingAtOnceBringsEveryLetterHomeIdleAndMergedBack) {
    auto layer = banner("Hello", BannerStyle::neon);
    // Three letters are displaced in three ways: 0 is knocked, 2 swings and 4 leans. One
    // settleAll() has to undo them all.
    ASSERT_TRUE(layer->knockFall(0, 1, 1));
    layer->swing(2, 1, 1);
    ASSERT_EQ(layer->lean(1, 1), 1);
    // Makes sure there are patches to remove; otherwise the check for none at the end would prove
    // nothing.
    ASSERT_FALSE(layer->patches().empty());
    layer->settleAll(false);
    const double now = clock().mediaTime();
    for (const auto& letter : layer->actors()) {
        EXPECT_EQ(letter->outer->position(), letter->home);
        EXPECT_TRUE(letter->inner->transform().isIdentity());
        EXPECT_FALSE(letter->offHome);
        EXPECT_DOUBLE_EQ(letter->lean, 0);
        EXPECT_LE(letter->busyUntil, now);
        EXPECT_TRUE(letter->own.empty());
        EXPECT_FALSE(letter->outer->hasAnimations() || letter->inner->hasAnimations());
        for (const auto& slice : letter->slices) EXPECT_FALSE(slice->isHidden());
    }
    EXPECT_TRUE(layer->patches().empty());
    EXPECT_EQ(layer->movedCount(), 0);
    // Letter 0 is the one that was knocked, so its shadow is the one to look at.
    EXPECT_DOUBLE_EQ(layer->actors()[0]->shadow->opacity(), 0);
}

TEST_F(BannerLeanTest, SettlingAnimatedLeavesTheLettersBusyAQuarterSecondAndStillDetached) {
    auto layer = banner("Hello", BannerStyle::neon);
    ASSERT_TRUE(layer->knockFall(1, 1, 1));
    layer->settleAll(true);
    const auto& letter = *layer->actors()[1];
    // The model position is home at once; only the animation under letter.move still shows the way
    // there.
    EXPECT_EQ(letter.outer->position(), letter.home);
    EXPECT_DOUBLE_EQ(letter.busyUntil, clock().mediaTime() + 0.25);
    EXPECT_TRUE(letter.outer->animation("letter.move"));
    EXPECT_FALSE(letter.own.empty()) << "merged back later by the watchdog";
    // 0.3 s is past the quarter second, so the letter counts as idle when the watchdog next looks.
    advance(0.3);
    layer->enforce(1);
    EXPECT_TRUE(letter.own.empty());
    EXPECT_TRUE(layer->patches().empty());
    EXPECT_DOUBLE_EQ(letter.outer->zPosition(), 0) << "lowered again";
}

TEST_F(BannerLeanTest, SettlingDuringTheNeonIgnitionRemovesIt) {
    // Has to be on before the banner is built, since the ignition is added to new letters during
    // the update.
    BannerLayer::devIgnite() = true;
    auto layer = banner("Hey", BannerStyle::neon);
    ASSERT_TRUE(layer->actors()[0]->inner->animation("neon.ignite"));
    layer->settleAll(false);
    for (const auto& letter : layer->actors()) EXPECT_FALSE(letter->inner->animation("neon.ignite"));
}

TEST_F(BannerLeanTest, ALetterKnockedForMoreThanThreeSecondsIsSentHomeWithOneLine) {
    auto layer = banner("Hello");
    layer->enforce(1);
    ASSERT_TRUE(layer->knockFall(2, 1, 1));
    for (int frame = 0; frame < 90; ++frame) {  // 3 s of frames at 30 a second
        advance(1.0 / 30);
        layer->enforce(1);
        // Leaves the loop on an early return home, so that the check below fails for it.
        if (!layer->actors()[2]->offHome) break;
    }
    EXPECT_TRUE(layer->actors()[2]->offHome) << "not before 3 s have passed";
    EXPECT_TRUE(letterLines().empty());
    // The 91st frame, at about 3.03 s, is the first one past the limit.
    advance(1.0 / 30);
    layer->enforce(1);
    const auto& letter = *layer->actors()[2];
    EXPECT_FALSE(letter.offHome);
    EXPECT_DOUBLE_EQ(letter.busyUntil, clock().mediaTime() + 0.25) << "fast";
    EXPECT_EQ(letterLines(),
              std::vector<std::string>{"letters: letter 2 was off its place > 3 s — back home"});
    // The second check finds the letter idle again: it lowers it and must not log it a second
    // time.
    advance(0.3);
    layer->enforce(1);
    EXPECT_DOUBLE_EQ(letter.outer->zPosition(), 0);
    EXPECT_EQ(letterLines().size(), 1u);
}

TEST_F(BannerLeanTest, LettersLeanedOnForMoreThanFortySecondsAreReleased) {
    auto layer = banner("Hello");
    ASSERT_EQ(layer->lean(1), 3);
    // Exactly 40 s is still within the limit; the 0.1 s added below takes it over.
    advance(40);
    layer->enforce(1);
    EXPECT_TRUE(layer->leaning()) << "not yet";
    advance(0.1);
    layer->enforce(1);
    EXPECT_FALSE(layer->leaning());
}

TEST_F(BannerLeanTest, SwitchingReduceMotionRebuildsTheBannerAtTheNextCheck) {
    auto layer = banner("Hello");
    ASSERT_TRUE(layer->knockFall(1, 1, 1));
    // Longer than the half second between checks, so this call looks at Reduce Motion and the wait
    // starts anew. The next call comes 0.1 s later and is too early, the one after it 0.6 s later
    // and is due.
    advance(0.6);
    layer->enforce(1);
    const auto generation = layer->generation();
    DevSim::setReduceMotion(true);
    advance(0.1);
    layer->enforce(1);
    EXPECT_EQ(layer->generation(), generation) << "checked at most every half second";
    advance(0.5);
    layer->enforce(1);
    EXPECT_EQ(layer->generation(), generation + 1);
    EXPECT_TRUE(layer->builtReduced());
    // Only 1.2 s have passed since the knock, well under the 3 s limit, so letter 1 is at rest
    // because of the rebuild and not because the watchdog sent it home.
    for (const auto& letter : layer->actors()) {
        EXPECT_FALSE(letter->offHome) << "every letter new and at rest";
        EXPECT_EQ(letter->outer->position(), letter->home);
    }
}

}  // namespace
}  // namespace tessaline::testing
