// What the desktop's damage reports after each kind of change: the area that must be redrawn
// is covered, and little else is; nothing is reported while nothing changes. And when the
// picture next changes by itself: at an animation's next frame, or when the clock's minute turns.
#include "platform/desktop/DesktopDamage.h"

#include <cmath>
#include <functional>

#include "platform/desk/Menu.h"
#include "platform/desk/StatusItem.h"
#include "platform/desk/Window.h"
#include "platform/layers/KeyframeAnimation.h"
#include "platform/layers/Layer.h"
#include "tests/platform/desktop/DesktopFixture.h"

namespace {

using desk::Rect;

bool covers(const std::vector<Rect>& damage, const Rect& r) {
    // Every corner region of `r` lies in some damaged rectangle (they may split it).
    const double inset = 0.25;
    for (double x : {r.minX() + inset, r.midX(), r.maxX() - inset}) {
        for (double y : {r.minY() + inset, r.midY(), r.maxY() - inset}) {
            bool in = false;
            for (const auto& d : damage) in = in || d.contains(desk::Point{x, y});
            if (!in) return false;
        }
    }
    return true;
}

bool within(const std::vector<Rect>& damage, const Rect& bound) {
    for (const auto& d : damage) {
        if (!bound.contains(d)) return false;
    }
    return true;
}

class DesktopDamageTest : public DesktopTest {
  protected:
    void SetUp() override {
        DesktopTest::SetUp();
        load("macbook-notch.json");
        fresh();
    }
    // A new window with a box in it, and a damage tracker that has not looked yet.
    void fresh() {
        damage_.reset();
        window_.reset();
        desktop_->dismissMenu();
        while (!desktop_->banners().empty()) desktop_->removeBanner(desktop_->banners().back().id);
        root_ = std::make_shared<layers::Layer>();
        root_->setBounds({0, 0, 300, 200});
        box_ = std::make_shared<layers::Layer>();
        box_->setFrame({40, 50, 30, 20});
        box_->setBackgroundColor(gfx::Color::rgba(0.9, 0.2, 0.2));
        root_->addSublayer(box_);
        window_ = std::make_unique<desk::Window>(Rect{100, 300, 300, 200});
        window_->setRootLayer(root_);
        window_->orderFront();
        damage_ = std::make_unique<desktop::DesktopDamage>(*desktop_);
    }
    void TearDown() override {
        damage_.reset();
        window_.reset();
        DesktopTest::TearDown();
    }
    desktop::DesktopDamage& damage() { return *damage_; }
    // The box in global points.
    Rect boxOnScreen() const { return box_->frame().offsetBy(100, 300); }
    Rect bar() const { return desktop_->menuBarLayout(0).bar; }

    std::shared_ptr<layers::Layer> root_;
    std::shared_ptr<layers::Layer> box_;
    std::unique_ptr<desk::Window> window_;
    std::unique_ptr<desktop::DesktopDamage> damage_;
};

TEST_F(DesktopDamageTest, EachChangeDamagesWhatItChangedAndLittleElse) {
    struct Case {
        const char* change;
        std::function<void()> make;
        std::function<Rect()> mustCover;  // empty: nothing may be damaged
        std::function<Rect()> mustStayIn;
    };
    const Rect screen{0, 0, 1512, 982};
    const Rect oldFrame{100, 300, 300, 200};
    const Rect newFrame{500, 250, 300, 200};
    std::shared_ptr<desk::StatusItem> item;
    const Case cases[] = {
        {"nothing changing damages nothing", [&] {}, nullptr, nullptr},
        {"a layer changing colour damages the layer only",
         [&] { box_->setBackgroundColor(gfx::Color::rgba(0.1, 0.8, 0.2)); },
         [&] { return boxOnScreen(); }, [&] { return boxOnScreen().insetBy(-2, -2); }},
        {"a sublayer changing places with its sibling damages both",
         [&] {
             auto other = std::make_shared<layers::Layer>();
             other->setFrame({50, 55, 30, 20});
             other->setBackgroundColor(gfx::Color::rgba(0.2, 0.2, 0.9));
             root_->addSublayer(other);
             damage().collect(base::mediaTime());
             root_->insertSublayerAbove(box_, other.get());
         },
         [&] { return boxOnScreen(); },
         [&] {
             return boxOnScreen().unionWith({150, 355, 30, 20}).insetBy(-2, -2);
         }},
        {"a window moving damages where it was and where it is",
         [&] { window_->setFrame(newFrame); }, [&] { return oldFrame; },
         [&] { return oldFrame.unionWith(newFrame); }},
        {"a window moving also shows where it is now", [&] { window_->setFrame(newFrame); },
         [&] { return newFrame; }, [&] { return oldFrame.unionWith(newFrame); }},
        {"a window ordered out damages its frame", [&] { window_->orderOut(); },
         [&] { return oldFrame; }, [&] { return oldFrame; }},
        {"a window fading damages its frame", [&] { window_->setAlphaValue(0.5); },
         [&] { return oldFrame; }, [&] { return oldFrame; }},
        {"another front application damages the menu bar only",
         [&] { desktop_->setFrontApplication("com.apple.dt.Xcode"); }, [&] { return bar(); },
         [&] { return bar().insetBy(-2, -2); }},
        {"a status item of ours changing its image damages the menu bar only",
         [&] {
             item = desk::StatusBar::system().statusItem(desk::kVariableStatusItemLength);
             item->button()->setImage(gfx::Image::filled(36, 36, gfx::Color::black()), {18, 18},
                                      true);
             damage().collect(base::mediaTime());
             item->button()->setImage(gfx::Image::filled(36, 36, gfx::Color::white()), {18, 18},
                                      true);
         },
         [&] { return desktop_->menuBarLayout(0).statusItems.back().frame; },
         [&] { return bar().insetBy(-2, -2); }},
        {"the battery running down damages the menu bar only",
         [&] {
             auto power = desktop_->power();
             power.capacity = 20;
             desktop_->setPower(power);
         },
         [&] { return bar(); }, [&] { return bar().insetBy(-2, -2); }},
        {"a banner appearing damages its frame and shadow",
         [&] { desktop_->showBanner("Messages", "Anna", "Lunch at one?"); },
         [&] { return desktop_->bannerFrame(desktop_->banners().back()); },
         [&] { return desktop_->bannerFrame(desktop_->banners().back()).insetBy(-40, -40); }},
        {"a menu popping up damages its frame and shadow",
         [&] {
             auto menu = std::make_shared<desk::Menu>();
             menu->addItem({.title = "Quit", .keyEquivalent = "q"});
             desk::popUpMenu(menu, {600, 700});
         },
         [&] { return desktop_->openMenuFrame(); },
         [&] { return desktop_->openMenuFrame().insetBy(-40, -40); }},
        {"a new wallpaper damages the whole screen",
         [&] { desktop_->setWallpaper(0, {.name = "Sky", .style = "gradient"}); },
         [&] { return screen; }, [&] { return screen; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        fresh();
        auto& damage = this->damage();
        auto first = damage.collect(base::mediaTime());
        ASSERT_EQ(first.size(), 1u);
        EXPECT_EQ(first[0], screen);  // the first look sees everything
        c.make();
        auto areas = damage.collect(base::mediaTime());
        if (!c.mustCover) {
            EXPECT_TRUE(areas.empty());
        } else {
            EXPECT_TRUE(covers(areas, c.mustCover()));
            EXPECT_TRUE(within(areas, c.mustStayIn()));
        }
        EXPECT_TRUE(damage.collect(base::mediaTime()).empty()) << "a second look sees no change";
        item.reset();
    }
}

TEST_F(DesktopDamageTest, AnAnimationDamagesOnlyWhereItMovesAndTheClockItsMinute) {
    auto& damage = this->damage();
    const double t0 = base::mediaTime();
    damage.collect(t0);

    layers::KeyframeAnimation slide("position.x");
    slide.values = {55.0, 155.0};
    slide.duration = 2;
    slide.beginTime = box_->convertTime(t0, nullptr, box_.get()) + 1;  // starts a second later
    box_->add(slide, "slide");
    damage.collect(t0);  // adding an animation is a change of the layer
    EXPECT_TRUE(damage.collect(t0 + 0.5).empty()) << "not started yet";
    EXPECT_NEAR(damage.nextChange(t0 + 0.5).time, t0 + 1, 1e-9);

    const auto moving = damage.collect(t0 + 1.5);  // a quarter of the way: 25 points on
    EXPECT_TRUE(covers(moving, boxOnScreen().offsetBy(25, 0)));
    EXPECT_TRUE(within(moving, {100, 300, 300, 200}));
    EXPECT_NEAR(damage.nextChange(t0 + 1.5).time, t0 + 1.5, 1e-9);

    // Once it has ended (removed on completion), only the clock is left: it shows minutes, so the
    // next change is when the wall clock's minute turns, and that damages the menu bar.
    advance(3);
    damage.collect(base::mediaTime());
    const double now = base::mediaTime();
    const double toMinute = 60 - std::fmod(base::wallTime(), 60.0);
    EXPECT_NEAR(damage.nextChange(now).time, now + toMinute, 0.01);
    EXPECT_TRUE(damage.collect(now).empty());
    advance(toMinute + 0.01);
    const auto clock = damage.collect(base::mediaTime());
    EXPECT_TRUE(covers(clock, desktop_->menuBarLayout(0).clock));
    EXPECT_TRUE(within(clock, bar().insetBy(-2, -2)));
}

// A window's own damage is told per look, so that a picture of the window kept since some look
// can be brought up to date; when that is no longer known (moved since, or too long ago) it says
// so instead of telling part of it.
TEST_F(DesktopDamageTest, AWindowsOwnDamageIsToldSinceALookWhileItIsKnown) {
    auto& damage = this->damage();
    damage.collect(base::mediaTime());
    const std::uint64_t start = damage.looks();
    EXPECT_TRUE(damage.windowDamageSince(*window_, start).value().empty()) << "nothing yet";

    box_->setFrame({60, 50, 30, 20});
    damage.collect(base::mediaTime());
    const auto moved = damage.windowDamageSince(*window_, start);
    ASSERT_TRUE(moved);
    EXPECT_TRUE(covers(*moved, {40, 50, 50, 20})) << "where the box was and is, in the window";
    EXPECT_TRUE(damage.windowDamageSince(*window_, damage.looks()).value().empty());
    EXPECT_FALSE(damage.windowDamageSince(*window_, damage.looks() + 1)) << "a look not yet made";

    for (int i = 0; i < 9; ++i) {
        box_->setFrame({70.0 + i, 50, 30, 20});
        damage.collect(base::mediaTime());
    }
    EXPECT_FALSE(damage.windowDamageSince(*window_, start)) << "too many looks ago";
    EXPECT_TRUE(damage.windowDamageSince(*window_, damage.looks() - 3)) << "a few looks ago";

    const std::uint64_t beforeMove = damage.looks();
    window_->setFrame({120, 300, 300, 200});
    damage.collect(base::mediaTime());
    EXPECT_FALSE(damage.windowDamageSince(*window_, beforeMove)) << "the window moved whole";
    EXPECT_TRUE(damage.windowDamageSince(*window_, damage.looks()));
    desk::Window other(Rect{0, 0, 10, 10});
    EXPECT_FALSE(damage.windowDamageSince(other, beforeMove)) << "a window never looked at";
}

}  // namespace
