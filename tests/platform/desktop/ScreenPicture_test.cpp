// The kept screen picture the presenter shows: redrawn only where the desktop's damage says,
// with the compositor drawing the presentations the damage tracking made, it equals a full
// render by a compositor of its own at every frame, for a window of layers that slide, blink
// in steps, fade out with moving children, and pulse in a dozen places at once (more changes
// than the damage list keeps apart), over a dashed twine that stays still (kept as a picture).
#include "platform/desktop/ScreenPicture.h"

#include <cstdlib>

#include "platform/desk/Window.h"
#include "platform/desktop/DesktopDamage.h"
#include "platform/gfx/ImageIO.h"
#include "platform/layers/KeptStrokes.h"
#include "platform/layers/KeyframeAnimation.h"
#include "platform/layers/Layer.h"
#include "platform/layers/ShapeLayer.h"
#include "tests/platform/desktop/DesktopFixture.h"

namespace {

using layers::KeyframeAnimation;
using layers::Layer;
using layers::LayerRef;

LayerRef box(const gfx::Rect& frame, const gfx::Color& color) {
    auto l = std::make_shared<Layer>();
    l->setFrame(frame);
    l->setBackgroundColor(color);
    l->setCornerRadius(3);
    return l;
}

KeyframeAnimation looping(const std::string& keyPath, std::vector<layers::AnimatedValue> values,
                          double duration, bool discrete = false) {
    KeyframeAnimation a(keyPath);
    a.values = std::move(values);
    a.duration = duration;
    a.repeatCount = layers::kForever;
    a.preferredFrameRateRange = {.minimum = 8, .maximum = 24, .preferred = 24};
    if (discrete) a.calculationMode = layers::CalculationMode::Discrete;
    return a;
}

// Pixels of the top `rows` rows (from `first`) whose channels differ by more than one step.
int differing(const gfx::BitmapContext& a, const gfx::BitmapContext& b, int rows, int first = 0) {
    int count = 0;
    for (int y = first; y < rows; ++y) {
        const std::uint8_t* p = a.data() + static_cast<std::ptrdiff_t>(y) * a.bytesPerRow();
        const std::uint8_t* q = b.data() + static_cast<std::ptrdiff_t>(y) * b.bytesPerRow();
        for (int x = 0; x < a.pixelWidth() * 4; x += 4) {
            bool same = true;
            for (int c = 0; c < 4; ++c) same = same && std::abs(p[x + c] - q[x + c]) <= 1;
            count += same ? 0 : 1;
        }
    }
    return count;
}

class ScreenPictureTest : public DesktopTest {
  protected:
    void SetUp() override {
        DesktopTest::SetUp();
        load("macbook-notch.json");
        const desk::Rect screen = desktop_->screenSpecs().front().frame;
        root_ = std::make_shared<Layer>();
        root_->setBounds({0, 0, screen.width(), 60});
        // A box sliding along, a lamp blinking in steps.
        auto slider = box({20, 10, 24, 24}, gfx::Color::rgba(0.9, 0.3, 0.2));
        slider->add(looping("position.x", {32.0, 400.0}, 1.7), "slide");
        auto lamp = box({460, 20, 16, 16}, gfx::Color::rgba(1, 0.8, 0.2));
        lamp->add(looping("opacity", {1.0, 0.2, 0.7}, 0.9, true), "blink");
        // A group faded out whose child still moves, then fades back in.
        auto group = std::make_shared<Layer>();
        group->setFrame({520, 0, 200, 60});
        group->setOpacity(0);
        group->add(looping("opacity", {0.0, 0.0, 1.0, 0.0}, 2.2, true), "show");
        auto child = box({10, 10, 20, 20}, gfx::Color::rgba(0.3, 0.9, 0.5));
        child->add(looping("position.x", {20.0, 180.0}, 0.8), "run");
        group->addSublayer(child);
        root_->addSublayer(slider);
        root_->addSublayer(lamp);
        root_->addSublayer(group);
        // A dozen dots pulsing far apart.
        for (int i = 0; i < 12; ++i) {
            auto dot = box({760.0 + i * 60, 24, 10, 10}, gfx::Color::rgba(0.4, 0.6, 1));
            dot->add(looping("opacity", {0.2, 1.0, 0.2}, 0.6 + 0.05 * i), "pulse");
            root_->addSublayer(dot);
        }
        // A dashed twine sagging along the whole window under the moving layers.
        gfx::Path path;
        for (double x0 = 6; x0 + 150 < screen.width(); x0 += 150) {
            path.moveTo({x0, 50});
            path.quadTo({x0 + 75, 38}, {x0 + 150, 50});
        }
        auto twine = std::make_shared<layers::ShapeLayer>();
        twine->setFrame(root_->bounds());
        twine->setPath(path);
        twine->setFillColor(std::nullopt);
        twine->setStrokeColor(gfx::Color::rgba(0.77, 0.64, 0.42, 0.9));
        twine->setLineWidth(0.9);
        twine->setLineDashPattern({1.2, 0.9});
        root_->insertSublayer(twine, 0);
        window_ = std::make_unique<desk::Window>(
            desk::Rect{0, screen.maxY() - 60, screen.width(), 60});
        window_->setOpaque(false);
        window_->setBackgroundColor(desk::Color::clear());
        window_->setLevel(26);
        window_->setRootLayer(root_);
        window_->orderFront();
    }
    void TearDown() override {
        window_.reset();
        DesktopTest::TearDown();
    }

    LayerRef root_;
    std::unique_ptr<desk::Window> window_;
};

TEST_F(ScreenPictureTest, RedrawingTheDamageEqualsAFullRenderAtEveryFrame) {
    const desktop::ScreenSpec& spec = desktop_->screenSpecs().front();
    desktop::Compositor compositor(*desktop_);
    desktop::DesktopDamage damage(*desktop_);
    compositor.usePresentationsOf(&damage);
    const desktop::Compositor fresh(*desktop_);
    auto kept = desktop::ScreenPicture::make(spec, 1280);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->width(), 1280);  // scaled down as the presenter's window is
    // Everything that moves lies in the top 70 points (the window and the menu bar): the full
    // render draws that band, and the band is compared.
    const desk::Rect band{spec.frame.minX(), spec.frame.maxY() - 70, spec.frame.width(), 70};
    const int rows = static_cast<int>(70 * kept->scale());
    auto full = desktop::ScreenPicture::make(spec, 1280);
    int redrawn = 0;
    std::vector<gfx::ImageRef> strips;
    const auto keptBefore = layers::detail::keptStrokeCounts();
    for (int frame = 0; frame < 54; ++frame) {
        const double now = base::mediaTime();
        const auto pixels = kept->redraw(compositor, 0, now, damage.collect(now));
        if (frame > 0) {
            ASSERT_FALSE(pixels.empty()) << "frame " << frame;
            EXPECT_LE(pixels.size(), 8u);
            for (const auto& px : pixels) redrawn += static_cast<int>(px.width() * px.height());
        }
        full->redraw(fresh, 0, now, {band});
        ASSERT_EQ(differing(kept->context(), full->context(), rows), 0) << "frame " << frame;
        if (frame % 12 == 0) strips.push_back(gfx::crop(*kept->context().makeImage(), {0, 0, 1280, 56}));
        advance(1.0 / 24);
    }
    // The sheet: the top of the kept picture every half second, a magenta gap between.
    auto sheet = gfx::BitmapContext::makePixels(1280, static_cast<int>(strips.size()) * 60, 1);
    ASSERT_TRUE(sheet);
    sheet->setFillColor(gfx::Color::rgba(1, 0, 1));
    sheet->fillRect(sheet->bounds());
    for (std::size_t i = 0; i < strips.size(); ++i) {
        sheet->drawImage(*strips[i], {0, sheet->bounds().height() - 60.0 * static_cast<double>(i) - 56, 1280, 56});
    }
    EXPECT_TRUE(gfx::writePNG(*sheet->makeImage(), testing_support::shotsDir("desktop") / "screen-picture-frames.png").ok());
    // The twine was stroked into a picture once for the kept screen and once for the full
    // renders (their pixel grids differ by the band's clip only: the same picture serves both),
    // and copied in every frame after.
    const auto keptAfter = layers::detail::keptStrokeCounts();
    EXPECT_LE(keptAfter.rasterized - keptBefore.rasterized, 2u);
    EXPECT_GE(keptAfter.copied - keptBefore.copied, 2u * 52);
    // Only the strip of the window was ever redrawn, and not all of it every time.
    EXPECT_LT(redrawn / 53, 1280 * 52);
}

// The tracker's presentations are drawn only at the moment they were made.
TEST_F(ScreenPictureTest, PresentationsServeOnlyTheMomentTheyWereMadeFor) {
    desktop::DesktopDamage damage(*desktop_);
    const double now = base::mediaTime();
    damage.collect(now);
    EXPECT_NE(damage.presentations(*window_, now), nullptr);
    EXPECT_EQ(damage.presentations(*window_, now + 0.01), nullptr);
    desk::Window other(desk::Rect{0, 0, 10, 10});
    EXPECT_EQ(damage.presentations(other, now), nullptr);
}

// Each window's picture is kept and only composited while another changes: a bar under the
// window whose picture its owner replaces five times a second, the window itself moved and
// faded on the way. Every frame equals a full render, and a full render through kept window
// pictures equals one that draws each window straight over the screen.
TEST_F(ScreenPictureTest, WindowsKeptWhileOthersChangeEqualFullRendersBothWays) {
    const desktop::ScreenSpec& spec = desktop_->screenSpecs().front();
    const double barHeight = 24;
    desk::Window bar(desk::Rect{0, spec.frame.maxY() - barHeight, spec.frame.width(), barHeight});
    bar.setOpaque(false);
    bar.setBackgroundColor(desk::Color::clear());
    bar.setLevel(desk::level::kMainMenu - 1);
    auto barRoot = std::make_shared<Layer>();
    barRoot->setFrame({0, 0, spec.frame.width(), barHeight});
    barRoot->setContentsScale(2);
    std::vector<gfx::ImageRef> pictures;
    for (double hue : {0.2, 0.7}) {
        pictures.push_back(gfx::Image::filled(static_cast<int>(spec.frame.width() * 2),
                                              static_cast<int>(barHeight * 2),
                                              gfx::Color::rgba(hue, 0.3, 1 - hue, 0.85)));
    }
    barRoot->setContents(pictures[0]);
    bar.setRootLayer(barRoot);
    bar.orderFront();

    desktop::Compositor compositor(*desktop_);
    desktop::DesktopDamage damage(*desktop_);
    compositor.usePresentationsOf(&damage);
    const desktop::Compositor fresh(*desktop_);
    auto kept = desktop::ScreenPicture::make(spec, 1280);
    auto full = desktop::ScreenPicture::make(spec, 1280);
    ASSERT_TRUE(kept && full);
    const desk::Rect band{spec.frame.minX(), spec.frame.maxY() - 70, spec.frame.width(), 70};
    const int rows = static_cast<int>(70 * kept->scale());
    // The same screen drawn into a context a hair off the screen's own points: each window is
    // then drawn straight over the screen, in a transparency layer of its own.
    auto direct = gfx::BitmapContext::make(spec.frame.size, kept->scale());
    ASSERT_TRUE(direct);
    direct->translate(1e-9, 0);
    for (int frame = 0; frame < 36; ++frame) {
        if (frame % 5 == 0) barRoot->setContents(pictures[static_cast<std::size_t>(frame / 5 % 2)]);
        if (frame == 17) window_->setFrame({40, spec.frame.maxY() - 62, spec.frame.width() - 80, 60});
        if (frame == 25) window_->setAlphaValue(0.6);
        const double now = base::mediaTime();
        kept->redraw(compositor, 0, now, damage.collect(now));
        full->redraw(fresh, 0, now, {band});
        ASSERT_EQ(differing(kept->context(), full->context(), rows), 0) << "frame " << frame;
        if (frame % 6 == 0) {
            direct->save();
            direct->clearRect(direct->bounds());
            fresh.drawScreen(*direct, 0, now);
            direct->restore();
            // The top row lies mostly above the screen (the picture holds a fraction of a pixel
            // more): only its sliver of the screen is blended differently.
            EXPECT_EQ(differing(*direct, full->context(), rows, 1), 0) << "frame " << frame;
        }
        advance(1.0 / 24);
    }
}

}  // namespace
