// The live-preview registry: one hovered key at a time and exactly the posts of the keys whose
// state changed, a popover closing ends a hover, registrations by view identity, the previews
// on screen in reading order, the probe's lines, and the fade, zoom and frame-rate helpers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "main/kit/UI2Live.h"
#include "main/kit/UI2StripView.h"
#include "platform/desk/Popover.h"
#include "platform/layers/SpringAnimation.h"
#include "platform/views/Host.h"
#include "platform/views/Primitives.h"
#include "tests/main/kit/KitStillsFixture.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace tessaline;

// Puts strips on screen through real hosts and records the posts of UI2Live::changed. The registry
// is static, so it is reset before and after each test.
class UI2LiveTest : public testing_support::ManualTimeTest {
  protected:
    void SetUp() override {
        ManualTimeTest::SetUp();
        UI2Live::resetForTesting();
    }
    void TearDown() override {
        // The hosts go first, so their strips leave while this test's registry and clock are still
        // in place.
        hosts_.clear();
        UI2Live::resetForTesting();
        ManualTimeTest::TearDown();
    }
    // A strip of the gradient only, registered under `key`, at (x, y) from the top-left.
    views::View strip(const std::string& key, double x, double y) {
        // The strip borrows the fixture's cache by pointer, so a host must not outlive cache_.
        return views::View(UI2StripView{.animate = false, .hoverKey = key, .cache = &cache_})
            .frame(60, 20)
            .padding(views::EdgeInsets{.top = y, .leading = x});
    }
    // Children are aligned to the top left, which makes a strip's padding its position. The
    // unique_ptr keeps returned references valid when a test adds another host.
    views::Host& host(std::vector<views::View> children, views::Size size = {300, 200}) {
        hosts_.push_back(std::make_unique<views::Host>(
            views::ZStack(std::move(children), views::Alignment::topLeading())
                .frame(size.width, size.height, views::Alignment::topLeading())));
        hosts_.back()->setSize(size);
        hosts_.back()->update();
        return *hosts_.back();
    }

    kit_testing::HeardPosts heard{UI2Live::changed};
    std::vector<std::string>& posts = heard.objects;
    kit_testing::RecordedStills stills_;
    // Members are destroyed in reverse order: hosts_ below goes before this cache, and the cache
    // before the stills it draws from.
    UI2StripCache cache_{stills_.source()};

  private:
    std::vector<std::unique_ptr<views::Host>> hosts_;
};

TEST_F(UI2LiveTest, TheHoverMovesAndEveryChangeReachesExactlyTheKeysThatChanged) {
    struct Step {
        const char* what;
        std::string key;
        bool on;
        std::vector<std::string> posted;
        std::optional<std::string> current;
    };
    const Step steps[] = {
        {"hovering A posts A", "tile:a", true, {"tile:a"}, "tile:a"},
        {"hovering A again posts nothing", "tile:a", true, {}, "tile:a"},
        {"moving to B posts A, then B", "tile:b", true, {"tile:a", "tile:b"}, "tile:b"},
        {"a late leave of A posts nothing", "tile:a", false, {}, "tile:b"},
        {"leaving B posts B", "tile:b", false, {"tile:b"}, std::nullopt},
        {"leaving with nothing hovered posts nothing", "tile:b", false, {}, std::nullopt},
    };
    // The steps share one registry and each starts from the hover the step before it left, so they
    // cannot be reordered.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        posts.clear();
        UI2Live::hover(s.key, s.on);
        EXPECT_EQ(posts, s.posted);
        EXPECT_EQ(UI2Live::current(), s.current);
    }
}

TEST_F(UI2LiveTest, ClosingAnyPopoverEndsTheHoverWhoseLeaveNeverCame) {
    UI2Live::hover("pet:cat", true);
    // Drops the post of the hover itself, leaving what the closing causes.
    posts.clear();
    base::NotificationCenter::shared().post(desk::kPopoverDidClose);
    EXPECT_EQ(UI2Live::current(), std::nullopt);
    EXPECT_EQ(posts, std::vector<std::string>{"pet:cat"});
    base::NotificationCenter::shared().post(desk::kPopoverDidClose);
    EXPECT_EQ(posts.size(), 1u) << "nothing hovered, nothing posted";
}

TEST_F(UI2LiveTest, UnregisteringWithAnotherViewLeavesTheEntry) {
    auto first = std::make_shared<views::LayerView>();
    auto other = std::make_shared<views::LayerView>();
    UI2Live::registerView("tile:a", first);
    // An unregister counts only from the view that holds the key, so a view that leaves late
    // cannot remove the entry of another one.
    UI2Live::unregisterView("tile:a", other);
    EXPECT_EQ(UI2Live::probe("tile:a"), "без анимаций") << "still the first view's entry";
    UI2Live::unregisterView("tile:a", first);
    EXPECT_EQ(UI2Live::probe("tile:a"), "нет вида");
    UI2Live::registerView("tile:b", other);
    // The test held the last strong reference; the registry must not keep views alive.
    other.reset();
    EXPECT_EQ(UI2Live::probe("tile:b"), "нет вида") << "a freed view";
    EXPECT_EQ(UI2Live::probe("tile:never"), "нет вида");
}

TEST_F(UI2LiveTest, VisiblePreviewsComeInReadingOrder) {
    // Two on the top row, the right one 3 pt lower; one on a lower row at the far left.
    host({strip("tile:right", 150, 13), strip("tile:left", 10, 10), strip("tile:below", 0, 60),
          strip("pet:cat", 80, 10)});
    // Tops at 10 and 13 count as one row, so x decides there, 10 before 150; the top at 60 comes
    // last although its x is 0. The strips were added in another order, so insertion order would
    // fail here.
    EXPECT_EQ(UI2Live::visible("tile:"),
              (std::vector<std::string>{"tile:left", "tile:right", "tile:below"}));
    EXPECT_EQ(UI2Live::visible("pet:"), std::vector<std::string>{"pet:cat"});
}

TEST_F(UI2LiveTest, PreviewsInAHiddenWindowOrOutsideTheirHostAreNotVisible) {
    // The strip at y = 400 is built like the other but lies below the 200-point host.
    views::Host& shown = host({strip("tile:in", 10, 10), strip("tile:out", 10, 400)}, {300, 200});
    EXPECT_EQ(UI2Live::visible("tile:"), std::vector<std::string>{"tile:in"});
    // No update follows: visibility is looked up at the moment it is asked for.
    shown.setVisible(false);
    EXPECT_TRUE(UI2Live::visible("tile:").empty());
}

TEST_F(UI2LiveTest, TheProbeDescribesTheAnimationsOfAHoveredStrip) {
    host({strip("tile:a", 10, 10)});
    EXPECT_EQ(UI2Live::probe("tile:a"), "без анимаций") << "a resting strip animates nothing";
    // The post reaches the strip directly, with no host update. The clock has not moved either, so
    // the probe below shows each animation's first moment: scale still 1, ring opacity still 0.
    UI2Live::hover("tile:a", true);
    const std::string line = UI2Live::probe("tile:a");
    EXPECT_NE(line.find("[zoom] x=0.000 op=1.00 s=1.000 y=0.0"), std::string::npos) << line;
    EXPECT_NE(line.find("[fade] x=0.000 op=0.00"), std::string::npos)
        << "the ring fades in: " << line;
    EXPECT_NE(line.find("[sweep]"), std::string::npos) << line;
}

TEST_F(UI2LiveTest, FadeAnimatesFromWhatIsShownOnlyWhenAskedAndVisible) {
    auto layer = std::make_shared<layers::Layer>();
    UI2Live::fade(layer, 0.4, 0.3, false);
    EXPECT_DOUBLE_EQ(layer->opacity(), 0.4);
    EXPECT_EQ(layer->animation("fade"), nullptr) << "not animated";
    UI2Live::fade(layer, 1, 0, true);
    EXPECT_DOUBLE_EQ(layer->opacity(), 1);
    EXPECT_EQ(layer->animation("fade"), nullptr) << "no duration";
    // The step of 0.005 is written to the layer without an animation; the next fade therefore
    // starts from 1.005.
    UI2Live::fade(layer, 1.005, 0.3, true);
    EXPECT_EQ(layer->animation("fade"), nullptr) << "too small a change to see";
    UI2Live::fade(layer, 0, 0.3, true);
    auto fade = std::dynamic_pointer_cast<const layers::BasicAnimation>(layer->animation("fade"));
    ASSERT_TRUE(fade);
    EXPECT_DOUBLE_EQ(std::get<double>(*fade->fromValue), 1.005);
    EXPECT_EQ(fade->preferredFrameRateRange, (layers::FrameRateRange{8, 30, 30}));
    advance(0.15);
    // Interrupted half way: the next fade starts where the picture is.
    const double shown = layer->presentation()->opacity();
    EXPECT_GT(shown, 0.05);
    EXPECT_LT(shown, 0.9);
    // The same key "fade" is used again, so the new animation replaces the running one. It has to
    // start from the presented opacity, because the model value is already 0.
    UI2Live::fade(layer, 1, 0.3, true);
    fade = std::dynamic_pointer_cast<const layers::BasicAnimation>(layer->animation("fade"));
    EXPECT_NEAR(std::get<double>(*fade->fromValue), shown, 1e-9);
}

TEST_F(UI2LiveTest, ZoomSpringsFromTheShownScale) {
    auto layer = std::make_shared<layers::Layer>();
    UI2Live::zoom(layer, 1.07, true);
    auto spring =
        std::dynamic_pointer_cast<const layers::SpringAnimation>(layer->animation("zoom"));
    ASSERT_TRUE(spring);
    EXPECT_DOUBLE_EQ(std::get<double>(*spring->fromValue), 1.0);
    EXPECT_EQ(spring->stiffness, 240);
    EXPECT_EQ(spring->damping, 17);
    // The duration is the spring's own settling time; a shorter one would cut the motion off
    // before it rests.
    EXPECT_DOUBLE_EQ(spring->duration, spring->settlingDuration());
    // The layer's own value is already the target, so the picture stays at 1.07 once the animation
    // is gone.
    EXPECT_NEAR(layers::asNumber(*layer->value("transform.scale")), 1.07, 1e-9)
        << "the model value";
    advance(0.05);
    const double shown = layers::asNumber(*layer->presentation()->value("transform.scale"));
    EXPECT_GT(shown, 1.0);
    EXPECT_LT(shown, 1.07);
    UI2Live::zoom(layer, 1.0, true);
    spring = std::dynamic_pointer_cast<const layers::SpringAnimation>(layer->animation("zoom"));
    ASSERT_TRUE(spring);
    EXPECT_NEAR(std::get<double>(*spring->fromValue), shown, 1e-9) << "interrupted, not jumping";
    // Lets the return to 1.0 finish, so that the next call differs by just 0.0005 from what is
    // shown.
    advance(spring->duration + 0.1);
    UI2Live::zoom(layer, 1.0005, true);
    EXPECT_EQ(layer->animation("zoom"), nullptr) << "a change too small to see is set at once";
}

TEST_F(UI2LiveTest, RateAcceptsDownToEightOrTheAnimationsOwnRate) {
    layers::BasicAnimation a("opacity");
    UI2Live::rate(a, 30);
    // The lower bound is the smaller of 8 and the asked rate: 8 for 30, but 5 for 5, where a bound
    // of 8 would lie above the maximum.
    EXPECT_EQ(a.preferredFrameRateRange, (layers::FrameRateRange{8, 30, 30}));
    UI2Live::rate(a, 5);
    EXPECT_EQ(a.preferredFrameRateRange, (layers::FrameRateRange{5, 5, 5}));
}

TEST_F(UI2LiveTest, LayersOnlyFollowsTheSwitch) {
    EXPECT_TRUE(UI2Live::layersOnly());
    UI2Live::setEnabled(false);
    EXPECT_FALSE(UI2Live::layersOnly());
}

}  // namespace
