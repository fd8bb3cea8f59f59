// The lamp strings drawn from the packs the build ships, for a person to look at, with probes
// that the bulbs light up under the top line and that the garland's chase darkens its bulbs one
// after another along a span.
// shots/decor/light-strings.png: per decoration (garland, fairy lights, Edison bulbs) a straight
// bar, a bar with a notch, a pill-shaped bar and a preview, 2 s after the build.
// shots/decor/garland-chase-film.png: twelve moments 0.15 s apart of a chase on one span.
#include <gtest/gtest.h>

#include <cmath>

#include "main/decor/Decor.h"
#include "main/decor/LightStrings.h"
#include "platform/base/Bundle.h"
#include "platform/gfx/BitmapContext.h"
#include "platform/gfx/ImageIO.h"
#include "platform/layers/KeyframeAnimation.h"
#include "platform/layers/Renderer.h"
#include "tests/main/decor/LightStringsFixture.h"
#include "tests/support/TestSupport.h"

namespace tessaline::testing {
namespace {

constexpr double kScale = 2;
constexpr double kBar = 24;   // the bar drawn above the top line
constexpr double kSheetHang = 31.5;

class LightStringsSheetTest : public LightStringsTest {
  protected:
    void SetUp() override {
        LightStringsTest::SetUp();
        base::Bundle::main().resourcePath = testing_support::buildDir() / "Resources";
    }

    // A dark bar over a wallpaper-grey hang, with the decoration built into it by the facade.
    static layers::LayerRef scene(BarDecor kind, double W, std::optional<NotchHug> notch,
                                  std::optional<double> pill) {
        auto root = std::make_shared<layers::Layer>();
        root->setBounds({0, 0, W, kSheetHang + kBar});
        root->setBackgroundColor(gfx::Color::hex(0x6b7687));
        auto bar = std::make_shared<layers::Layer>();
        bar->setFrame({0, kSheetHang, W, kBar});
        bar->setBackgroundColor(gfx::Color::hex(0x1c2230));
        root->addSublayer(bar);
        auto host = std::make_shared<layers::Layer>();
        host->setFrame({0, 0, W, kSheetHang + kBar});
        root->addSublayer(host);
        EXPECT_TRUE(Decor::build(kind, host, W, kSheetHang + 0.5, kSheetHang, kScale, notch, pill))
            << kind.rawValue();
        return root;
    }

    static NotchHug notchAt(double x0, double x1) {
        return {.x0 = x0, .x1 = x1, .bottom = kSheetHang, .top = kSheetHang + kBar, .radius = 8};
    }

    static double brightness(const gfx::Image& image, int x, int y) {
        const gfx::Color c = image.color(x, y);
        return (c.r + c.g + c.b) / 3;
    }
    // The brightest pixel in rows from `top` down `rows` (pixels from the image's top).
    static double brightest(const gfx::Image& image, int top, int rows) {
        double best = 0;
        for (int y = top; y < top + rows; ++y)
            for (int x = 0; x < image.width(); ++x) best = std::max(best, brightness(image, x, y));
        return best;
    }
};

TEST_F(LightStringsSheetTest, EachStringHangsLitUnderTheBarStraightRoundANotchOnAPillAndInPreview) {
    const double W = 600;
    std::vector<gfx::ImageRef> rows;
    for (BarDecor kind : {BarDecor(BarDecor::garland), BarDecor(BarDecor::fairy),
                          BarDecor(BarDecor::edison)}) {
        SCOPED_TRACE(std::string(kind.rawValue()));
        const std::vector<layers::LayerRef> scenes{
            scene(kind, W, std::nullopt, std::nullopt), scene(kind, W, notchAt(270, 450), std::nullopt),
            scene(kind, W, std::nullopt, 11), scene(kind, 150, std::nullopt, std::nullopt)};
        for (const layers::LayerRef& s : scenes) {
            const gfx::ImageRef picture = layers::Renderer::renderImage(*s, kScale, {.mediaTime = 2});
            ASSERT_TRUE(picture);
            // Lamps glow under the bar, in the top half of the hang (rows from the image's top).
            const int barRows = static_cast<int>(kBar * kScale);
            EXPECT_GT(brightest(*picture, barRows + 2, static_cast<int>(20 * kScale)), 0.75);
            rows.push_back(picture);
        }
    }
    const int width = static_cast<int>(W * kScale);
    int height = 0;
    for (const auto& r : rows) height += r->height() + 6;
    auto sheet = gfx::BitmapContext::makePixels(width, height, 1, gfx::PixelFormat::RGBA8Premultiplied,
                                                gfx::Origin::TopLeft);
    ASSERT_TRUE(sheet);
    sheet->paint(gfx::Color::hex(0xff00ff));
    double y = 0;
    for (const auto& r : rows) {
        sheet->drawImage(*r, {0, y, static_cast<double>(r->width()), static_cast<double>(r->height())});
        y += r->height() + 6;
    }
    ASSERT_TRUE(gfx::writePNG(*sheet->makeImage(),
                              testing_support::shotsDir("decor") / "light-strings.png").ok());
}

TEST_F(LightStringsSheetTest, TheGarlandsChaseDarkensTheBulbsOfASpanFromItsLeftEnd) {
    const auto pack = shipped("garland");
    ASSERT_TRUE(pack);
    const double W = 420;
    auto root = std::make_shared<layers::Layer>();
    root->setBounds({0, 0, W, kSheetHang + kBar});
    root->setBackgroundColor(gfx::Color::hex(0x1c2230));
    const layers::LayerRef box = build(DecorBuild::garland, *pack, W, kSheetHang + 0.5, 1, 11, 0);
    root->addSublayer(box);
    // The chasing lamps of the first span, left to right, and when the dark spot passes them.
    std::vector<layers::LayerRef> chased;
    for (const layers::LayerRef& lamp : animated(box, "chase"))
        if (!lamp->animation("dip")) chased.push_back(lamp);
    ASSERT_GE(chased.size(), 4u);
    std::sort(chased.begin(), chased.end(), [&](const auto& a, const auto& b) {
        return a->convertPoint({0, 0}, box.get()).x < b->convertPoint({0, 0}, box.get()).x;
    });
    const auto* chase = dynamic_cast<const layers::KeyframeAnimation*>(chased[0]->animation("chase").get());
    ASSERT_TRUE(chase);
    const double eventAt = chase->beginTime + chase->keyTimes[1] * chase->duration + chase->duration;
    std::vector<gfx::ImageRef> frames;
    std::vector<double> times;
    for (int i = 0; i < 12; ++i) {
        times.push_back(eventAt - 0.15 + 0.15 * i);
        frames.push_back(layers::Renderer::renderImage(*root, kScale, {.mediaTime = times.back()}));
        ASSERT_TRUE(frames.back());
    }
    // Each chased lamp is dark at some moment of the film and lit before the spot reaches it;
    // lamps further right go dark later.
    double previousDark = -1;
    for (const layers::LayerRef& lamp : chased) {
        if (chased.size() > 6 && &lamp == &chased[6]) break;
        double firstDark = -1;
        for (double t = eventAt; t < eventAt + 3.5; t += 0.05)
            if (sample(*lamp, "opacity", t) < 0.05) {
                firstDark = t;
                break;
            }
        ASSERT_GE(firstDark, 0);
        EXPECT_GT(sample(*lamp, "opacity", eventAt - 0.1), 0.99);
        EXPECT_GE(firstDark, previousDark);
        previousDark = firstDark;
    }
    const int w = frames[0]->width(), h = frames[0]->height();
    auto sheet = gfx::BitmapContext::makePixels(2 * w + 6, 6 * (h + 6), 1,
                                                gfx::PixelFormat::RGBA8Premultiplied, gfx::Origin::TopLeft);
    ASSERT_TRUE(sheet);
    sheet->paint(gfx::Color::white());
    for (int i = 0; i < 12; ++i)
        sheet->drawImage(*frames[i], {static_cast<double>((i % 2) * (w + 6)),
                                      static_cast<double>((i / 2) * (h + 6)), static_cast<double>(w),
                                      static_cast<double>(h)});
    ASSERT_TRUE(gfx::writePNG(*sheet->makeImage(),
                              testing_support::shotsDir("decor") / "garland-chase-film.png").ok());
}

}  // namespace
}  // namespace tessaline::testing
