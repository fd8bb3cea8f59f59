// The wallpaper monitor, switched on in tests (the application wires it but leaves it off):
// when it reads, what it delivers, and that a change of wallpaper brings a new palette.
#include <gtest/gtest.h>

#include "main/sensing/WallpaperMonitor.h"
#include "main/sensing/WallpaperStore.h"
#include "platform/base/RunLoop.h"
#include "tests/main/sensing/SensingFixture.h"

namespace tessaline::testing {
namespace {

struct Delivery {
    std::optional<std::vector<RGB>> colors;
    gfx::ImageRef image;
    std::optional<std::string> name;
    bool exact = false;
};

class WallpaperMonitorTest : public SensingTest {
  protected:
    void TearDown() override {
        monitor.reset();
        SensingTest::TearDown();
    }
    void makeMonitor() {
        monitor = std::make_unique<WallpaperMonitor>();
        monitor->onUpdate = [this](auto colors, auto image, auto name, bool exact) {
            deliveries.push_back({std::move(colors), std::move(image), std::move(name), exact});
        };
    }
    std::unique_ptr<WallpaperMonitor> monitor;
    std::vector<Delivery> deliveries;
};

// How far a colour lies from the nearest of a few others.
double nearest(const RGB& c, std::initializer_list<std::uint32_t> hexes) {
    double best = 9;
    for (auto h : hexes) {
        RGB o = RGB::fromHex(h);
        best = std::min(best, std::abs(c.r - o.r) + std::abs(c.g - o.g) + std::abs(c.b - o.b));
    }
    return best;
}

TEST_F(WallpaperMonitorTest, PaletteFromTheScenarioPictureAndANewOneAfterTheWallpaperChanges) {
    load("two-screens.json");
    makeMonitor();
    monitor->setActive(true);
    base::RunLoop::main().drain();
    ASSERT_EQ(deliveries.size(), 1u);
    const Delivery first = deliveries[0];  // a copy: more deliveries follow
    ASSERT_TRUE(first.colors);
    EXPECT_EQ(first.colors->size(), 3u);
    EXPECT_EQ(first.name, "Dunes");
    EXPECT_TRUE(first.exact);
    ASSERT_TRUE(first.image);
    // Dunes: a blue sky over sand; its strongest colours come from those.
    for (const RGB& c : *first.colors) EXPECT_LT(nearest(c, {0x3a6fb0, 0xf0b27a}), 1.2);

    startTimeline();
    advance(4 + WallpaperMonitor::kRecheckEvery);  // the change, then the next periodic check
    ASSERT_EQ(deliveries.size(), 2u);
    const Delivery& second = deliveries[1];
    EXPECT_EQ(second.name, "Ember");
    ASSERT_TRUE(second.colors);
    EXPECT_EQ(second.colors->size(), 3u);
    EXPECT_NE(*second.colors, *first.colors);
    for (const RGB& c : *second.colors) EXPECT_LT(nearest(c, {0xe8582a, 0x2a0f3c}), 0.9);
    EXPECT_TRUE(logged("wallpaper: com.apple.wallpaper.choice.image: Ember.png -> 3 colors"));
}

TEST_F(WallpaperMonitorTest, ReadsOnlyWhenTheKeyChangesAndAlwaysWhenSwitchedOn) {
    auto& d = load("macbook-notch.json");
    makeMonitor();
    monitor->setActive(true);
    monitor->setActive(true);  // one set of observers and one timer
    advance(25);
    EXPECT_EQ(deliveries.size(), 1u);
    d.spaceChanged();  // the same picture on the other space
    base::RunLoop::main().drain();
    EXPECT_EQ(deliveries.size(), 1u);
    d.setDarkAppearance(true);
    advance(10);
    EXPECT_EQ(deliveries.size(), 2u);
    monitor->setActive(false);
    monitor->setActive(false);
    advance(30);
    EXPECT_EQ(deliveries.size(), 2u);
    monitor->setActive(true);  // reads again although nothing changed
    base::RunLoop::main().drain();
    EXPECT_EQ(deliveries.size(), 3u);
}

TEST_F(WallpaperMonitorTest, NothingFoundDeliversNothingAndSaysSo) {
    load("macbook-notch.json");
    // A truncated store and no desktop picture to fall back on.
    auto index = WallpaperStore::indexURL();
    std::filesystem::resize_file(index, std::filesystem::file_size(index) / 3);
    std::filesystem::remove_all(desk::homeDirectory() / "Pictures");
    makeMonitor();
    monitor->setActive(true);
    base::RunLoop::main().drain();
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_FALSE(deliveries[0].colors);
    EXPECT_FALSE(deliveries[0].image);
    EXPECT_FALSE(deliveries[0].name);
    EXPECT_FALSE(deliveries[0].exact);
    EXPECT_TRUE(logged("wallpaper: store not readable"));
    EXPECT_TRUE(logged("wallpaper: nothing found -> could not read"));
}

TEST_F(WallpaperMonitorTest, AReadingStartedBeforeSwitchingOffStillArrives) {
    load("macbook-notch.json");
    makeMonitor();
    monitor->setActive(true);
    monitor->setActive(false);
    base::RunLoop::main().drain();
    EXPECT_EQ(deliveries.size(), 1u);
}

}  // namespace
}  // namespace tessaline::testing
