// The decoration facade: the builders' coordinate space on straight and pill-shaped bars, the
// notch they hug, retries of failed builds and their generations, pausing, reduce motion, the
// notification flash and the thumbnails.
#include <gtest/gtest.h>

#include <cmath>

#include "main/decor/Decor.h"
#include "main/decor/DecorPack.h"
#include "main/sensing/DevSim.h"
#include "platform/gfx/ImageIO.h"
#include "platform/layers/KeyframeAnimation.h"
#include "platform/layers/ShapeLayer.h"
#include "tests/main/decor/DecorFixture.h"

namespace tessaline::testing {
namespace {

// What a builder saw during one call.
struct Seen {
    // Only record() raises this, so an unchanged count proves that a build or retry never reached
    // a stub builder.
    int calls = 0;
    double W = 0;
    double T = 0;
    double H = 0;
    double now = 0;
    gfx::Point origin;  // the box's origin in the host's space
    std::optional<NotchHug> hugging;
    std::optional<PillCorners> pill;
    double firstUnit = -1;
};

// Replaces two real builders with stubs that note what they were given, so the tests check what
// the facade does around a builder and not any artwork. The stubs capture this fixture by pointer
// and must not be called once the test object is gone.
class DecorFacadeTest : public DecorTest {
  protected:
    void SetUp() override {
        DecorTest::SetUp();
        host = std::make_shared<layers::Layer>();
        // 77 is well above the bar's 40.5, which leaves room for a notch whose top is at 77 and
        // for the simulated notch's holder.
        host->setFrame({0, 0, 1000, 77});
        // scanner: a procedural builder whose result the test decides.
        registerFxBuilder(BarDecor::scanner, [this](const DecorPack* pack, layers::Layer& box,
                                                     double W, double T, double H, double,
                                                     SeededRandom& rng, double now) {
            EXPECT_EQ(pack, nullptr);
            record(box, W, T, H, rng, now);
            auto bar = std::make_shared<layers::Layer>();
            // The strip ends exactly at T, so it covers T - 4 to T.
            bar->setFrame({0, T - 4, W, 4});
            layers::KeyframeAnimation pulse("opacity");
            pulse.values = {1.0, 0.2, 1.0};
            pulse.duration = 2;
            pulse.repeatCount = layers::kForever;
            // Starting at the build's own time puts the pulse at phase zero when the build ends,
            // which the pausing test relies on.
            pulse.beginTime = now;
            bar->add(pulse, "pulse");
            box.addSublayer(bar);
            // The strip is already in the box when a failure is reported, so a failing build also
            // shows that the facade throws away what a builder left half done.
            return succeed;
        });
        // pixels: a builder with notification animations, as the real one has.
        registerFxBuilder(BarDecor::pixels, [this](const DecorPack*, layers::Layer& box, double W,
                                                    double T, double H, double, SeededRandom& rng,
                                                    double now) {
            record(box, W, T, H, rng, now);
            auto notify = std::make_shared<layers::Layer>();
            notify->setName("decorNotify");
            for (int i = 0; i < 2; ++i) {
                auto dot = std::make_shared<layers::Layer>();
                dot->setFrame({20.0 * i, T - 10, 6, 6});
                layers::KeyframeAnimation pop("opacity");
                pop.values = {0.0, 1.0, 0.0};
                pop.duration = 0.5;
                // The animation is only stored as a value here, so nothing plays after the build.
                // Decor::notchFlash later starts it under the key "notify". It is cloned because
                // pop is a local of this loop.
                dot->setKeyedValue("notifyAnim",
                                   std::shared_ptr<const layers::Animation>(pop.clone()));
                notify->addSublayer(dot);
            }
            box.addSublayer(notify);
            return true;
        });
    }

    void record(layers::Layer& box, double W, double T, double H, SeededRandom& rng, double now) {
        ++seen.calls;
        seen.W = W;
        seen.T = T;
        seen.H = H;
        seen.now = now;
        // Where a sublayer placed at the box's origin lands in the host.
        auto probe = std::make_shared<layers::Layer>();
        // A pill bar shifts the box's children with a sublayer transform, which converting the
        // box's own origin would miss. The probe is a child, so it goes through that shift, and it
        // is taken out again to leave the builder's tree as it was.
        box.addSublayer(probe);
        seen.origin = probe->convertPoint({0, 0}, host.get());
        probe->removeFromSuperlayer();
        // Both values are set only for the length of a build, so they have to be read from inside
        // the builder. After Decor::build returns they are empty.
        seen.hugging = Decor::hugging();
        seen.pill = Decor::pillCorners();
        // Drawing from a copy leaves the builder's own generator where it was, so recording does
        // not change the layout.
        SeededRandom copy = rng;
        seen.firstUnit = copy.nextUnit();
    }

    // Keeps the bar at T 40.5 and H 40 so that tests vary only the kind, notch, pill radius and
    // width. The result is the facade's: false means that the build failed and a retry may follow.
    bool build(BarDecor kind, std::optional<NotchHug> notch = std::nullopt,
               std::optional<double> pill = std::nullopt, double width = 1000) {
        return Decor::build(kind, host, width, 40.5, 40, 2, notch, pill);
    }

    // A host that was never built has no generation and reads as 0, so differences can be taken
    // from the start.
    double gen() const { return host->number("decorGen").value_or(0); }

    // Walks the whole tree and counts attached animations only. One that is merely stored under
    // "notifyAnim" does not count.
    static int animationsIn(const layers::Layer& layer) {
        int count = static_cast<int>(layer.animations().size());
        for (const auto& sub : layer.sublayers()) count += animationsIn(*sub);
        return count;
    }

    // Tests hold the owning reference, so resetting it lets one of them check what happens to a
    // retry when its host goes away.
    layers::LayerRef host;
    Seen seen;
    // Read at each scanner call and not at registration, so a test can turn a failing builder into
    // a working one between two retries.
    bool succeed = true;
};

// Building none counts as a success and still raises the generation, which is what makes a retry
// left over from an earlier kind stale.
TEST_F(DecorFacadeTest, BuildingNoneEmptiesTheHostAndMovesTheGenerationOn) {
    ASSERT_TRUE(build(BarDecor::scanner));
    EXPECT_FALSE(host->sublayers().empty());
    const double before = gen();
    EXPECT_TRUE(build(BarDecor::none));
    EXPECT_TRUE(host->sublayers().empty());
    EXPECT_EQ(host->string("decorKind"), "none");
    EXPECT_EQ(gen(), before + 1);
    // Still the one scanner call from the start: none has no builder to run.
    EXPECT_EQ(seen.calls, 1);
    // Too narrow or too shallow: nothing built, no retry, the statics cleared.
    EXPECT_TRUE(Decor::build(BarDecor::scanner, host, 10, 40.5, 40, 2, std::nullopt, std::nullopt));
    EXPECT_TRUE(Decor::build(BarDecor::scanner, host, 500, 6.5, 6, 2, std::nullopt, std::nullopt));
    EXPECT_EQ(seen.calls, 1);
    EXPECT_FALSE(Decor::hugging());
    EXPECT_FALSE(Decor::pillCorners());
}

TEST_F(DecorFacadeTest, AStraightBarHandsTheHostItselfToTheBuilders) {
    ASSERT_TRUE(build(BarDecor::scanner));
    EXPECT_DOUBLE_EQ(seen.W, 1000);
    EXPECT_DOUBLE_EQ(seen.T, 40.5);
    EXPECT_DOUBLE_EQ(seen.H, 40);
    EXPECT_DOUBLE_EQ(seen.origin.x, 0);
    EXPECT_FALSE(seen.pill);
    EXPECT_FALSE(host->keyedValue("decorPill"));
    // The geometry is kept in the order width, T, H and the fourth build argument. Retries and
    // motion rebuilds read it back, so order and length matter.
    EXPECT_EQ(*std::get_if<std::vector<double>>(host->keyedValue("decorGeom")),
              (std::vector<double>{1000, 40.5, 40, 2}));
    EXPECT_EQ(host->boolean("decorReduced"), false);
    EXPECT_EQ(host->number("decorAttempt"), 0);
}

// With radius 12 the straight part starts 12 + 6 = 18 in from each end, so builders get W = 1000 -
// 36 = 964. T and the bar's edge both move up by 2, from 40.5 to 42.5 and from 40 to 42.
TEST_F(DecorFacadeTest, APillBarLetsTheBuildersDrawItsStraightPart) {
    ASSERT_TRUE(build(BarDecor::scanner, std::nullopt, 12));
    // 44 is 12² - 10², so i is about 18 - 6.63 = 11.37. The clip layer therefore begins left of
    // the builders' zero point and reaches a little into the rounded end.
    const double i = 18 - std::sqrt(44.0);
    ASSERT_EQ(host->sublayers().size(), 1u);
    const layers::LayerRef clip = host->sublayers()[0];
    EXPECT_EQ(clip->name(), "pillClip");
    EXPECT_NEAR(clip->frame().minX(), i, 1e-9);
    EXPECT_NEAR(clip->frame().minY(), -60, 1e-9);
    EXPECT_NEAR(clip->frame().width(), 1000 - 2 * i, 1e-9);
    // The frame runs from -60 to 280.5, which is 300 plus the bar's 40.5.
    EXPECT_NEAR(clip->frame().height(), 340.5, 1e-9);
    EXPECT_FALSE(clip->masksToBounds());
    // The translation undoes the clip's offset for its children: 11.37 + 6.63 = 18 across and -60
    // + 60 = 0 up. Change the frame without it and every decoration moves.
    EXPECT_EQ(clip->sublayerTransform(), layers::Transform3D::translation(std::sqrt(44.0), 60, 0));
    EXPECT_DOUBLE_EQ(seen.W, 964);
    EXPECT_DOUBLE_EQ(seen.T, 42.5);
    EXPECT_NEAR(seen.origin.x, 18, 1e-9);
    EXPECT_NEAR(seen.origin.y, 0, 1e-9);
    ASSERT_TRUE(seen.pill);
    EXPECT_EQ(*seen.pill, (PillCorners{.r = 12, .W = 964, .yb = 42}));
    EXPECT_EQ(host->number("decorPill"), 12);
    EXPECT_FALSE(Decor::pillCorners());  // only while building

    // At radius 1 the same sum takes nothing off: 1² - (1 - 2)² is 0, so the edge is simply 1 + 6
    // = 7.
    ASSERT_TRUE(build(BarDecor::scanner, std::nullopt, 1));
    EXPECT_NEAR(host->sublayers()[0]->frame().minX(), 7, 1e-9);
}

// Radius 10 moves the builders' origin in by 10 + 6 = 16, so a notch from 400 to 600 on the host
// reaches them as 384 to 584.
TEST_F(DecorFacadeTest, AHuggingKindSeesTheNotchInItsOwnCoordinatesAndGetsAGlow) {
    const NotchHug notch{.x0 = 400, .x1 = 600, .bottom = 40, .top = 77};
    ASSERT_TRUE(build(BarDecor::pixels, notch, 10));
    ASSERT_TRUE(seen.hugging);
    EXPECT_DOUBLE_EQ(seen.hugging->x0, 384);
    EXPECT_DOUBLE_EQ(seen.hugging->x1, 584);
    // The host keeps the notch in its own coordinates, before the pill shift. Storing the shifted
    // one would move it by another 16 on each rebuild. The fifth value, 8, comes from a field this
    // test leaves at its default.
    EXPECT_EQ(*std::get_if<std::vector<double>>(host->keyedValue("decorNotch")),
              (std::vector<double>{400, 600, 40, 77, 8}));
    layers::LayerRef glow;
    for (const auto& layer : host->sublayers()[0]->sublayers())
        if (layer->name() == "notchFlash") glow = layer;
    ASSERT_TRUE(glow);
    EXPECT_DOUBLE_EQ(glow->opacity(), 0);
    EXPECT_FALSE(glow->hasAnimations());  // no flashAt: it waits for a notification
    // The glow lies in the builders' space and reaches 16 beyond the notch: 384 - 16 = 368.
    EXPECT_NEAR(glow->frame().minX(), 368, 0.5);
    EXPECT_NEAR(glow->frame().maxY(), 77, 0.5);
}

// Whether a kind hugs is decided by the kind and not by the presence of a notch, so scanner sees
// none even when one is passed in.
TEST_F(DecorFacadeTest, ANonHuggingKindIgnoresTheNotchButASimulatedOneIsStillDrawn) {
    const NotchHug notch{.x0 = 400, .x1 = 600, .bottom = 40, .top = 77};
    ASSERT_TRUE(build(BarDecor::scanner, notch));
    EXPECT_FALSE(seen.hugging);
    for (const auto& layer : host->sublayers()) EXPECT_NE(layer->name(), "notchFlash");

    Decor::setDevNotch(Decor::DevNotch{.x0 = 450, .x1 = 550, .hug = true});
    ASSERT_TRUE(build(BarDecor::scanner));
    EXPECT_FALSE(seen.hugging);
    // The holder is the last child and has a raised zPosition, so the simulated notch covers the
    // decoration.
    const layers::LayerRef holder = host->sublayers().back();
    EXPECT_DOUBLE_EQ(holder->zPosition(), 50);
    EXPECT_TRUE(holder->masksToBounds());
    EXPECT_EQ(holder->frame(), gfx::Rect(0, 0, 1000, 77));  // the host is taller than T + 4
    const auto shape = std::dynamic_pointer_cast<layers::ShapeLayer>(holder->sublayers().at(0));
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->fillColor(), gfx::Color::black());
    // The shape starts at the bar's edge, 40, and is 37 high up to the host's top at 77. The
    // further 16 take it to 93, where the holder's mask cuts it off.
    EXPECT_EQ(shape->path().boundingBox(), gfx::Rect(450, 40, 100, 37 + 16));

    // A hugging kind hugs the simulated notch when it says so, and flashes it at once.
    Decor::setDevNotch(Decor::DevNotch{.x0 = 450, .x1 = 550, .hug = true, .flash = 0.5});
    ASSERT_TRUE(build(BarDecor::pixels));
    ASSERT_TRUE(seen.hugging);
    EXPECT_TRUE(seen.hugging->drawNotch);
    // Rebuilds restore the notch from this value, so a simulated one stored here would outlive its
    // setting.
    EXPECT_FALSE(host->keyedValue("decorNotch"));  // never the simulated notch
}

// The seed comes from the kind's name alone, so a rebuild, a new width or a pill shape does not
// reshuffle the decoration.
TEST_F(DecorFacadeTest, AKindLaysOutFromItsOwnSeedOnEveryBuild) {
    std::uint64_t h = 7;
    // From 7, 's' (115) gives 7 * 31 + 115 = 332, and 'c' (99) then gives 332 * 31 + 99 = 10391.
    // Later overflow simply wraps, as it is unsigned, and the cast keeps characters from counting
    // as negative.
    for (char c : std::string("scanner")) h = h * 31 + static_cast<unsigned char>(c);
    ASSERT_TRUE(build(BarDecor::scanner));
    EXPECT_DOUBLE_EQ(seen.firstUnit, SeededRandom(h).nextUnit());
    const double first = seen.firstUnit;
    ASSERT_TRUE(build(BarDecor::scanner, std::nullopt, 12, 700));
    EXPECT_DOUBLE_EQ(seen.firstUnit, first);
}

TEST_F(DecorFacadeTest, AFailingBuilderIsRetriedEveryTwoSecondsAtMostNinetyTimes) {
    succeed = false;
    EXPECT_FALSE(build(BarDecor::scanner));
    // The stub did add its strip before failing, so the facade must have removed it.
    EXPECT_TRUE(host->sublayers().empty());
    EXPECT_EQ(seen.calls, 1);
    advance(1.5);
    EXPECT_EQ(seen.calls, 1);
    // This completes the two seconds, so the first retry runs now.
    advance(0.5);
    EXPECT_EQ(seen.calls, 2);
    // 100 steps are more than the retries still allowed, so the count stops because of the limit
    // and not because the loop ended.
    for (int i = 0; i < 100; ++i) advance(2);
    EXPECT_EQ(seen.calls, 91);  // the first build and 90 retries
    EXPECT_EQ(host->number("decorAttempt"), 91);
    // Failed attempts write the same log line as successful ones, so the log gives a second count
    // of them.
    EXPECT_EQ(logCount("decor scanner built in 0 ms, 1 layers"), 91);
    // A later failing build from outside schedules nothing: the count resets only on success.
    EXPECT_FALSE(build(BarDecor::scanner));
    advance(10);
    EXPECT_EQ(seen.calls, 92);
    succeed = true;
    EXPECT_TRUE(build(BarDecor::scanner));
    EXPECT_EQ(host->number("decorAttempt"), 0);
}

// The width of 900 differs from the host's 1000, so the recorded 900 - 36 = 864 shows that the
// retry used the kept geometry and not the host's frame.
TEST_F(DecorFacadeTest, ARetryRebuildsFromTheValuesKeptOnTheHost) {
    succeed = false;
    const NotchHug notch{.x0 = 400, .x1 = 600, .bottom = 40, .top = 77, .flashAt = 1};
    EXPECT_FALSE(Decor::build(BarDecor::scanner, host, 900, 40.5, 40, 2, notch, 12));
    succeed = true;
    advance(2);
    EXPECT_EQ(seen.calls, 2);
    EXPECT_DOUBLE_EQ(seen.W, 900 - 36);
    EXPECT_EQ(host->number("decorPill"), 12);
    // Only five numbers are kept. The flashAt given to the first build is not among them.
    EXPECT_EQ(*std::get_if<std::vector<double>>(host->keyedValue("decorNotch")),
              (std::vector<double>{400, 600, 40, 77, 8}));
    EXPECT_EQ(host->number("decorAttempt"), 0);
    EXPECT_FALSE(host->sublayers().empty());
}

// The scanner's retry is due at 2 s, but pixels is built at 1 s and raises the generation. When
// the retry comes due its generation no longer matches and it does nothing, or it would replace
// pixels with scanner.
TEST_F(DecorFacadeTest, ARetryOfAnEarlierGenerationIsIgnored) {
    succeed = false;
    EXPECT_FALSE(build(BarDecor::scanner));
    succeed = true;
    advance(1);
    EXPECT_TRUE(build(BarDecor::pixels));  // another build moves the generation on
    const double generation = gen();
    advance(5);
    EXPECT_EQ(seen.calls, 2);
    EXPECT_EQ(gen(), generation);
    EXPECT_EQ(host->string("decorKind"), "pixels");

    // A host that is gone takes its retry with it.
    succeed = false;
    EXPECT_FALSE(build(BarDecor::scanner));
    // The pending retry must not own the host. If it did, the host would live on and the builder
    // would be called a fourth time.
    host.reset();
    advance(5);
    EXPECT_EQ(seen.calls, 3);
}

TEST_F(DecorFacadeTest, AMissingPackFailsAndIsRetriedUntilItArrives) {
    registerPackBuilder("garland", testGarland);
    EXPECT_FALSE(build(BarDecor::garland));
    EXPECT_EQ(logCount("decor garland built in 0 ms, 1 layers"), 1);
    // The files appear only after the first failure. The retry finds them, so a failed load must
    // not be remembered as final.
    writePack("garland", kGarlandManifest, garlandSprites());
    advance(2);
    EXPECT_GT(host->sublayers().size(), 10u);
    EXPECT_EQ(host->number("decorAttempt"), 0);
    EXPECT_EQ(DecorPack::cache().count("garland"), 1u);
}

TEST_F(DecorFacadeTest, EveryAnimationIsCappedToTheDecorationsFrameRates) {
    registerPackBuilder("garland", testGarland);
    writePack("garland", kGarlandManifest, garlandSprites());
    ASSERT_TRUE(build(BarDecor::garland));
    int checked = 0;
    // A std::function is needed because the lambda calls itself by name.
    std::function<void(const layers::Layer&)> visit = [&](const layers::Layer& layer) {
        for (const auto& [key, animation] : layer.animations()) {
            EXPECT_EQ(animation->preferredFrameRateRange,
                      (layers::FrameRateRange{.minimum = 8, .maximum = 30, .preferred = 24}));
            ++checked;
        }
        for (const auto& sub : layer.sublayers()) visit(*sub);
    };
    visit(*host);
    // Without a lower bound the test would pass on a tree with no animations. Comparing with
    // animationsIn() then confirms that the walk missed none.
    EXPECT_GT(checked, 10);
    EXPECT_EQ(checked, animationsIn(*host));
}

// Pausing sets the host's speed to 0 and holds its time in timeOffset; the layers below inherit
// that time, so no animation has to be touched.
TEST_F(DecorFacadeTest, PausingFreezesTheTreeAndResumingContinuesFromThere) {
    ASSERT_TRUE(build(BarDecor::scanner));
    const layers::LayerRef bar = host->sublayers()[0];
    advance(0.5);
    Decor::setPaused(host, true);
    const double offset = host->timeOffset();
    const double frozen = bar->presentation()->opacity();
    EXPECT_DOUBLE_EQ(host->speed(), 0);
    // The pulse is symmetric about its middle at 1 s. Had it kept running, this step would take it
    // from 0.5 s to 1.2 s, where the opacity differs; a full second would land on 1.5 s and the
    // same value.
    advance(0.7);
    Decor::setPaused(host, true);  // already paused: keeps the first moment
    EXPECT_DOUBLE_EQ(host->timeOffset(), offset);
    EXPECT_DOUBLE_EQ(bar->presentation()->opacity(), frozen);
    Decor::setPaused(host, false);
    EXPECT_DOUBLE_EQ(host->speed(), 1);
    // No jump on resuming: the 0.7 s spent paused are left out of the layer's time.
    EXPECT_DOUBLE_EQ(bar->presentation()->opacity(), frozen);
    advance(0.25);
    EXPECT_NE(bar->presentation()->opacity(), frozen);

    // A build while paused stays frozen at the moment of the build.
    Decor::setPaused(host, true);
    ASSERT_TRUE(build(BarDecor::scanner));
    EXPECT_DOUBLE_EQ(host->speed(), 0);
    const double still = host->sublayers()[0]->presentation()->opacity();
    advance(0.6);
    EXPECT_DOUBLE_EQ(host->sublayers()[0]->presentation()->opacity(), still);
}

// Decor::setPaused doubles as the motion check. It compares the current setting with the one kept
// at the last build and rebuilds on a difference.
TEST_F(DecorFacadeTest, ReduceMotionRebuildsAStillTreeAtTheNextCheck) {
    ASSERT_TRUE(build(BarDecor::scanner));
    Decor::setPaused(host, false);  // the first check
    EXPECT_EQ(seen.calls, 1);
    DevSim::setReduceMotion(true);
    advance(0.25);
    Decor::setPaused(host, false);  // within half a second of the last check
    EXPECT_EQ(seen.calls, 1);
    // Half a second has now passed since the first check. The skipped call in between did not
    // restart that interval.
    advance(0.25);
    Decor::setPaused(host, false);
    EXPECT_EQ(seen.calls, 2);
    EXPECT_EQ(host->boolean("decorReduced"), true);
    // The stub adds its pulse whatever the setting, so it is the facade that removes animations
    // from the finished tree. The layers themselves stay.
    EXPECT_EQ(animationsIn(*host), 0);
    EXPECT_FALSE(host->sublayers().empty());
}

TEST_F(DecorFacadeTest, AHostWithoutAUsableRecipeIsNotRebuilt) {
    // Hosts whose kept values were lost or damaged: the motion check finds nothing to build.
    DevSim::setReduceMotion(true);
    const auto damaged = [&](const char* kind, std::vector<double> geometry) {
        auto layer = std::make_shared<layers::Layer>();
        // The kept false disagrees with the setting switched on above, so each of these hosts does
        // ask for a rebuild and only its recipe can stop it.
        layer->setKeyedValue("decorReduced", false);
        if (kind != nullptr) layer->setKeyedValue("decorKind", std::string(kind));
        layer->setKeyedValue("decorGeom", std::move(geometry));
        Decor::setPaused(layer, false);
        return layer;
    };
    // The three cases are a missing kind, an unknown kind and a geometry of three numbers in place
    // of four. A build would have set decorGen, so its absence shows that none began.
    EXPECT_FALSE(damaged(nullptr, {1000, 40.5, 40, 2})->keyedValue("decorGen"));
    EXPECT_FALSE(damaged("lasers", {1000, 40.5, 40, 2})->keyedValue("decorGen"));
    EXPECT_FALSE(damaged("scanner", {1000, 40.5, 40})->keyedValue("decorGen"));
    EXPECT_EQ(seen.calls, 0);
    // The control case: the same steps with a complete recipe do build, so the refusals above are
    // due to the damage.
    const auto whole = damaged("scanner", {1000, 40.5, 40, 2});
    EXPECT_EQ(whole->number("decorGen"), 1);
    EXPECT_EQ(seen.calls, 1);
}

TEST_F(DecorFacadeTest, TheNotificationFlashLightsTheGlowAndReplaysTheDecorationsOwn) {
    const NotchHug notch{.x0 = 400, .x1 = 600, .bottom = 40, .top = 77};
    ASSERT_TRUE(build(BarDecor::pixels, notch, 12));
    // On a pill bar the decoration sits inside the clip layer, hence the search one level down. It
    // looks afresh on each call, because a rebuild replaces the layers found earlier.
    const auto find = [&](const char* name) {
        for (const auto& layer : host->sublayers()[0]->sublayers())
            if (layer->name() == name) return layer;
        return layers::LayerRef();
    };
    const layers::LayerRef glow = find("notchFlash");
    const layers::LayerRef notify = find("decorNotify");
    ASSERT_TRUE(glow && notify);
    // Moves time away from the build, so that the begin time checked below cannot match by chance.
    advance(1);
    Decor::notchFlash(host);
    ASSERT_TRUE(glow->animation("notify"));
    EXPECT_DOUBLE_EQ(glow->animation("notify")->beginTime, glow->currentTime());
    for (const auto& dot : notify->sublayers()) ASSERT_TRUE(dot->animation("notify"));
    advance(0.098);  // the first peak
    EXPECT_NEAR(glow->presentation()->opacity(), 1, 1e-6);
    advance(1.4);
    EXPECT_DOUBLE_EQ(glow->presentation()->opacity(), 0);

    // Under reduce motion the glow still signals the notification, while the decoration's own dots
    // stay still.
    DevSim::setReduceMotion(true);
    ASSERT_TRUE(build(BarDecor::pixels, notch, 12));
    Decor::notchFlash(host);
    EXPECT_TRUE(find("notchFlash")->animation("notify"));
    for (const auto& dot : find("decorNotify")->sublayers()) EXPECT_FALSE(dot->animation("notify"));
}

TEST_F(DecorFacadeTest, ThumbnailsAreCachedByKindSizeAndScale) {
    registerPackBuilder("garland", testGarland);
    writePack("garland", kGarlandManifest, garlandSprites());
    // Sizes and scale are written with one decimal, so 120 becomes 120.0 and whole and half sizes
    // share one format.
    EXPECT_EQ(Decor::thumbnailKey(BarDecor::garland, {120, 40}, 2), "garland|120.0x40.0|2.0");
    EXPECT_EQ(Decor::thumbnailKey(BarDecor::garland, {120.5, 40}, 1.5), "garland|120.5x40.0|1.5");
    const gfx::ImageRef first = Decor::thumbnail(BarDecor::garland, {120, 40}, 2);
    ASSERT_TRUE(first);
    // 120 by 40 points at scale 2 make 240 by 80 pixels.
    EXPECT_EQ(first->width(), 240);
    EXPECT_EQ(first->height(), 80);
    EXPECT_EQ(Decor::thumbCache().count("garland|120.0x40.0|2.0"), 1u);
    EXPECT_EQ(DecorPack::cache().count("garland"), 0u);  // loaded for the picture only
    // The same picture again, without reading the pack.
    std::filesystem::remove_all(resources / "Decor" / "garland");
    // With the pack's folder gone only the cache can answer, and the same pointer shows that no
    // new picture was drawn.
    EXPECT_EQ(Decor::thumbnail(BarDecor::garland, {120, 40}, 2).get(), first.get());
    // A build that fails still gives the mock bar, uncached, and leaves no retry behind.
    const gfx::ImageRef bare = Decor::thumbnail(BarDecor::garland, {200, 40}, 2);
    ASSERT_TRUE(bare);
    EXPECT_EQ(Decor::thumbCache().count("garland|200.0x40.0|2.0"), 0u);
    // Longer than the two-second retry interval, so any retry would have had its turn by now.
    advance(5);
    const gfx::Color barColour = bare->color(20, 10);
    EXPECT_GT(barColour.b, 0.4);  // the mock bar's violet at the top
    EXPECT_DOUBLE_EQ(bare->color(200, 70).a, 1);  // the opaque backdrop under the bar

    // The sheet: the picture with its bulbs, and the bare mock bar.
    auto sheet = gfx::BitmapContext::makePixels(400, 170);
    sheet->drawImage(*first, {0, 90, 240, 80});
    sheet->drawImage(*bare, {0, 0, 400, 80});
    ASSERT_TRUE(gfx::writePNG(*sheet->makeImage(), testing_support::shotsDir("decor") / "thumbnails.png"));
    // Bulbs hang under the mock bar: some strongly coloured pixel below it.
    int coloured = 0;
    for (int y = 30; y < 80; ++y)
        for (int x = 0; x < 240; ++x) {
            const gfx::Color c = first->color(x, y);
            // The spread between the strongest and weakest channel tells colour from grey: (1,
            // 0.7, 0.2) gives 0.8 and counts, while an even grey gives 0 whatever its brightness.
            if (std::fmax(c.r, std::fmax(c.g, c.b)) - std::fmin(c.r, std::fmin(c.g, c.b)) > 0.5)
                ++coloured;
        }
    EXPECT_GT(coloured, 100);
}

}  // namespace
}  // namespace tessaline::testing
