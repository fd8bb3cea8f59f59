// The yarn's thread: laying in whole steps (at most 400 a call) with the older half thinned past
// 600 points, the loops where the cat landed, the height noise, the path through the points and
// the tail, reeling in, the pile, and the drawn thread probed in pixels. The sheet
// shots/pet/yarn-strand.png shows the thread in its three colourways, with loops, a pile, and
// reeling in.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "main/pet/YarnStrand.h"
#include "platform/base/Bundle.h"
#include "platform/gfx/BitmapContext.h"
#include "platform/gfx/ImageIO.h"
#include "platform/layers/Renderer.h"
#include "tests/support/TestSupport.h"

namespace tessaline::testing {
namespace {

// A random source that never draws a loop (every draw is at least 1/12).
YarnStrand::Random noLoops() {
    return [] { return 0.99; };
}

// Draws that repeat the values in order.
YarnStrand::Random cycle(std::vector<double> values) {
    auto at = std::make_shared<std::size_t>(0);
    return [values = std::move(values), at] { return values[(*at)++ % values.size()]; };
}

struct Strand {
    std::shared_ptr<layers::Layer> host = std::make_shared<layers::Layer>();
    std::unique_ptr<YarnStrand> strand;

    explicit Strand(double x0 = 10, double k = 1, YarnStrand::Random random = noLoops(),
                    const std::string& colorway = "berry") {
        host->setBounds({0, 0, 400, 30});
        strand = std::make_unique<YarnStrand>(x0, k, colorway, 2, *host, std::move(random));
    }
    YarnStrand* operator->() { return strand.get(); }
};

TEST(YarnStrand, LaysWholeStepsAtMostFourHundredACall) {
    Strand s(0, 2);
    s->lay(2.9);  // less than one step of 1.5 k = 3
    EXPECT_EQ(s->count(), 1);
    EXPECT_EQ(s->laid(), 0);
    s->lay(-3);
    EXPECT_EQ(s->count(), 2);
    EXPECT_EQ(s->points().back().x, -3);
    // A target 1.5 k × 1000 away: 400 steps now, the rest on later calls.
    Strand far(0, 1);
    far->lay(1500);
    EXPECT_EQ(far->laid(), 600);
    EXPECT_EQ(far->points().back().x, 600);
    far->lay(1500);
    EXPECT_EQ(far->laid(), 1200);
    far->lay(1500);
    EXPECT_EQ(far->laid(), 1500);
    far->lay(1500);
    EXPECT_EQ(far->laid(), 1500) << "nothing left to lay";
}

TEST(YarnStrand, TheSixHundredAndFirstPointThinsTheOlderHalf) {
    Strand s(0, 1);
    s->lay(400 * 1.5);
    EXPECT_EQ(s->count(), 401);
    s->lay(600 * 1.5);  // 200 more steps: 601 points
    ASSERT_EQ(s->count(), 451);
    const auto& p = s->points();
    // Even indices 0 … 298 of the first 300, then the points 300 … 600.
    for (int j = 0; j < 150; ++j) EXPECT_EQ(p[j].x, 2 * j * 1.5) << j;
    for (int m = 0; m <= 300; ++m) EXPECT_EQ(p[150 + m].x, (300 + m) * 1.5) << m;
}

TEST(YarnStrand, AboutOneStepInTwelveThrowsALoop) {
    // Draws: the seed (two), then per step the loop chance and, for a loop, its radius.
    Strand s(0, 1, cycle({0.5, 0.5, 0.05, 0.0, 0.9, 0.9}));
    s->lay(1.5);
    // The loop (8 points) comes before the step's own point.
    ASSERT_EQ(s->count(), 1 + 8 + 1);
    const auto& p = s->points();
    double top = 0;
    for (int i = 1; i <= 8; ++i) top = std::max(top, p[i].y - s->Y(1.5));
    EXPECT_NEAR(top, 1.4 * 1.3, 1e-9) << "radius 1.3 k rises 1.4 r";
    EXPECT_LT(p[2].x, 1.5) << "first bends back against the direction";
    EXPECT_NEAR(p[8].x, 1.5 + 0.55 * 1.3, 1e-9);
    EXPECT_NEAR(p[8].y, s->Y(1.5), 1e-9);
}

TEST(YarnStrand, CurlsWhereTheCatLanded) {
    struct Case {
        const char* sentence;
        double at;
        std::size_t after;  // index of the point the loops follow
        double dir;
    };
    // Points at 0, 3, 6 … 30 from a thread laid rightwards, and one laid leftwards.
    for (const Case& c : {Case{"a spot on the thread: the last point within 2 k", 12.5, 5, 1},
                          Case{"far from every point: after the last, rightwards", 500, 10, 1}}) {
        SCOPED_TRACE(c.sentence);
        Strand s(0, 2, noLoops());
        s->lay(30);
        const auto before = s->points();
        s->addCurls(c.at, 3);
        const auto& p = s->points();
        ASSERT_EQ(p.size(), before.size() + 3 * 9);
        EXPECT_EQ(p[c.after], before[c.after]);
        // r = 1.8 k + 0.6 k × 0.99 for each loop; each ends 0.55 r further along.
        const double r = 2 * (1.8 + 0.6 * 0.99);
        EXPECT_NEAR(p[c.after + 27].x, before[c.after].x + c.dir * 3 * 0.55 * r, 1e-9);
        if (c.after + 1 < before.size()) {
            EXPECT_EQ(p[c.after + 28], before[c.after + 1]);
        }
    }
    Strand left(30, 2, noLoops());
    left->lay(0);
    // Points at 30, 27, 24, 21 …: the last within 4 of 24.2 is 21, and the thread runs left.
    left->addCurls(24.2, 1);
    EXPECT_NEAR(left->points()[3 + 9].x, 21 - 0.55 * 2 * (1.8 + 0.6 * 0.99), 1e-9);
}

TEST(YarnStrand, CoversASpotWithinThreeK) {
    Strand s(0, 2);
    s->lay(30);
    EXPECT_TRUE(s->covers(36));
    EXPECT_FALSE(s->covers(36.5));
    EXPECT_TRUE(s->covers(-6));
    EXPECT_FALSE(s->covers(-6.1));
}

// SplitMix64's first output for seed 0 is 0xE220A8397B1DCDAF; the noise at x = 1 is that
// value's top 53 bits scaled to [−1, 1).
TEST(YarnStrand, TheNoiseIsSplitMixValueNoiseAndRepeatsForAFixedSeed) {
    const double reference = 2 * static_cast<double>(0xE220A8397B1DCDAFull >> 11) * 0x1p-53 - 1;
    EXPECT_EQ(YarnStrand::noise(0, 1), reference);
    EXPECT_EQ(YarnStrand::noise(42, 17.3), YarnStrand::noise(42, 17.3));
    EXPECT_NE(YarnStrand::noise(42, 17.3), YarnStrand::noise(43, 17.3));
    // Between whole numbers it blends smoothly, and stays in [−1, 1).
    const double a = YarnStrand::noise(7, 3), b = YarnStrand::noise(7, 4);
    EXPECT_NEAR(YarnStrand::noise(7, 3.5), (a + b) / 2, 1e-12);
    for (double x = -50; x < 50; x += 0.37) {
        EXPECT_GE(YarnStrand::noise(7, x), -1);
        EXPECT_LT(YarnStrand::noise(7, x), 1);
    }
    // Only finite x whose floor fits 64 bits have noise; every other x gives 0.
    for (double x : {double(NAN), double(INFINITY), -double(INFINITY), 0x1p63, -0x1p64, 1e300})
        EXPECT_EQ(YarnStrand::noise(7, x), 0) << x;
    EXPECT_NE(YarnStrand::noise(7, -0x1p63 + 0.0), 0) << "the lowest floor that fits";
    // Two threads of the same seed rest at the same heights.
    Strand one(0, 1, cycle({0.25, 0.75})), two(0, 1, cycle({0.25, 0.75}));
    EXPECT_EQ(one->seed(), two->seed());
    for (double x = 0; x < 200; x += 7.7) EXPECT_EQ(one->Y(x), two->Y(x));
    for (double x = 0; x < 400; x += 0.5) {
        EXPECT_GE(one->Y(x), 0);
        EXPECT_LE(one->Y(x), 1.2);
    }
}

TEST(YarnStrand, ANeverLaidThreadIsAStraightLineToItsTail) {
    Strand s(10, 1);
    s->setTail(40, 3);
    s->render(5, s.host->bounds());
    const gfx::Path& path = s->strokes()[0]->path();
    ASSERT_EQ(path.elements().size(), 2u);
    EXPECT_EQ(path.elements()[1].kind, gfx::PathElement::Kind::LineTo);
    const gfx::Point from{10, s->Y(10) + 4.5}, to{40, s->Y(40) + 3 + 4.5};
    EXPECT_EQ(path.elements()[0].points[0], from);
    EXPECT_EQ(path.elements()[1].points[0], to);
    EXPECT_NEAR(s->length(), std::hypot(to.x - from.x, to.y - from.y), 1e-9);
}

TEST(YarnStrand, TheSplinePassesThroughEveryPointFiveSamplesASpan) {
    double length = 0;
    const std::vector<gfx::Point> pts{{0, 0}, {10, 2}, {20, 0}, {30, 4}};
    const gfx::Path path = YarnStrand::spline(pts, 1, &length);
    // move + 4 samples of the first span + 5 of each other span + the closing line.
    ASSERT_EQ(path.elements().size(), 1u + 4 + 5 + 5 + 1);
    EXPECT_EQ(path.elements()[5].points[0], (gfx::Point{10, 3}));
    EXPECT_EQ(path.elements()[10].points[0], (gfx::Point{20, 1}));
    EXPECT_EQ(path.elements().back().points[0], (gfx::Point{30, 5}));
    EXPECT_GT(length, 30);
    EXPECT_LT(length, 40);
}

TEST(YarnStrand, ThePathIsRebuiltOnlyWhenSomethingMoved) {
    Strand s(10, 1);
    s->lay(40);
    s->setTail(40, 0);
    s->render(5, s.host->bounds());
    const auto version = s->strokes()[3]->version();
    s->setTail(40.01, 0);  // inside the 0.02 pt dead band
    s->render(5, s.host->bounds());
    EXPECT_EQ(s->strokes()[3]->version(), version);
    s->setTail(41, 0);
    s->render(5, s.host->bounds());
    EXPECT_NE(s->strokes()[3]->version(), version);
}

TEST(YarnStrand, ReelingInTakesLengthOverTwoAndAHalfUClampedToPointSixAndTwoAndAHalf) {
    struct Case {
        const char* sentence;
        double reach;
        double seconds;
    };
    for (const Case& c :
         {Case{"a thread of length 0", 0, 0.6}, Case{"a thread of 185 pt at U = 37", 185, 2.0},
          Case{"a very long thread", 2000, 2.5}}) {
        SCOPED_TRACE(c.sentence);
        Strand s(0, 1, noLoops());
        s.host->setBounds({0, 0, 3000, 30});
        s->setTail(c.reach, -s->Y(c.reach) + s->Y(0));
        s->render(0.5, s.host->bounds());
        ASSERT_NEAR(s->length(), c.reach, 1e-9);
        s->retract(37);
        s->retract(1);  // a second call changes nothing
        EXPECT_NEAR(s->retractDuration(), c.seconds, 1e-9);
        s->update(c.seconds - 0.01);
        EXPECT_FALSE(s->done());
        s->render(0.5, s.host->bounds());
        const double p = (c.seconds - 0.01) / c.seconds;
        EXPECT_NEAR(s->strokes()[0]->strokeStart(), p * p, 1e-9);
        s->update(0.02);
        EXPECT_TRUE(s->done());
    }
}

TEST(YarnStrand, OnceDoneTheFirstRenderTakesTheLayersAwayAndLaterOnesDoNothing) {
    Strand s(0, 1);
    ASSERT_EQ(s.host->sublayers().size(), 7u);
    EXPECT_EQ(s.host->sublayers().back(), s->pileLayer()) << "the pile above the strokes";
    s->retract(37);
    s->update(0.6);
    ASSERT_TRUE(s->done());
    s->render(0, s.host->bounds());
    EXPECT_TRUE(s.host->sublayers().empty());
    EXPECT_TRUE(s->cleared());
    s.host->addSublayer(s->strokes()[0]);
    s->render(0, s.host->bounds());
    EXPECT_EQ(s.host->sublayers().size(), 1u) << "removed once only";
}

TEST(YarnStrand, ThePileShownIsTheLastOneDroppedAndFadesWhileReelingIn) {
    Strand s(0, 1);
    const auto first = gfx::Image::filled(4, 4, gfx::Color::white());
    const auto second = gfx::Image::filled(6, 6, gfx::Color::black());
    s->dropPile(first, {0, 0, 10, 10}, {0.5, 0}, {30, 2}, 1);
    s->dropPile(second, {0, 0, 12, 8}, {0.5, 0.1}, {50, 3}, -1);
    EXPECT_TRUE(s->pileLayer()->isHidden());
    s->render(0, s.host->bounds());
    const layers::Layer& pile = *s->pileLayer();
    EXPECT_FALSE(pile.isHidden());
    EXPECT_EQ(pile.contents(), second);
    EXPECT_EQ(pile.bounds(), (gfx::Rect{0, 0, 12, 8}));
    EXPECT_EQ(pile.position(), (gfx::Point{50, 3}));
    EXPECT_EQ(pile.transform().affine().a, -1);
    s->retract(37);
    s->update(0.3);  // half of 0.6 s
    s->render(0, s.host->bounds());
    EXPECT_NEAR(pile.opacity(), 0, 1e-9) << "gone by 40 % of the reeling in";
}

TEST(YarnStrand, SixStrokesInTheColourway) {
    Strand teal(0, 2, noLoops(), "teal");
    Strand odd(0, 2, noLoops(), "tartan");
    const auto& t = teal->strokes();
    ASSERT_EQ(t.size(), 6u);
    EXPECT_EQ(t[3]->strokeColor(), gfx::Color::hex(0x1EB2A8));
    EXPECT_EQ(t[4]->strokeColor(), gfx::Color::hex(0x0C6E68, 0.82));
    EXPECT_EQ(t[5]->strokeColor(), gfx::Color::hex(0x8EE6DC, 0.9));
    EXPECT_EQ(t[0]->lineWidth(), 4.8);
    EXPECT_EQ(t[5]->lineDashPattern(), (std::vector<double>{1.1, 1.7}));
    EXPECT_FALSE(t[2]->fillColor());
    EXPECT_EQ(t[2]->lineCap(), gfx::LineCap::Round);
    EXPECT_EQ(odd->strokes()[3]->strokeColor(), gfx::Color::hex(0xE83A5E)) << "berry";
    teal->render(3, teal.host->bounds());
    const gfx::Rect shadow = t[0]->frame(), yarn = t[3]->frame();
    EXPECT_NEAR(shadow.origin.x, 0.25, 1e-9);
    EXPECT_NEAR(shadow.origin.y, -0.4, 1e-9);
    EXPECT_EQ(shadow.size, teal.host->bounds().size);
    EXPECT_EQ(yarn, teal.host->bounds());
}

// ---- the drawn thread ----

constexpr double kScale = 4;

// A band of bar with a thread laid along it, drawn at 4 pixels a point.
gfx::ImageRef drawnThread(const std::string& colorway, const std::function<void(Strand&)>& shape) {
    // A fixed generator: the same picture every run, loops where chance puts them.
    auto engine = std::make_shared<std::mt19937_64>(20261216);
    Strand s(
        8, 1, [engine] { return std::uniform_real_distribution<double>(0, 1)(*engine); }, colorway);
    s.host->setBounds({0, 0, 160, 16});
    s.host->setBackgroundColor(gfx::Color::hex(0x2B2F3A));
    shape(s);
    s->render(3.5, s.host->bounds());
    return layers::Renderer::renderImage(*s.host, kScale, {});
}

TEST(YarnStrand, TheDrawnThreadIsYarnColouredOnItsPathAndNowhereAbove) {
    const auto image = drawnThread("berry", [](Strand& s) {
        s->lay(150);
        s->setTail(150, 0);
    });
    ASSERT_TRUE(image);
    // Down the column at x = 80 pt the thread shows in the berry shades somewhere near the
    // base line; the top half of the band stays the bar's colour.
    const int px = static_cast<int>(80 * kScale);
    int yarn = 0;
    for (int row = 0; row < image->height(); ++row) {
        const gfx::Color c = image->color(px, row);
        if (c.r > 0.5 && c.r > c.g + 0.2) ++yarn;
        if (row < image->height() / 2) {
            EXPECT_NEAR(c.r, 0x2B / 255.0, 0.02) << row;
        }
    }
    EXPECT_GE(yarn, 2) << "at least 0.5 pt of yarn across";
}

TEST(YarnStrand, SheetOfTheThreadInItsThreeColourways) {
    std::vector<gfx::ImageRef> rows;
    for (const char* colourway : {"berry", "teal", "mustard"})
        rows.push_back(drawnThread(colourway, [](Strand& s) {
            s->lay(120);
            s->addCurls(60, 3);
            s->setTail(140, 2);
        }));
    // A thread reeling in, a third of the way.
    rows.push_back(drawnThread("berry", [](Strand& s) {
        s->lay(150);
        s->setTail(152, 0);
        s->render(3.5, s.host->bounds());
        s->retract(37);
        s->update(0.8);
    }));
    const int w = rows[0]->width();
    int h = 0;
    for (const auto& r : rows) h += r->height() + 8;
    auto sheet = gfx::BitmapContext::makePixels(w, h, 1);
    sheet->setFillColor(gfx::Color::grey(0.9));
    sheet->fillRect(sheet->bounds());
    double y = h;
    for (const auto& r : rows) {
        y -= r->height() + 8;
        sheet->drawImage(
            *r, {0, y + 4, static_cast<double>(r->width()), static_cast<double>(r->height())});
    }
    const auto written =
        gfx::writePNG(*sheet->makeImage(), testing_support::shotsDir("pet") / "yarn-strand.png");
    EXPECT_TRUE(written.ok()) << written.error();
}

}  // namespace
}  // namespace tessaline::testing
