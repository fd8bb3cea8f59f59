// A sheet of theme strips for twelve render styles, each drawn by the engine on the GPU beside
// the gradient an engine without a device leaves, with a shine band under them; and a film
// strip of one strip's flip-book over one second. Written to shots/kit/strips.png and
// shots/kit/flipbook.png to look at. The probes check that each GPU strip shows what the bar
// engine draws for that theme (one colour against a still of the bar), that the gradient takes
// the theme's colours, and that the flip-book moves on from frame to frame.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/support/ColourGap.h"
#include "main/kit/UI2FlipCache.h"
#include "main/kit/UI2Live.h"
#include "main/kit/UI2Shine.h"
#include "main/kit/UI2StripView.h"
#include "main/model/Presets.h"
#include "main/render/BarEngine.h"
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

constexpr gfx::Size kStrip{150, 30};
constexpr double kRow = 38;    // points from one strip row to the next
constexpr double kLabel = 92;  // width of the theme name column
constexpr double kPad = 10;

// Twelve built-in themes of twelve different styles, in catalog order.
std::vector<Preset> twelveStyles() {
    std::vector<Preset> out;
    std::set<int> seen;
    for (const Preset& p : Presets::all()) {
        if (p.colors.size() < 2 || !seen.insert(p.style.index()).second) continue;
        out.push_back(p);
        if (out.size() == 12) break;
    }
    return out;
}

class UI2StripGalleryTest : public testing_support::ManualTimeTest {
  protected:
    void SetUp() override {
        ManualTimeTest::SetUp();
        UI2Live::resetForTesting();
        auto device = gpu::Device::systemDefault();
        if (!device) GTEST_SKIP() << "no GPU device on this machine";
        BarEngine::Setup setup;
        setup.device = device;
        setup.sourceURL = testing_support::sourceDir() / "Resources" / "Quorvel.glsl";
        gpu_ = std::make_unique<BarEngine>(setup);
        plain_ = std::make_unique<BarEngine>(BarEngine::Setup{});  // no device: gradients only
        settleUntil([&] { return gpu_->hasLibrary() || gpu_->failed(); });
        ASSERT_TRUE(gpu_->hasLibrary());
        gpuStills_ = std::make_unique<UI2StripCache>(UI2Stills::of(*gpu_));
        plainStills_ = std::make_unique<UI2StripCache>(UI2Stills::of(*plain_));
        flips_ = std::make_unique<UI2FlipCache>(UI2Stills::of(*gpu_));
    }
    void TearDown() override {
        hosts_.clear();
        flips_.reset();
        gpuStills_.reset();
        plainStills_.reset();
        gpu_.reset();
        plain_.reset();
        UI2Live::resetForTesting();
        ManualTimeTest::TearDown();
    }
    // Runs the loop (compilations, stills) until `done` holds, a tenth of a second at a time.
    void settleUntil(const std::function<bool()>& done, int steps = 600) {
        for (int i = 0; i < steps && !done(); ++i) {
            advance(0.1);
            base::RunLoop::main().drain();
        }
    }
    View strip(const Preset& theme, UI2StripCache& cache,
               std::optional<std::string> hoverKey = {}) {
        return View(UI2StripView{.request = UI2StripRequest::preset(theme, kStrip),
                                 .colors = theme.colors,
                                 .animate = false,
                                 .radius = 9,
                                 .hoverKey = std::move(hoverKey),
                                 .cache = &cache,
                                 .flips = flips_.get()})
            .frame(kStrip.width, kStrip.height);
    }
    Host& host(View root, gfx::Size size) {
        hosts_.push_back(std::make_unique<Host>(
            std::move(root),
            HostOptions{.environment = Environment{}
                                           .with(env::colorScheme, ColorScheme::Dark)
                                           .with(env::displayScale, 2.0)}));
        hosts_.back()->setSize(size);
        hosts_.back()->update();
        return *hosts_.back();
    }

    std::unique_ptr<BarEngine> gpu_, plain_;
    std::unique_ptr<UI2StripCache> gpuStills_, plainStills_;
    std::unique_ptr<UI2FlipCache> flips_;
    std::vector<std::unique_ptr<Host>> hosts_;
};

TEST_F(UI2StripGalleryTest, TwelveStylesOnTheGPUAndAsGradientsWithAShineBand) {
    const std::vector<Preset> themes = twelveStyles();
    ASSERT_EQ(themes.size(), 12u);
    for (const Preset& t : themes) gpuStills_->image(UI2StripRequest::preset(t, kStrip));
    settleUntil([&] {
        for (const Preset& t : themes)
            if (!gpuStills_->image(UI2StripRequest::preset(t, kStrip))) return false;
        return true;
    });
    std::vector<View> rows;
    for (const Preset& t : themes)
        rows.push_back(HStack({Text(t.name)
                                   .font(FontSpec::system(11))
                                   .foregroundStyle(gfx::Color::white())
                                   .frame(kLabel, kStrip.height, Alignment::topLeading()),
                               strip(t, *gpuStills_), strip(t, *plainStills_)},
                              VAlign::Center, 8)
                           .frame(std::nullopt, kRow));
    rows.push_back(ZStack({Capsule().fill(gfx::Color::rgba(0.35, 0.3, 0.75)), View(UI2Shine{true})})
                       .frame(200, 40));
    const gfx::Size size{kLabel + 2 * kStrip.width + 16 + 2 * kPad, 12 * kRow + 40 + 2 * kPad + 8};
    Host& sheet = host(VStack(std::move(rows), HAlign::Leading, 0)
                           .padding(kPad)
                           .frame(size.width, size.height, Alignment::topLeading())
                           .background(Fill(gfx::Color::rgba(0.1, 0.1, 0.13))),
                       size);
    advance(1.2);  // the shine half way across
    sheet.update();
    auto picture = sheet.render(2);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(gfx::writePNG(*picture, testing_support::shotsDir("kit") / "strips.png").ok());

    std::set<std::uint32_t> distinct;
    for (std::size_t i = 0; i < themes.size(); ++i) {
        SCOPED_TRACE(themes[i].id);
        const UI2StripRequest r = UI2StripRequest::preset(themes[i], kStrip);
        // One colour of the strip against the bar engine's still of the same theme.
        auto bar = gpu_->renderStill(r.spec, kStrip, 2, 7, kStrip.width / 2);
        ASSERT_TRUE(bar);
        const int top = static_cast<int>((kPad + i * kRow + (kRow - kStrip.height) / 2) * 2);
        const int gpuLeft = static_cast<int>((kPad + kLabel + 8) * 2);
        const gfx::Color shown = picture->color(gpuLeft + 200, top + 30);
        const gfx::Color drawn = bar->color(200, 30);
        EXPECT_LT(testing_support::colourGap(shown, drawn), 0.05) << "the strip shows the bar's own picture";
        const auto p = picture->pixel(gpuLeft + 200, top + 30);
        distinct.insert((p.r << 16) | (p.g << 8) | p.b);
        // The gradient without an engine runs from the first colour to the last.
        const int plainLeft = gpuLeft + static_cast<int>((kStrip.width + 8) * 2);
        EXPECT_LT(
            testing_support::colourGap(picture->color(plainLeft + 3, top + 30), themes[i].colors.front().color()),
            0.25);
        EXPECT_LT(
            testing_support::colourGap(picture->color(plainLeft + 296, top + 30), themes[i].colors.back().color()),
            0.25);
    }
    EXPECT_GE(distinct.size(), 10u) << "the styles look different";
}

TEST_F(UI2StripGalleryTest, AFlipBookOverOneSecond) {
    const Preset theme = twelveStyles().at(2);  // light waves: a lively scene
    const UI2StripRequest r = UI2StripRequest::preset(theme, kStrip);
    gpuStills_->image(r);
    settleUntil([&] { return gpuStills_->image(r) != nullptr; });
    Host& one = host(strip(theme, *gpuStills_, "tile:" + theme.id), kStrip);
    UI2Live::hover("tile:" + theme.id, true);
    const std::string key = "flip|" + r.key + "|150x30";
    settleUntil([&] { return flips_->atlas(key).has_value(); });
    ASSERT_TRUE(flips_->atlas(key));
    EXPECT_EQ(flips_->atlas(key)->n, 30);
    advance(0.5);  // the fade-in and the zoom settle
    const int w = static_cast<int>(kStrip.width * 2), h = static_cast<int>(kStrip.height * 2);
    auto film = gfx::BitmapContext::makePixels(
        w + 16, 10 * (h + 6) + 10, 1, gfx::PixelFormat::RGBA8Premultiplied, gfx::Origin::TopLeft);
    film->paint(gfx::Color::rgba(0.05, 0.05, 0.06));
    gfx::ImageRef previous;
    int moved = 0;
    for (int f = 0; f < 10; ++f) {
        one.update();
        auto frame = one.render(2);
        ASSERT_TRUE(frame);
        film->drawImage(*frame, {8, 8.0 + f * (h + 6), double(w), double(h)});
        if (previous) {
            int differing = 0;
            for (int x = 10; x < w - 10; x += 6)
                differing += frame->pixel(x, h / 2) != previous->pixel(x, h / 2);
            moved += differing > 3;
        }
        previous = frame;
        advance(0.1);
    }
    EXPECT_GE(moved, 7) << "the flip-book steps a frame every tenth of a second";
    EXPECT_TRUE(
        gfx::writePNG(*film->makeImage(), testing_support::shotsDir("kit") / "flipbook.png").ok());
}

}  // namespace
