// The small image views: LayerImage's downscaled bitmap and its memo, PaletteArt's artwork
// (key, colours of the blobs, sharing and the full cache), and the live bar preview drawn by
// the fallback renderer: frames follow the clock, nothing is drawn while the host is hidden,
// and the corner radius is kept from creation.
#include <gtest/gtest.h>

#include "main/kit/LayerImage.h"
#include "main/kit/PaletteArt.h"
#include "main/kit/UI2LivePreview.h"
#include "main/model/BarModel.h"
#include "main/render/BarEngine.h"
#include "main/render/MetalBarView.h"
#include "platform/base/RunLoop.h"
#include "platform/gfx/BitmapContext.h"
#include "platform/gpu/Device.h"
#include "platform/views/Host.h"
#include "platform/views/Primitives.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace tessaline;

// Paints a new picture in one colour. Two calls with equal arguments give equal pixels but
// separate objects, which the memo test below relies on.
gfx::ImageRef plainPicture(int w, int h, gfx::Color c) {
    auto ctx = gfx::BitmapContext::makePixels(w, h);
    ctx->paint(c);
    return ctx->makeImage();
}

TEST(LayerImageTest, BitmapsAreAtMost256PixelsWideInProportion) {
    auto wide = LayerImage::bitmap(plainPicture(1000, 500, gfx::Color::rgba(1, 0, 0)));
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->width(), 256);
    // The height shrinks by the same factor as the width: 500 × 256 / 1000 = 128.
    EXPECT_EQ(wide->height(), 128);
    EXPECT_EQ(wide->pixel(128, 64).r, 255);
    // Only the width is limited: 100 is under 256, so the picture keeps its size even though it is
    // 300 high.
    auto tall = LayerImage::bitmap(plainPicture(100, 300, gfx::Color::rgba(0, 1, 0)));
    EXPECT_EQ(tall->width(), 100);
    EXPECT_EQ(tall->height(), 300);
    // In proportion the height would be 2 × 256 / 1000 = 0.512, which must not be cut down to an
    // empty bitmap.
    auto sliver = LayerImage::bitmap(plainPicture(1000, 2, gfx::Color::rgba(0, 1, 0)));
    EXPECT_EQ(sliver->height(), 1) << "at least one row";
    EXPECT_FALSE(LayerImage::bitmap(nullptr));
}

TEST(LayerImageTest, TheSamePictureObjectTwiceGivesTheSameBitmap) {
    auto source = plainPicture(400, 400, gfx::Color::rgba(0, 0, 1));
    auto first = LayerImage::bitmap(source);
    EXPECT_EQ(LayerImage::bitmap(source), first);
    auto twin = plainPicture(400, 400, gfx::Color::rgba(0, 0, 1));
    EXPECT_NE(LayerImage::bitmap(twin), first) << "matched by identity, not content";
}

// The artwork cache is static and its entries are counted below, so it is emptied before each test
// and again afterwards.
class PaletteArtTest : public ::testing::Test {
  protected:
    void SetUp() override { PaletteArt::resetForTesting(); }
    void TearDown() override { PaletteArt::resetForTesting(); }
};

TEST_F(PaletteArtTest, AnEmptyPaletteIsOneGreyKeyedByItsThreeComponents) {
    auto grey = PaletteArt::image({});
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey->width(), 72);
    EXPECT_EQ(PaletteArt::key({RGB{0.5, 0.5, 0.5}}), "0.500,0.500,0.500");
    // Working out a key stores nothing: the one entry comes from the image call.
    EXPECT_EQ(PaletteArt::countForTesting(), 1u);
    EXPECT_EQ(PaletteArt::image({RGB{0.5, 0.5, 0.5}}), grey) << "stored under the grey's key";
    // Row 70 of 72 lies well away from the gloss at the top, so the base grey can be measured
    // there.
    const gfx::Color bottom = grey->color(36, 70);
    EXPECT_NEAR(bottom.r, 0.5, 0.02);
    EXPECT_NEAR(bottom.r, bottom.b, 0.01) << "grey";
    EXPECT_GT(grey->color(36, 2).r, bottom.r + 0.05) << "the gloss lightens the top";
}

TEST_F(PaletteArtTest, BlobsTakeTheColoursInTurn) {
    const RGB red{1, 0, 0}, blue{0, 0, 1};
    auto art = PaletteArt::image({red, blue});
    ASSERT_TRUE(art);
    // Rows from the top: the first blob (c1) sits at (57.6, 72 − 56.16), the second (c0) at
    // (12.96, 72 − 15.84).
    const gfx::Color first = art->color(58, 16);
    // Read at the centre of the second blob: 72 − 15.84 = 56.16, so row 56. Its index 2 wraps
    // round to 0 in a palette of two.
    const gfx::Color second = art->color(13, 56);
    EXPECT_GT(first.b, first.r) << "c[1] is blue";
    EXPECT_GT(second.r, second.b) << "c[2 mod 2] is red";
    // The key keeps the palette's order, with three decimals for each component.
    EXPECT_EQ(PaletteArt::key({red, blue}), "1.000,0.000,0.000|0.000,0.000,1.000");
}

TEST_F(PaletteArtTest, PalettesThatPrintAlikeShareAndThe66thEmptiesTheCache) {
    // 0.1234 and 0.1231 both print as 0.123, so the second palette finds the picture made for the
    // first.
    auto a = PaletteArt::image({RGB{0.1234, 0.3, 0.6}});
    EXPECT_EQ(PaletteArt::image({RGB{0.1231, 0.3, 0.6}}), a);
    // Adds 64 palettes, from 0.010 to 0.640 in red. None prints like the first one, since green
    // and blue differ, so the cache holds 65.
    for (int i = 1; i < 65; ++i) PaletteArt::image({RGB{i / 100.0, 0.2, 0.9}});
    EXPECT_EQ(PaletteArt::countForTesting(), 65u);
    PaletteArt::image({RGB{0.9, 0.9, 0.1}});
    // The full cache is emptied before the new picture is stored, which leaves 1 entry and not 0.
    EXPECT_EQ(PaletteArt::countForTesting(), 1u);
}

// Holds the model, the engine and the host of one preview. The preview has only raw pointers to
// the first two, so they must live as long as the host does.
class UI2LivePreviewTest : public testing_support::ManualTimeTest {
  protected:
    void SetUp() override {
        ManualTimeTest::SetUp();
        model_ = std::make_unique<BarModel>();
        engine_ = std::make_unique<BarEngine>(BarEngine::Setup{});  // no device: the fallback
    }
    void TearDown() override {
        // The host goes first because its view may still use the engine and, through the params
        // closure, the model.
        host_.reset();
        engine_.reset();
        model_.reset();
        ManualTimeTest::TearDown();
    }
    // Builds a preview whose frame parameters are asked from the model on each call of the
    // closure. It takes the engine that is set at this moment, so a test that wants another one
    // must replace engine_ first.
    UI2LivePreview preview(double radius = 13) {
        BarModel* m = model_.get();
        return UI2LivePreview{.params = [m] {
                                  FrameParams p = m->frameParams(
                                      BarGeometry::make(160, 24, 50, 110, std::nullopt), {});
                                  // Full opacity lets the tests expect an alpha of exactly 1 in
                                  // the middle of the bar.
                                  p.opacity = 1;
                                  return p;
                              },
                              .radius = radius,
                              .fps = 12,
                              .engine = engine_.get()};
    }
    // Mounts the preview at 160 by 24 points. The display scale of 2 matches render(2), so the
    // pictures are 320 by 48 pixels and their centre is (160, 24).
    views::Host& mount(UI2LivePreview p) {
        host_ = std::make_unique<views::Host>(
            views::View(std::move(p)).frame(160, 24),
            views::HostOptions{.environment = views::Environment{}.with(views::env::displayScale, 2.0)});
        host_->setSize({160, 24});
        host_->update();
        return *host_;
    }
    // The preview's hosted view, found through its root layer in the host's picture.
    static gfx::Color centre(const gfx::ImageRef& picture) { return picture->color(160, 24); }

    // Declared in order of dependence: members are destroyed in reverse, so the host would go
    // first even without TearDown.
    std::unique_ptr<BarModel> model_;
    std::unique_ptr<BarEngine> engine_;
    std::unique_ptr<views::Host> host_;
};

TEST_F(UI2LivePreviewTest, TheBarMovesWithTheClockAndStopsWhileHidden) {
    views::Host& host = mount(preview());
    advance(0.5);
    host.update();
    auto first = host.render(2);
    ASSERT_TRUE(first);
    EXPECT_EQ(centre(first).a, 1) << "the bar is drawn";
    advance(2.3);
    host.update();
    auto later = host.render(2);
    int differing = 0;
    // Compares 39 pixels along the middle row. A handful of differences is enough, as the scene
    // need not change everywhere.
    for (int x = 4; x < 316; x += 8) differing += first->pixel(x, 24) != later->pixel(x, 24);
    EXPECT_GT(differing, 5) << "a later frame shows the scene moved on";
    host.setVisible(false);
    advance(0.2);
    // Taken after hiding, so both pictures belong to the hidden time. The 3 seconds between them
    // would otherwise bring about 36 frames at 12 a second.
    auto before = host.render(2);
    advance(3);
    auto hidden = host.render(2);
    int changed = 0;
    for (int x = 4; x < 316; x += 8) changed += before->pixel(x, 24) != hidden->pixel(x, 24);
    EXPECT_EQ(changed, 0) << "no frame is drawn while hidden";
}

TEST_F(UI2LivePreviewTest, TheFirstCornerRadiusStays) {
    views::Host& host = mount(preview(12));
    advance(0.2);
    // Puts a preview with another radius in the same place of the tree, so this is an update of
    // the mounted view.
    host.setRoot(views::View(preview(2)).frame(160, 24));
    host.update();
    advance(0.2);
    auto picture = host.render(2);
    EXPECT_LT(picture->pixel(0, 0).a, 40) << "the corner is still cut at 12 pt";
    // The middle of the top edge is far from the corners and shows that the bar itself is drawn.
    EXPECT_EQ(picture->pixel(160, 0).a, 255);
}

TEST_F(UI2LivePreviewTest, WithADeviceTheEngineDrawsThePreviewOnTheGPU) {
    auto device = gpu::Device::systemDefault();
    if (!device) GTEST_SKIP() << "no GPU device on this machine";
    BarEngine::Setup setup;
    setup.device = device;
    setup.sourceURL = testing_support::sourceDir() / "Resources" / "Quorvel.glsl";
    // Replaces the fixture's engine before preview() is called, since that is where the pointer is
    // taken.
    engine_ = std::make_unique<BarEngine>(setup);
    // Runs the work queued on the main loop until a pass handles nothing, with at most 8 passes so
    // that it cannot spin for ever. The library is expected only after this.
    for (int i = 0; i < 8 && base::RunLoop::main().drain() > 0; ++i) {
    }
    ASSERT_TRUE(engine_->hasLibrary());
    // The counter is static and keeps running across views, so only its growth during this test is
    // checked.
    const int presentedBefore = MetalBarView::presented;
    views::Host& host = mount(preview());
    // The first ticks compile the style; then frames are presented.
    for (int i = 0; i < 10; ++i) {
        advance(0.1);
        base::RunLoop::main().drain();
    }
    host.update();
    auto first = host.render(2);
    ASSERT_TRUE(first);
    EXPECT_EQ(centre(first).a, 1) << "the GPU frame fills the preview";
    advance(2.3);
    base::RunLoop::main().drain();
    host.update();
    auto later = host.render(2);
    int differing = 0;
    for (int x = 4; x < 316; x += 8) differing += first->pixel(x, 24) != later->pixel(x, 24);
    EXPECT_GT(differing, 5) << "the GPU preview moves on too";
    // 2.3 seconds at 12 frames a second are about 27 frames, and the first second adds up to 12,
    // less the ticks spent compiling. More than 20 therefore leaves some room.
    EXPECT_GT(MetalBarView::presented - presentedBefore, 20) << "frames came from the GPU view";
}

}  // namespace
