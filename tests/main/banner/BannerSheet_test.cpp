// The seven styles with the shipped fonts: "Привет, Tessaline!" on bars 24 and 37 points high,
// dark and light, set by the banner layer (size from the bar height, the pixel font's grid and
// block size, meme in capitals with wide word gaps, the ink centred on the bar).
// One sheet per bar is left to look at (shots/banner/styles-dark-24.png ... styles-light-37.png);
// probes check that every style draws on the bar and that no two styles look alike.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "main/banner/BannerLayer.h"
#include "platform/gfx/BitmapContext.h"
#include "platform/gfx/ImageIO.h"
#include "platform/layers/Layer.h"
#include "platform/layers/Renderer.h"
#include "platform/text/TextDrawing.h"
#include "tests/main/banner/BannerFixture.h"
#include "tests/support/TestSupport.h"

namespace tessaline::testing {
namespace {

const std::string kSheetText = "Привет, Tessaline!";
const std::string kShout = "ПРИВЕТ, TESSALINE!";  // meme sets the text in capitals
constexpr double kSheetScale = 2;
constexpr double kSheetBarWidth = 330;
constexpr double kSheetLabelWidth = 80;

struct Bar {
    double height;
    bool light;
};
void PrintTo(const Bar& bar, std::ostream* os) {
    *os << (bar.light ? "light" : "dark") << " bar " << bar.height << " pt";
}

// The banner of one style, laid by the banner layer over the whole bar.
layers::LayerRef bannerArt(BannerStyle style, const Bar& bar) {
    auto banner = std::make_shared<BannerLayer>();
    banner->update(kSheetText, style, BannerLayer::Range{0, kSheetBarWidth}, 0, bar.height,
                   kSheetScale, false, bar.light);
    EXPECT_EQ(banner->shownText(), style == BannerStyle::meme ? kShout : kSheetText)
        << style.id() << ": the whole text fits";
    return banner;
}

gfx::Color sheetBarColour(bool light);

// One bar with its menu-bar colour and the banner in the middle.
layers::LayerRef barCell(BannerStyle style, const Bar& bar, gfx::Point origin) {
    auto cell = std::make_shared<layers::Layer>();
    cell->setFrame({origin, {kSheetBarWidth, bar.height}});
    cell->setMasksToBounds(true);
    cell->setBackgroundColor(sheetBarColour(bar.light));
    cell->addSublayer(bannerArt(style, bar));
    return cell;
}

double rowHeight(double barH) { return barH + 14; }

// Where the bar of a style (row) lies on a sheet, y up.
gfx::Rect cellRect(std::size_t styleRow, double barH, double sheetHeight) {
    const double top = 10 + rowHeight(barH) * static_cast<double>(styleRow);
    return {kSheetLabelWidth, sheetHeight - top - barH, kSheetBarWidth, barH};
}

gfx::Color sheetBarColour(bool light) {
    return light ? gfx::Color::hex(0xE4E2EA) : gfx::Color::hex(0x1E2030);
}

// Every style on one kind of bar, with the style names beside them.
gfx::ImageRef sheet(const Bar& bar, gfx::Size size) {
    const auto& styles = BannerStyle::allCases();
    auto root = std::make_shared<layers::Layer>();
    root->setBounds({{0, 0}, size});
    root->setBackgroundColor(gfx::Color::hex(0x6A6F7A));
    for (std::size_t k = 0; k < styles.size(); ++k)
        root->addSublayer(barCell(styles[k], bar, cellRect(k, bar.height, size.height).origin));
    auto context = gfx::BitmapContext::make(size, kSheetScale);
    if (!context) return nullptr;
    layers::Renderer::render(*root, *context, {.mediaTime = 0, .animations = false});
    const auto label = text::Font::system(12, text::Weight::Semibold);
    for (std::size_t k = 0; k < styles.size(); ++k)
        text::drawText(*context, std::string(styles[k].id()), label,
                       {10, cellRect(k, bar.height, size.height).midY() - 4}, gfx::Color::white());
    return context->makeImage();
}

// The pixels of one bar of a sheet.
std::vector<gfx::PixelRGBA8> cellPixels(const gfx::Image& image, const gfx::Rect& r,
                                        double sheetHeight) {
    std::vector<gfx::PixelRGBA8> out;
    const int x0 = static_cast<int>(r.minX() * kSheetScale);
    const int y0 = static_cast<int>((sheetHeight - r.maxY()) * kSheetScale);
    for (int y = 0; y < static_cast<int>(r.height() * kSheetScale); ++y)
        for (int x = 0; x < static_cast<int>(r.width() * kSheetScale); ++x)
            out.push_back(image.pixel(x0 + x, y0 + y));
    return out;
}

// Mean difference of the colour channels, 0 … 765.
double distance(const std::vector<gfx::PixelRGBA8>& a, const std::vector<gfx::PixelRGBA8>& b) {
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        sum += std::abs(a[i].r - b[i].r) + std::abs(a[i].g - b[i].g) + std::abs(a[i].b - b[i].b);
    return sum / static_cast<double>(a.size());
}

class BannerSheet : public ::testing::TestWithParam<Bar> {};

TEST_P(BannerSheet, EveryStyleIsOnTheBarAndLooksItsOwn) {
    const Bar bar = GetParam();
    const auto& styles = BannerStyle::allCases();
    const gfx::Size size{kSheetLabelWidth + kSheetBarWidth + 12,
                         6 + rowHeight(bar.height) * static_cast<double>(styles.size())};
    const auto image = sheet(bar, size);
    ASSERT_TRUE(image);
    const auto file = std::string("styles-") + (bar.light ? "light-" : "dark-") +
                      std::to_string(static_cast<int>(bar.height)) + ".png";
    ASSERT_TRUE(gfx::writePNG(*image, testing_support::shotsDir("banner") / file).ok());

    std::vector<std::vector<gfx::PixelRGBA8>> cells;
    for (std::size_t k = 0; k < styles.size(); ++k) {
        cells.push_back(cellPixels(*image, cellRect(k, bar.height, size.height), size.height));
        const std::vector<gfx::PixelRGBA8> empty(
            cells.back().size(), gfx::PixelRGBA8::fromColor(sheetBarColour(bar.light)));
        EXPECT_GT(distance(cells.back(), empty), 4) << styles[k].id() << " draws on the bar";
    }
    for (std::size_t i = 0; i < cells.size(); ++i)
        for (std::size_t j = i + 1; j < cells.size(); ++j)
            EXPECT_GT(distance(cells[i], cells[j]), 4)
                << styles[i].id() << " and " << styles[j].id() << " look alike";
}

INSTANTIATE_TEST_SUITE_P(Bars, BannerSheet,
                         ::testing::Values(Bar{24, false}, Bar{37, false}, Bar{24, true},
                                           Bar{37, true}),
                         [](const auto& bar) {
                             return std::string(bar.param.light ? "Light" : "Dark") +
                                    std::to_string(static_cast<int>(bar.param.height));
                         });

}  // namespace
}  // namespace tessaline::testing
