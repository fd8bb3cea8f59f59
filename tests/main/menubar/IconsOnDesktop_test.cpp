// Icon hiding as the user sees it on the simulated menu bar, on macOS 14 (the stretched
// separator) and macOS 27 (the system's restriction with its « chevron): the icons hidden, then
// revealed by a click on our chevron, then hidden again 12 s later. The sheet
// shots/menubar/icons-hidden-revealed.png shows the right part of the menu bar in those three
// moments, macOS 14 in the first three rows and macOS 27 in the last three.
#include <gtest/gtest.h>

#include "platform/desk/Window.h"
#include "platform/desktop/Compositor.h"
#include "platform/gfx/ImageIO.h"
#include "tests/main/menubar/MenubarFixture.h"

namespace tessaline::testing {
namespace {

constexpr int kScale = 1;

class IconsOnDesktopTest : public MenubarTest {
  protected:
    struct Moment {
        gfx::ImageRef shot;
        std::vector<std::string> shown;
    };
    Moment moment() {
        return {desktop::Compositor(*desktop_).renderScreen(0, base::mediaTime(), kScale),
                shownItems()};
    }
    static bool has(const Moment& m, const std::string& name) {
        return std::find(m.shown.begin(), m.shown.end(), name) != m.shown.end();
    }
    // Hidden, revealed by a click on the chevron, hidden again 12 s later.
    std::vector<Moment> film(int major) {
        loadAt(major);
        addMainItem();
        makeHider().setEnabled(true);
        advance(1);
        std::vector<Moment> out{moment()};
        const desk::Rect f = hider->chevron()->window()->frame();
        desktop_->click({f.midX(), f.midY()});
        advance(1);
        out.push_back(moment());
        advance(11.5);
        out.push_back(moment());
        return out;
    }
    // Whether the picture differs between two moments around the centre of a status slot.
    static bool inkDiffers(const Moment& a, const Moment& b, const desk::Rect& slot,
                           double screenTop, int scale) {
        const int cx = static_cast<int>(slot.midX() * scale);
        const int cy = static_cast<int>((screenTop - slot.midY()) * scale);
        int differing = 0;
        for (int dx = -6; dx <= 6; ++dx) {
            for (int dy = -6; dy <= 6; ++dy) {
                const auto p = a.shot->pixel(cx + dx, cy + dy), q = b.shot->pixel(cx + dx, cy + dy);
                if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60) {
                    ++differing;
                }
            }
        }
        return differing > 4;
    }
    // `mark` is on the bar only while the icons are shown (macOS 14: our separator), or only
    // while they are hidden (macOS 27: the system's chevron).
    void check(const std::vector<Moment>& m, const char* mark, bool markWhileHidden) {
        ASSERT_EQ(m.size(), 3u);
        for (const char* other : {"Dropbox", "1Password"}) {
            EXPECT_FALSE(has(m[0], other)) << other;
            EXPECT_TRUE(has(m[1], other)) << other;
            EXPECT_FALSE(has(m[2], other)) << other;
        }
        EXPECT_EQ(has(m[0], mark), markWhileHidden);
        EXPECT_EQ(has(m[1], mark), !markWhileHidden);
        EXPECT_EQ(has(m[2], mark), markWhileHidden);
        EXPECT_EQ(m[0].shown, m[2].shown);
        // The pixels: Dropbox's glyph is drawn where it stands while revealed, and gone after.
        const desk::Screen screen = desk::screens().front();
        hider->reveal();
        advance(1);
        int probed = 0;
        for (const auto& slot : desktop_->menuBarLayout(0).statusItems) {
            if (slot.name != "Dropbox") continue;
            EXPECT_TRUE(inkDiffers(m[0], m[1], slot.frame, screen.frame.maxY(), kScale));
            EXPECT_TRUE(inkDiffers(m[2], m[1], slot.frame, screen.frame.maxY(), kScale));
            ++probed;
        }
        EXPECT_EQ(probed, 1);
    }
};

TEST_F(IconsOnDesktopTest, IconsHideRevealOnAClickAndHideAgainOnMacOS14And27) {
    const auto before27 = film(14);
    {
        SCOPED_TRACE("macOS 14");
        check(before27, "tessaline.separator", false);
    }
    hider.reset();
    manager.reset();
    desk::StatusBar::system().removeStatusItem(main);
    main.reset();
    const auto from27 = film(27);
    {
        SCOPED_TRACE("macOS 27");
        check(from27, "Overflow", true);
    }

    // The sheet: the right 640 pt of the menu bar, six moments one under the other.
    const int width = 640 * kScale, barH = 24 * kScale, gap = 4;
    auto sheet = gfx::BitmapContext::makePixels(width, 6 * (barH + gap), 1,
                                                gfx::PixelFormat::RGBA8Premultiplied,
                                                gfx::Origin::TopLeft);
    ASSERT_NE(sheet, nullptr);
    sheet->paint(gfx::Color::grey(0.5));
    int row = 0;
    for (const auto* film : {&before27, &from27}) {
        for (const auto& m : *film) {
            const double x = -static_cast<double>(m.shot->width() - width);
            sheet->drawImage(*m.shot, {x, static_cast<double>(row * (barH + gap)),
                                       static_cast<double>(m.shot->width()),
                                       static_cast<double>(m.shot->height())});
            ++row;
        }
    }
    const auto written = gfx::writePNG(*sheet->makeImage(), testing_support::shotsDir("menubar") /
                                                                "icons-hidden-revealed.png");
    EXPECT_TRUE(written.ok());
}

}  // namespace
}  // namespace tessaline::testing
