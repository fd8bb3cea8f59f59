// The developer control file steering the running application on the simulated desktop (an
// external display without a notch): with a developer directory set, a control file written
// into it changes the theme, the frame-rate override and the decoration within a second, a
// second file gives the screen a simulated 200-point notch that the measured menu bar then
// holds (the garland is hung anew for it), and a third posts three test notifications whose banners Notification Center shows.
// Sheet: shots/app/dev-control-on-desktop.png, the menu bar and hang room before, after the
// first file and after the notch, then the top right corner with the three banners.
#include <chrono>
#include <cmath>
#include <fstream>

#include "main/dev/DevControl.h"
#include "main/infra/Log.h"
#include "main/model/BarModel.h"
#include "main/sensing/DevSim.h"
#include "platform/base/Bundle.h"
#include "platform/desktop/Compositor.h"
#include "platform/gfx/BitmapContext.h"
#include "platform/gfx/ImageIO.h"
#include "tests/main/app/AppFixture.h"

namespace tessaline::testing {
namespace {

class DevControlOnDesktopTest : public AppTest {
  protected:
    gfx::ImageRef screen() {
        desktop::Compositor compositor(*desktop_);
        auto image = compositor.renderScreen(0, base::mediaTime(), 1);
        EXPECT_NE(image, nullptr);
        return image;
    }
    gfx::ImageRef top(int height) {
        auto image = screen();
        return image ? gfx::crop(*image, {0, 0, image->width(), height}) : nullptr;
    }
    // Pixels of two equal pictures within the box that differ clearly.
    static int changed(const gfx::Image& a, const gfx::Image& b, int x0, int x1, int y0, int y1) {
        int n = 0;
        for (int y = y0; y < std::min(y1, a.height()); ++y)
            for (int x = x0; x < std::min(x1, a.width()); ++x) {
                const gfx::Color p = a.color(x, y);
                const gfx::Color q = b.color(x, y);
                if (std::fabs(p.r - q.r) + std::fabs(p.g - q.g) + std::fabs(p.b - q.b) > 0.2) ++n;
            }
        return n;
    }
    void run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 0.05) {
            drain();
            advance(0.05);
        }
    }
    // control.json, dated now on the manual wall clock.
    void writeControl(const std::string& text) {
        const auto file = dev_ / "control.json";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        const auto since = std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::duration<double>(base::wallTime()));
        std::filesystem::last_write_time(
            file, std::chrono::file_clock::from_sys(std::chrono::system_clock::time_point(since)));
    }
    base::Status writeSheet(const std::vector<gfx::ImageRef>& shots) {
        int w = 0;
        int h = 0;
        for (const auto& s : shots) {
            w = std::max(w, s->width());
            h += s->height() + 6;
        }
        auto sheet = gfx::BitmapContext::makePixels(w, h, 1, gfx::PixelFormat::RGBA8Premultiplied,
                                                    gfx::Origin::TopLeft);
        if (!sheet) return base::fail("no sheet");
        sheet->paint(gfx::Color::grey(0.2));
        double y = 0;
        for (const auto& s : shots) {
            sheet->drawImage(*s, {0, y, static_cast<double>(s->width()),
                                  static_cast<double>(s->height())});
            y += s->height() + 6;
        }
        const auto dir = testing_support::shotsDir("app");
        std::filesystem::create_directories(dir);
        return gfx::writePNG(*sheet->makeImage(), dir / "dev-control-on-desktop.png");
    }
    std::filesystem::path dev_;
};

TEST_F(DevControlOnDesktopTest, AControlFileChangesTheRunningApplicationWithinASecond) {
    usePetAtlases();  // the build's resources, with the decoration packs
    dev_ = home() / "dev";
    std::filesystem::create_directories(dev_);
    base::Bundle::main().info.set("QVDebugLogDir", dev_.string());
    Log::reloadForTesting();
    load("external-24.json");
    AppDelegate& app = makeDelegate();
    finishLaunching();
    ASSERT_TRUE(app.devControl()->started());
    BarModel& model = *app.model();
    run(1.5);
    const int rows = 24 + 40;  // the menu bar and the decoration's hang room
    auto before = top(rows);

    writeControl(R"({"preset": "pxsunset", "fps": 10, "decor": "garland", "decorHugNotch": true})");
    run(1.0);
    EXPECT_EQ(model.presetID(), "pxsunset");
    EXPECT_EQ(model.fpsOverride(), 10);
    EXPECT_EQ(model.frameRate(), 10);
    run(1.0);  // the garland's lamps come on
    auto themed = top(rows);
    EXPECT_GT(changed(*before, *themed, 0, 1920, 0, 24), 1920 * 24 / 2) << "the bar's theme";
    EXPECT_GT(changed(*before, *themed, 0, 1920, 24, rows), 500) << "the garland hangs";

    writeControl(R"({"simNotch": 200})");
    run(1.0);
    EXPECT_EQ(DevSim::notchWidth(), 200);
    run(2.5);  // the zones are measured again and the garland is hung anew
    auto notched = top(rows);
    const auto& notch = app.overlays().at(0)->geometry().notch;
    ASSERT_TRUE(notch) << "the menu bar is measured with the simulated notch";
    EXPECT_EQ(notch->lower, 860);
    EXPECT_EQ(notch->upper, 1060);
    auto middle = [](const gfx::ImageRef& strip) { return gfx::crop(*strip, {660, 0, 600, 64}); };
    auto middleBefore = middle(themed);
    auto middleAfter = middle(notched);

    writeControl(R"({"testNotify": 3, "testNotifyGap": 0.3})");
    run(1.0);
    ASSERT_EQ(desktop_->banners().size(), 3u);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(desktop_->banners()[static_cast<std::size_t>(i - 1)].body,
                  "Проверка " + std::to_string(i) + " из 3");
        EXPECT_EQ(countLogged("test notification " + std::to_string(i) + "/3 posted"), 1);
    }
    auto full = screen();
    ASSERT_NE(full, nullptr);
    auto corner = gfx::crop(*full, {1920 - 420, 0, 420, 320});
    EXPECT_GT(changed(*gfx::crop(*before, {1920 - 420, 0, 420, rows}),
                      *gfx::crop(*full, {1920 - 420, 0, 420, rows}), 0, 420, 24, rows),
              100)
        << "the first banner stands below the menu bar";
    const auto written = writeSheet({before, themed, notched, middleBefore, middleAfter, corner});
    EXPECT_TRUE(written.ok()) << written.error();
}

TEST_F(DevControlOnDesktopTest, OnARealDesktopTestNotificationsGoToItsNotificationService) {
    dev_ = home() / "dev";
    std::filesystem::create_directories(dev_);
    base::Bundle::main().info.set("QVDebugLogDir", dev_.string());
    Log::reloadForTesting();
    load("external-24.json");
    // What the executable installs when the desktop is shown on a machine with a notification
    // service: here a recorder in its place.
    std::vector<std::pair<std::string, std::string>> posted;
    desktop_->setSystemNotifications(
        [&posted](const std::string& title, const std::string& message) {
            posted.emplace_back(title, message);
            return true;
        });
    AppDelegate& app = makeDelegate();
    finishLaunching();
    ASSERT_TRUE(app.devControl()->started());
    run(1.5);
    writeControl(R"({"testNotify": 2, "testNotifyGap": 0.3, "testNotification": true})");
    run(1.5);
    EXPECT_EQ(posted, (std::vector<std::pair<std::string, std::string>>{
                          {"Tessaline", "Проверка 1 из 2"},
                          {"Tessaline", "Проверка волны Tessaline"},
                          {"Tessaline", "Проверка 2 из 2"}}));
    EXPECT_TRUE(desktop_->banners().empty()) << "nothing shows on the simulated Mac";
    EXPECT_EQ(countLogged("test notification 2/2 posted"), 1);
    desktop_->setSystemNotifications(nullptr);
}

// A control file asking for a panel snapshot, a shot of the application window and a
// decoration film: the running application writes the three pictures into the developer
// directory. Copies: shots/app/dev-captures-{panel,window,film}.png.
TEST_F(DevControlOnDesktopTest, AControlFileAsksForThreeCapturesAndGetsThreePictures) {
    usePetAtlases();
    dev_ = home() / "dev";
    std::filesystem::create_directories(dev_);
    base::Bundle::main().info.set("QVDebugLogDir", dev_.string());
    Log::reloadForTesting();
    load("external-24.json");
    AppDelegate& app = makeDelegate();
    finishLaunching();
    ASSERT_TRUE(app.devControl()->started());
    run(1.5);
    writeControl(R"({"panelShot": "e2e/panel.png", "appWindowShot": "e2e/window.png",
                     "appWindowPage": "edit", "decorFilm": "garland", "decorFilmN": 4,
                     "decorFilmFile": "e2e/garland.png"})");
    run(1.0);
    EXPECT_EQ(countLogged("decor film garland: 4 frames every 0.5 s → garland.png"), 1);
    run(2.5);  // the panel's 2.1 s and the window's 1.6 s
    EXPECT_EQ(countLogged("app window shot -> e2e/window.png"), 1);
    const auto dir = testing_support::shotsDir("app");
    std::filesystem::create_directories(dir);
    const std::pair<const char*, const char*> pictures[] = {
        {"e2e/panel.png", "dev-captures-panel.png"},
        {"e2e/window.png", "dev-captures-window.png"},
        {"e2e/garland.png", "dev-captures-film.png"}};
    for (const auto& [name, copy] : pictures) {
        const auto image = gfx::readPNG(dev_ / name);
        ASSERT_TRUE(image.ok()) << name << ": " << image.error();
        EXPECT_GT((*image)->width(), 500) << name;
        std::filesystem::copy_file(dev_ / name, dir / copy,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    EXPECT_EQ((*gfx::readPNG(dev_ / "e2e/garland.png"))->height(), 4 * 138);
    bool panelLogged = false;
    for (const std::string& line : logLines())
        panelLogged |= line.starts_with("panel shot e2e/panel.png: bar welcome=0 364x");
    EXPECT_TRUE(panelLogged);
}

}  // namespace
}  // namespace tessaline::testing
