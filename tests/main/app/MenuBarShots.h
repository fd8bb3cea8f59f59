// The menu-bar tests' camera: the top strip of the first screen as the simulated desktop shows
// it, the application run on the manual clock in 50 ms turns, and a sheet of strips one above
// the other written into the build's shots folder.
#pragma once

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/desktop/Compositor.h"
#include "platform/gfx/BitmapContext.h"
#include "platform/gfx/ImageIO.h"
#include "tests/main/app/AppFixture.h"

namespace tessaline::testing {

class MenuBarShotsTest : public AppTest {
  protected:
    // The top `height` points of the first screen at scale 1.
    gfx::ImageRef strip(double height) {
        desktop::Compositor compositor(*desktop_);
        auto screen = compositor.renderScreen(0, base::mediaTime(), 1);
        EXPECT_NE(screen, nullptr);
        if (!screen) return nullptr;
        return gfx::crop(*screen, {0, 0, screen->width(), static_cast<int>(height)});
    }
    // How many pixels of a column range differ between two strips.
    static int changed(const gfx::Image& a, const gfx::Image& b, int x0, int x1) {
        int n = 0;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = std::max(0, x0); x < std::min(a.width(), x1); ++x) {
                const gfx::Color p = a.color(x, y);
                const gfx::Color q = b.color(x, y);
                if (std::fabs(p.r - q.r) + std::fabs(p.g - q.g) + std::fabs(p.b - q.b) > 0.2) ++n;
            }
        }
        return n;
    }
    void run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 0.05) {
            drain();
            advance(0.05);
        }
    }
    // Runs in 50 ms turns until `done` holds, at most `limit` seconds; false when it never did.
    bool runUntil(const std::function<bool()>& done, double limit) {
        for (double t = 0; t < limit; t += 0.05) {
            if (done()) return true;
            run(0.05);
        }
        return done();
    }
    // shots/app/<name>: the strips top to bottom, 6 px apart.
    base::Status writeSheet(const std::vector<gfx::ImageRef>& shots, const std::string& name) {
        double h = 0;
        for (const auto& s : shots) h += s->height() + 6;
        auto sheet = gfx::BitmapContext::makePixels(shots.front()->width(), static_cast<int>(h), 1);
        sheet->setFillColor(gfx::Color::grey(0.2));
        sheet->fillRect(sheet->bounds());
        double y = h;
        for (const auto& s : shots) {
            y -= s->height() + 6;
            sheet->drawImage(*s, {0, y + 6, static_cast<double>(s->width()),
                                  static_cast<double>(s->height())});
        }
        const auto dir = testing_support::buildDir() / "shots" / "app";
        std::filesystem::create_directories(dir);
        return gfx::writePNG(*sheet->makeImage(), dir / name);
    }
};

}  // namespace tessaline::testing
