// A gallery of the kit's foundation in both looks, at two clock times: the panel backdrop with
// the accent glow, halos from the glow cache behind cards, the 3D icons (the look's variant and
// the three mood sets), palette artwork and the live bar preview (through the fallback renderer,
// and on the GPU where there is a device). It is written to
// shots/kit/gallery.png to look at; the probes check that the preview moved on between the two
// times while the backdrop stayed the same.
#include <gtest/gtest.h>

#include "main/kit/PaletteArt.h"
#include "main/kit/UI2.h"
#include "main/kit/UI2Colors.h"
#include "main/kit/UI2GlowCache.h"
#include "main/kit/UI2Icons3D.h"
#include "main/kit/UI2LivePreview.h"
#include "main/kit/UI2PanelBackground.h"
#include "main/kit/UI2Root.h"
#include "main/model/BarModel.h"
#include "main/render/BarEngine.h"
#include "platform/base/Bundle.h"
#include "platform/base/RunLoop.h"
#include "platform/gfx/BitmapContext.h"
#include "platform/gfx/ImageIO.h"
#include "platform/gpu/Device.h"
#include "platform/views/Host.h"
#include "platform/views/Primitives.h"
#include "platform/views/Shape.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace tessaline;
using namespace views;

// The width is the 336-point column of content plus the 14-point padding on both sides: 336 + 2 ×
// 14 = 364. Change one and the others must follow.
constexpr double kSheetWidth = 364;
constexpr double kSheetHeight = 366;
// Where the preview sits in the sheet (points): below the title, glows, icons and artwork.
constexpr double kPreviewTop = 268;
// Sets the frame of both previews and, doubled to pixels, the height of the bands the probes
// sample.
constexpr double kPreviewHeight = 26;

// The 70-point frame leaves 20 points around the 30-point card for the halo to show. With no glow
// picture the bare card comes back at 30 points, so the row gets narrower but the sheet still
// draws.
View glowCard(const RGB& colour, const UI2Colors& colors) {
    auto glow = UI2GlowCache::image(colour, 10, 14, 0.9);
    View card = RoundedRectangle(14).fill(colors.solid()).frame(30, 30);
    if (!glow) return card;
    return ZStack({Image(glow->image), card}).frame(70, 70);
}

// A name without a picture for this look leaves a gap instead of failing, so a missing icon shows
// only when someone looks at the sheet. Seven icons need 7 × 36 + 6 × 8 = 300 of the 336 points.
View iconRow(const std::vector<std::string>& names, bool dark) {
    std::vector<View> icons;
    for (const auto& name : names) {
        auto icon = UI2Icons3D::image(name, dark);
        icons.push_back(icon ? Image(icon->best(2), true).frame(36, 36) : View(Spacer(36)));
    }
    return HStack(std::move(icons), VAlign::Center, 8);
}

// Holds plain pointers to what the fixture owns, so the model and engines must outlive each host
// showing a sheet. The fixture fills the fields by position, so their order matters.
struct GallerySheet {
    UI2::Look look = UI2::Look::dark;
    BarModel* model = nullptr;
    BarEngine* engine = nullptr;
    BarEngine* gpuEngine = nullptr;  // none on a machine without a device

    View body(Ctx<GallerySheet>& ctx) const {
        const UI2Colors colors = UI2Colors::of(ctx.environment());
        const bool dark = look == UI2::Look::dark;
        // A local copy of the pointer lets the closure below capture the model itself and not this
        // view value, which may be gone when a preview asks for its parameters.
        BarModel* m = model;
        const auto params = [m] {
            FrameParams p = m->frameParams(BarGeometry::make(336, 26, 100, 236, std::nullopt), {});
            // Overrides the model's own opacity, so the preview is drawn in full whatever the
            // model says.
            p.opacity = 1;
            return p;
        };
        // The two previews differ only in their engine. This one is built even when the engine is
        // null, and the condition at the end of the stack then keeps it out of the sheet.
        UI2LivePreview onGPU{.params = params, .radius = 13, .fps = 12, .engine = gpuEngine};
        UI2LivePreview preview{.params = params, .radius = 13, .fps = 12, .engine = engine};
        // At least one colour is required, since at(0) throws on an empty palette. With exactly
        // one, the first two cards glow alike.
        const auto palette = model->preset().colors;
        return VStack(
                   {Text(UI2::title(look) + " · " + model->preset().id)
                        .font(UI2::header())
                        .foregroundStyle(colors.tx())
                        .frame(336, 20),
                    HStack({glowCard(palette.at(0), colors),
                            glowCard(palette.at(palette.size() > 1 ? 1 : 0), colors),
                            glowCard(RGB{1.0, 0.62, 0.2}, colors),
                            View(PaletteArt{.colors = palette, .symbol = std::nullopt})
                                .frame(56, 56)
                                .clipShape(RoundedRectangle(12))},
                           VAlign::Center, 10)
                        .frame(336, 76),
                    iconRow({"theme", "music", "look", "pet", "decor", "banner", "notch"}, dark),
                    iconRow({"mask", "paw", "mood"}, dark),
                    iconRow({"mask", "paw", "mood"}, !dark),
                    View(preview).frame(336, kPreviewHeight),
                    If(gpuEngine != nullptr, View(onGPU).frame(336, kPreviewHeight))},
                   HAlign::Center, 8)
            .padding(14)
            .frame(kSheetWidth, kSheetHeight, Alignment{})
            .background(View(UI2PanelBackground{}));
    }
};

class UI2GalleryTest : public testing_support::ManualTimeTest {
  protected:
    void SetUp() override {
        ManualTimeTest::SetUp();
        saved_ = base::Bundle::main().resourcePath;
        base::Bundle::main().resourcePath = testing_support::buildDir() / "Resources";
        // Must come after the path change: lookups are remembered, misses included, so results
        // from another test's folder would otherwise hide the icons here.
        UI2Icons3D::resetForTesting();
        model_ = std::make_unique<BarModel>();
        engine_ = std::make_unique<BarEngine>(BarEngine::Setup{});  // the fallback renderer
        // Without a device gpuEngine_ stays null, which drops both the second preview and its
        // probe.
        if (auto device = gpu::Device::systemDefault()) {
            BarEngine::Setup setup;
            setup.device = device;
            setup.sourceURL = testing_support::sourceDir() / "Resources" / "Quorvel.glsl";
            gpuEngine_ = std::make_unique<BarEngine>(setup);
            // Draining can queue further work, so it repeats until a pass finds nothing, with
            // eight passes as the limit so that set-up cannot hang.
            for (int i = 0; i < 8 && base::RunLoop::main().drain() > 0; ++i) {
            }
        }
    }
    void TearDown() override {
        // Hosts go first because their views point at the engines and the model released below.
        hosts_.clear();
        engine_.reset();
        gpuEngine_.reset();
        model_.reset();
        UI2Icons3D::resetForTesting();
        base::Bundle::main().resourcePath = saved_;
        ManualTimeTest::TearDown();
    }
    Host& sheet(UI2::Look look) {
        const ColorScheme scheme = look == UI2::Look::dark ? ColorScheme::Dark : ColorScheme::Light;
        auto host = std::make_unique<Host>(
            ui2Root(View(GallerySheet{look, model_.get(), engine_.get(), gpuEngine_.get()}), *model_),
            HostOptions{.environment = Environment{}
                                           .with(env::colorScheme, scheme)
                                           .with(env::displayScale, 2.0)});
        host->setSize({kSheetWidth, kSheetHeight});
        host->update();
        // The vector owns hosts through pointers, so the reference returned for the light sheet
        // stays valid when adding the dark one makes the vector grow.
        hosts_.push_back(std::move(host));
        return *hosts_.back();
    }
    // Pixels that differ between two pictures inside a band of rows (pixels).
    static int differing(const gfx::Image& a, const gfx::Image& b, int top, int bottom) {
        // Counts samples, not all pixels: each third row and fifth column, 30 pixels clear of the
        // sides. Both pictures must be the same size. For a sheet 728 pixels wide, rows 540 to 583
        // give 15 × 134 = 2010 samples, so the threshold of 40 is about 2 %.
        int n = 0;
        for (int y = top; y < bottom; y += 3)
            for (int x = 30; x < a.width() - 30; x += 5) n += a.pixel(x, y) != b.pixel(x, y);
        return n;
    }

    std::unique_ptr<BarModel> model_;
    std::unique_ptr<BarEngine> engine_;
    std::unique_ptr<BarEngine> gpuEngine_;
    std::vector<std::unique_ptr<Host>> hosts_;
    std::filesystem::path saved_;
};

TEST_F(UI2GalleryTest, BothLooksAtTwoClockTimes) {
    Host& light = sheet(UI2::Look::light);
    Host& dark = sheet(UI2::Look::dark);
    // The first ticks compile the GPU preview's style.
    for (int i = 0; i < 10; ++i) {
        // A step of 0.1 s is longer than the 1/12 s (about 0.083 s) between frames at 12 fps.
        advance(0.1);
        base::RunLoop::main().drain();
    }
    light.update();
    dark.update();
    std::vector<gfx::ImageRef> early = {light.render(2), dark.render(2)};
    advance(2.5);
    base::RunLoop::main().drain();
    light.update();
    dark.update();
    std::vector<gfx::ImageRef> late = {light.render(2), dark.render(2)};

    const int w = static_cast<int>(kSheetWidth * 2), h = static_cast<int>(kSheetHeight * 2);
    // Two columns (early, late) by two rows (light, dark) with 20-pixel gaps: 2 × 728 + 20 = 1476
    // wide and 2 × 732 + 20 = 1484 high.
    auto page = gfx::BitmapContext::makePixels(2 * w + 20, 2 * h + 20, 1, gfx::PixelFormat::RGBA8Premultiplied,
                                               gfx::Origin::TopLeft);
    ASSERT_TRUE(page);
    // A wallpaper behind the translucent panels, as on a desktop.
    page->paint(gfx::Color::rgba(0.5, 0.5, 0.52));
    const gfx::Gradient wallpaper{{{0, gfx::Color::rgba(0.16, 0.45, 0.55)},
                                   {0.5, gfx::Color::rgba(0.85, 0.55, 0.35)},
                                   {1, gfx::Color::rgba(0.25, 0.2, 0.45)}}};
    page->drawLinearGradient(wallpaper, {0, 0}, {2.0 * w + 20, 2.0 * h + 20});
    for (int row = 0; row < 2; ++row) {
        ASSERT_TRUE(early[row] && late[row]);
        page->drawImage(*early[row], {0, row * (h + 20.0), double(w), double(h)});
        page->drawImage(*late[row], {w + 20.0, row * (h + 20.0), double(w), double(h)});
        const int previewTop = static_cast<int>(kPreviewTop * 2);
        const int previewBottom = previewTop + static_cast<int>(kPreviewHeight * 2);
        EXPECT_GT(differing(*early[row], *late[row], previewTop + 4, previewBottom - 4), 40)
            << "row " << row << ": the preview moved on";
        if (gpuEngine_) {
            // The 16 pixels are the stack's 8-point spacing at scale 2.
            const int gpuTop = previewBottom + 16;
            EXPECT_GT(differing(*early[row], *late[row], gpuTop + 4, gpuTop + 48), 40)
                << "row " << row << ": the GPU preview moved on";
        }
        // The top 20 pixels are 10 points, inside the 14-point padding, so only backdrop is
        // compared here. The same holds for the bottom strip.
        EXPECT_EQ(differing(*early[row], *late[row], 0, 20), 0)
            << "row " << row << ": the backdrop holds still";
        EXPECT_EQ(differing(*early[row], *late[row], h - 20, h), 0) << "row " << row;
    }
    // The looks differ where the backdrop shows: the light one is much brighter.
    EXPECT_GT(early[0]->color(20, 8).g, early[1]->color(20, 8).g + 0.4);
    // The probes above do not stop the test when they fail, so the picture is still written for a
    // look at what went wrong.
    const auto file = testing_support::shotsDir("kit") / "gallery.png";
    EXPECT_TRUE(gfx::writePNG(*page->makeImage(), file).ok()) << file;
}

}  // namespace
