// Pictures of an open dropdown menu over a card of settings rows, in both looks: the panel's
// fill is the opaque panel colour at 0.97 over what lies below, and the row under the pointer
// is not highlighted (the GPU counts as weak). Both looks side by side go to shots/kit/menu.png.
#include <gtest/gtest.h>

#include "main/kit/UI2.h"
#include "main/kit/UI2Accent.h"
#include "main/kit/UI2Colors.h"
#include "platform/gfx/ImageIO.h"
#include "tests/main/kit/KitMenuSample.h"

namespace {

using namespace tessaline;

// `over` with `colour` at `alpha` on top (both opaque).
gfx::Color blended(const gfx::Color& colour, double alpha, const gfx::Color& over) {
    return gfx::Color::rgba(colour.r * alpha + over.r * (1 - alpha),
                            colour.g * alpha + over.g * (1 - alpha),
                            colour.b * alpha + over.b * (1 - alpha));
}

void expectNear(const gfx::Color& got, const gfx::Color& want, const std::string& what) {
    const double tolerance = 2.5 / 255;
    EXPECT_NEAR(got.r, want.r, tolerance) << what;
    EXPECT_NEAR(got.g, want.g, tolerance) << what;
    EXPECT_NEAR(got.b, want.b, tolerance) << what;
}

class UI2MenuPictureTest : public KitMenuTest {
  protected:
    static gfx::Color at(const gfx::ImageRef& image, views::Point p) {
        return image->color(static_cast<int>(p.x * 2), static_cast<int>(p.y * 2));
    }
};

TEST_F(UI2MenuPictureTest, ThePanelIsTheSolidColourOverThePageAndNoRowLightsUnderThePointer) {
    for (const bool dark : {true, false}) {
        const std::string look = dark ? "dark" : "light";
        const UI2Colors colors(dark ? views::ColorScheme::Dark : views::ColorScheme::Light);
        kit_menu_sample::MenuSample sample = kit_menu_sample::makeMenuSample(dark, false);
        views::Host& host = *sample.host;
        const gfx::ImageRef closed = host.render(2);
        sample.menu->toggle(kit_menu_sample::kDropdownID, kit_menu_sample::items());
        host.update();
        const std::optional<views::Rect> panel = host.frameOf("ui2.menu.panel");
        ASSERT_TRUE(panel) << look;

        // The left padding, halfway down: the panel's fill alone.
        const views::Point padding{panel->minX() + 3, panel->midY()};
        expectNear(at(host.render(2), padding), blended(colors.solid(), 0.97, at(closed, padding)),
                   look + ": the panel's fill");

        const views::AxElement tree = host.accessibility();
        const views::AxElement* row = tree.find("Закат");
        ASSERT_NE(row, nullptr) << tree.dump();
        host.mouseMoved(row->frame.center());
        host.update();
        const views::Point lead{row->frame.minX() + 4, row->frame.midY()};  // before the title
        const gfx::Color hovered = at(host.render(2), lead);
        expectNear(hovered, blended(colors.solid(), 0.97, at(closed, lead)),
                   look + ": no highlight");
        const gfx::Color accent = ui2Accent(views::Environment{}).color1();
        EXPECT_GT(std::abs(hovered.r - accent.r) + std::abs(hovered.g - accent.g) +
                      std::abs(hovered.b - accent.b),
                  0.3)
            << look;
    }
}

TEST_F(UI2MenuPictureTest, BothLooksSideBySide) {
    const int w = static_cast<int>(kit_menu_sample::kWidth * 2);
    const int h = static_cast<int>(kit_menu_sample::kHeight * 2);
    auto page = gfx::BitmapContext::makePixels(
        2 * w + 60, h + 40, 1, gfx::PixelFormat::RGBA8Premultiplied, gfx::Origin::TopLeft);
    ASSERT_TRUE(page);
    page->paint(gfx::Color::rgba(0.35, 0.4, 0.45));
    for (int col = 0; col < 2; ++col) {
        const gfx::ImageRef picture = kit_menu_sample::openMenuSample(col == 0);
        ASSERT_TRUE(picture);
        page->drawImage(*picture, {20 + col * (w + 20.0), 20, double(w), double(h)});
    }
    const auto file = testing_support::shotsDir("kit") / "menu.png";
    EXPECT_TRUE(gfx::writePNG(*page->makeImage(), file).ok()) << file;
}

}  // namespace
