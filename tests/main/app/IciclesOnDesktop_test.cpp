// The icicles hung by the running application under the menu bar of the simulated MacBook: on
// the plain bar with its notch (the icicles hang straight past it) and on the pill-shaped bar,
// whose rounded ends get small icicles and slices of snow; then one drop forming and falling and
// one icicle snapping off and growing back, filmed at the moments their animations play them.
// Sheets: shots/app/icicles-on-desktop.png (the notched bar, the notch at twice the size, the
// pill bar, both pill ends at three times the size); shots/app/icicles-events-film.png (top row:
// a drop at 0.1, 0.6, 1.2, 1.7, 2.0, 2.1, 2.2, 2.3, 2.4 and 2.6 s into its event; bottom row: a
// breaking icicle just before and 0.15, 0.5, 0.85, 1.5, 2.3, 4, 7, 10 and 15 s into its event),
// each frame 24 pt wide drawn at three times the size and shown twice as large.
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "main/model/BarModel.h"
#include "main/stage/PetStage.h"
#include "platform/layers/AnimationGroup.h"
#include "tests/main/app/MenuBarShots.h"
#include "tests/main/decor/RareEventTime.h"

namespace tessaline::testing {
namespace {

constexpr double kFilmScale = 3;
constexpr double kFrameW = 24;

class IciclesOnDesktopTest : public MenuBarShotsTest {
  protected:
    void SetUp() override {
        MenuBarShotsTest::SetUp();
        usePetAtlases();  // the build's resources, with the decoration packs it draws
        load("macbook-notch.json");
        app_ = &makeDelegate();
        finishLaunching();
        run(5);  // past the control panel's prewarm
        barH_ = desktop_->screenSpecs()[0].menuBarHeight;
        // The first launch opens the control panel under the status item; close it, as a user
        // would, so that it hides no icicles.
        ASSERT_TRUE(app_->popoverShown());
        app_->togglePanel();
        run(1);
        ASSERT_FALSE(app_->popoverShown());
    }
    // The top `rows` points of the columns x0 … x0 + width of the first screen at `scale`,
    // drawn alone (a whole screen at four times its size would be large).
    gfx::ImageRef crop(double scale, double x0, double width, double rows) const {
        const desktop::ScreenSpec& s = desktop_->screenSpecs()[0];
        x0 = std::clamp(x0, 0.0, s.frame.width() - width);
        auto context = gfx::BitmapContext::make({width, rows}, scale);
        EXPECT_NE(context, nullptr);
        if (!context) return nullptr;
        context->translate(-x0, -(s.frame.height() - rows));
        if (!compositor_) compositor_ = std::make_unique<desktop::Compositor>(*desktop_);
        compositor_->drawScreen(*context, 0, base::mediaTime());
        return context->makeImage();
    }
    // Frames side by side at twice their size, 4 px apart, on a dark ground.
    static gfx::ImageRef row(const std::vector<gfx::ImageRef>& frames) {
        const double w = 2.0 * frames.front()->width(), h = 2.0 * frames.front()->height();
        auto sheet = gfx::BitmapContext::makePixels(static_cast<int>(frames.size() * (w + 4)),
                                                    static_cast<int>(h), 1);
        sheet->setFillColor(gfx::Color::grey(0.15));
        sheet->fillRect(sheet->bounds());
        for (std::size_t i = 0; i < frames.size(); ++i)
            sheet->drawImage(*frames[i], {static_cast<double>(i) * (w + 4), 0, w, h});
        return sheet->makeImage();
    }
    const layers::LayerRef& host() const { return app_->overlays().at(0)->stage()->garland(); }
    // The first layer of the host's tree with that name.
    layers::LayerRef named(const std::string& name) const {
        layers::LayerRef found;
        std::function<void(const layers::LayerRef&)> walk = [&](const layers::LayerRef& l) {
            for (const auto& sub : l->sublayers()) {
                if (!found && sub->name() == name) found = sub;
                walk(sub);
            }
        };
        walk(host());
        return found;
    }
    // A layer's position in the window (x as on the screen: the stage spans it from 0).
    static gfx::Point inWindow(const layers::Layer& layer) {
        return layer.superlayer()->convertPoint(layer.position(), nullptr);
    }
    // How far below the bar's lower edge, in points, a film frame differs from `still` in the
    // columns x0 … x1 (points from the frame's left).
    double depthBelowBar(const gfx::Image& now, const gfx::Image& still, double x0,
                         double x1) const {
        const double s = kFilmScale;
        for (int y = now.height() - 1; y >= static_cast<int>(barH_ * s); --y)
            for (int x = static_cast<int>(x0 * s); x < static_cast<int>(x1 * s); ++x) {
                const gfx::Color p = now.color(x, y), q = still.color(x, y);
                if (std::fabs(p.r - q.r) + std::fabs(p.g - q.g) + std::fabs(p.b - q.b) > 0.2)
                    return (y + 1) / s - barH_;
            }
        return 0;
    }

    mutable std::unique_ptr<desktop::Compositor> compositor_;  // keeps its wallpaper pictures
    AppDelegate* app_ = nullptr;
    double barH_ = 0;
};

TEST_F(IciclesOnDesktopTest, IciclesHangPastTheNotchAndRoundThePillBarsEnds) {
    const double rows = 2 * barH_ + 20;
    const gfx::ImageRef bare = strip(rows);
    const desk::Screen screen = desk::screens().front();
    const double notchX0 = screen.auxiliaryTopLeftArea->maxX();
    const double notchX1 = screen.auxiliaryTopRightArea->minX();
    const int W = bare->width();
    auto below = [&](const gfx::Image& a, int y0, int y1, int x0, int x1) {
        const gfx::PixelRect r{0, y0, W, y1 - y0};
        return changed(*gfx::crop(a, r), *gfx::crop(*bare, r), x0, x1);
    };

    app_->model()->setDecor(BarDecor::icicles);
    run(2);
    const gfx::ImageRef notched = strip(rows);
    const int bar = static_cast<int>(barH_);
    EXPECT_GT(below(*notched, bar, bar + 24, 0, W), 3000) << "icicles hang under the bar";
    EXPECT_GT(below(*notched, bar, bar + 24, static_cast<int>(notchX0), static_cast<int>(notchX1)),
              200)
        << "and straight past the notch";
    EXPECT_EQ(below(*notched, bar + 30, static_cast<int>(rows), 0, W), 0)
        << "the wallpaper further down is untouched";
    EXPECT_EQ(named("pillClip"), nullptr);
    const gfx::ImageRef notch = crop(2, notchX0 - 80, notchX1 - notchX0 + 160, rows);

    app_->model()->setShape(BarShape::pill);
    run(2);
    const gfx::ImageRef pill = strip(rows);
    const layers::LayerRef clip = named("pillClip");
    ASSERT_NE(clip, nullptr);
    const layers::LayerRef icicles = named("icicles");
    ASSERT_NE(icicles, nullptr);
    // The row hangs from the bar's line; the ends' icicles sit on the arcs round it.
    int leftEnd = 0, rightEnd = 0;
    std::map<double, int> lines;
    for (const auto& l : icicles->sublayers())
        if (l->contents() && l->opacity() > 0)
            ++lines[l->position().y];  // no drops, shines, glints
    const double rowY = std::max_element(lines.begin(), lines.end(), [](auto& a, auto& b) {
                            return a.second < b.second;
                        })->first;
    for (const auto& l : icicles->sublayers()) {
        if (!l->contents() || l->opacity() == 0 || l->position().y == rowY) continue;
        (l->position().x < 0 ? leftEnd : rightEnd) += 1;
    }
    EXPECT_GT(leftEnd, 1);
    EXPECT_GT(rightEnd, 1);
    EXPECT_GT(below(*pill, bar, bar + 14, 0, 24), 5) << "icicles under the left end";
    EXPECT_GT(below(*pill, bar, bar + 14, W - 24, W), 5) << "icicles under the right end";
    const gfx::ImageRef ends[] = {crop(3, 0, 70, barH_ + 30), crop(3, W - 70, 70, barH_ + 30)};
    const auto written =
        writeSheet({notched, notch, pill, ends[0], ends[1]}, "icicles-on-desktop.png");
    EXPECT_TRUE(written.ok()) << written.error();
}

TEST_F(IciclesOnDesktopTest, ADropFallsAndABrokenIcicleLeavesAStubThatGrowsBack) {
    const double rows = barH_ + 30;
    app_->model()->setDecor(BarDecor::icicles);
    run(2);
    const layers::LayerRef icicles = named("icicles");
    ASSERT_NE(icicles, nullptr);
    layers::LayerRef drop, broken;
    for (const auto& l : icicles->sublayers()) {
        if (!drop && l->animation("drip")) drop = l;
        const bool breaks = std::dynamic_pointer_cast<const layers::AnimationGroup>(
                                l->animation("break")) != nullptr;
        if (breaks && (!broken || l->bounds().height() > broken->bounds().height())) broken = l;
    }
    ASSERT_NE(drop, nullptr);
    ASSERT_NE(broken, nullptr);
    ASSERT_GT(broken->bounds().height(), 12) << "a long icicle breaks on this bar";
    // The film: frames `t` seconds into an event, as the screen shows them. Beside some of them
    // a probe of the subject alone, the other drops and the star glints near it hidden (a
    // neighbour's drop or star could reach into its column), measured by how far down the
    // subject's own column (its middle 2 points) differs from a probe where it is absent.
    std::vector<gfx::ImageRef> film, probes;
    auto frames = [&](double at, const std::vector<double>& moments, const std::vector<int>& probed,
                      const layers::LayerRef& subject) {
        film.clear();
        probes.clear();
        for (std::size_t i = 0; i < moments.size(); ++i) {
            advance(at + moments[i] - base::mediaTime());
            const double x = inWindow(*subject).x - kFrameW / 2;
            film.push_back(crop(kFilmScale, x, kFrameW, rows));
            if (std::find(probed.begin(), probed.end(), static_cast<int>(i)) == probed.end())
                continue;
            std::vector<layers::LayerRef> hidden;
            for (const auto& l : icicles->sublayers())
                if (l != subject && (l->animation("glintOp") || l->animation("drip")) &&
                    std::fabs(l->position().x - subject->position().x) < 12)
                    hidden.push_back(l);
            for (const auto& l : hidden) l->setHidden(true);
            probes.push_back(crop(kFilmScale, x, kFrameW, rows));
            for (const auto& l : hidden) l->setHidden(false);
        }
    };
    auto depths = [&](std::size_t absent) {
        std::vector<double> out;
        for (const auto& p : probes)
            out.push_back(depthBelowBar(*p, *probes[absent], kFrameW / 2 - 1, kFrameW / 2 + 1));
        return out;
    };

    // The drop: at its tip while it swells, then falling below every icicle.
    frames(eventAt(*drop, "drip", base::mediaTime() + 0.5),
           {0.1, 0.6, 1.2, 1.7, 2.0, 2.1, 2.2, 2.3, 2.38, 2.6}, {1, 3, 6, 8, 9}, drop);
    const std::vector<double> fall = depths(4);  // against the moment it has gone
    const gfx::ImageRef dripRow = row(film);

    // The icicle: gone after its fall, back as a stub, full length again by 14 s.
    frames(eventAt(*broken, "break", base::mediaTime() + 1),
           {-0.5, 0.15, 0.5, 0.85, 1.5, 2.3, 4.0, 7.0, 10.0, 15.0}, {0, 4, 5, 6, 8, 9}, broken);
    const std::vector<double> length = depths(1);  // against the moment it is away
    std::string seen = "drop";
    for (const double d : fall) seen += " " + std::to_string(d);
    seen += "; icicle";
    for (const double d : length) seen += " " + std::to_string(d);
    SCOPED_TRACE(seen);
    EXPECT_GT(fall[0], 0) << "a drop at the tip";
    EXPECT_GT(fall[3], fall[1] + 3) << "fallen below it";
    EXPECT_GT(fall[3], fall[2]);
    EXPECT_GT(length[0], 10) << "hanging before";
    EXPECT_GT(length[2], 1) << "a stub";
    EXPECT_LT(length[2], 0.5 * length[0]);
    EXPECT_LT(length[2], length[3]) << "that grows";
    EXPECT_LT(length[3], length[4]);
    EXPECT_NEAR(length[5], length[0], 1.5) << "full length again";
    const auto written = writeSheet({dripRow, row(film)}, "icicles-events-film.png");
    EXPECT_TRUE(written.ok()) << written.error();
}

}  // namespace
}  // namespace tessaline::testing
