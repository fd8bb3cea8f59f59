// Hosted layer-backed views: made once, updated per value, dismantled on removal, laid out
// after a size change, drawn inline at the host's media time.
#include "platform/gfx/BitmapContext.h"
#include "platform/layers/Animation.h"
#include "tests/platform/views/ViewHarness.h"

namespace views_test {
namespace {

struct Probe {
    int make = 0, update = 0, dismantle = 0, layout = 0;
};

class MeterView : public LayerView {
  public:
    Probe* probe = nullptr;
    layers::LayerRef bar = std::make_shared<layers::Layer>();
    void layout() override {
        ++probe->layout;
        bar->setFrame(bounds());
    }
};

struct Meter {
    using HostedView = MeterView;
    Probe* probe;
    int value = 0;
    bool animated = false;
    std::shared_ptr<MeterView> make() const {
        ++probe->make;
        auto v = std::make_shared<MeterView>();
        v->probe = probe;
        v->bar->setBackgroundColor(gfx::Color::rgba(1, 0, 0));
        if (animated) {
            layers::BasicAnimation a("backgroundColor");
            a.fromValue = gfx::Color::rgba(1, 0, 0);
            a.toValue = gfx::Color::rgba(0, 0, 1);
            a.duration = 1;
            a.repeatCount = layers::kForever;
            a.autoreverses = true;
            v->bar->add(a, "pulse");
        }
        v->layer()->addSublayer(v->bar);
        return v;
    }
    void update(MeterView&) const { ++probe->update; }
    static void dismantle(MeterView& v) { ++v.probe->dismantle; }
};

struct Panel {
    Probe* probe;
    struct State {
        int value = 0;
        int generation = 0;
        bool shown = true;
        double width = 100;
    };
    View body(Ctx<Panel>& ctx) const {
        auto h = ctx.handle();
        const State& s = ctx.state();
        return VStack({Button("value", [h] { h.update([](State& st) { ++st.value; }); }),
                       Button("regenerate", [h] { h.update([](State& st) { ++st.generation; }); }),
                       Button("toggle", [h] { h.update([](State& st) { st.shown = !st.shown; }); }),
                       Button("widen", [h] { h.update([](State& st) { st.width += 50; }); }),
                       If(s.shown, View(Meter{probe, s.value}).frame(s.width, 20).id("gen" + std::to_string(s.generation)))});
    }
};

// A plain hosted view handed to the test when it is made.
struct Spy {
    using HostedView = LayerView;
    std::shared_ptr<LayerView>* out;
    std::shared_ptr<LayerView> make() const {
        *out = std::make_shared<LayerView>();
        return *out;
    }
    void update(LayerView&) const {}
};

// The probe outlives the host (the host dismantles its views when the test ends).
class HostedTest : public ViewTest {
  protected:
    Probe p;
};

TEST_F(HostedTest, AHostedViewIsMadeOnceUpdatedPerValueAndDismantledOnRemoval) {
    mount(Panel{&p});
    EXPECT_EQ(p.make, 1);
    EXPECT_EQ(p.layout, 1);
    click("value");
    click("value");
    EXPECT_EQ(p.make, 1);
    EXPECT_EQ(p.update, 2);
    click("widen");
    EXPECT_EQ(p.layout, 2) << "layout() after the size changed";
    click("regenerate");
    EXPECT_EQ(p.make, 2) << "a new id remakes it once";
    EXPECT_EQ(p.dismantle, 1);
    click("toggle");
    EXPECT_EQ(p.dismantle, 2);
    EXPECT_EQ(p.make, 2);
}

TEST_F(HostedTest, AHostedLayerAnimationIsDrawnInlineAtTheHostsTime) {
    mount(ZStack({View(Meter{&p, 0, true}), Fill(gfx::Color::rgba(0, 1, 0)).frame(10, 10)}).frame(100, 40), Size{100, 40});
    EXPECT_LT(base::RunLoop::main().nextDeadline(), kInfinity) << "the animation asks for frames";
    auto first = render();
    advance(0.5);
    auto later = render();
    savePNG(later, "hosted-layer");
    gfx::PixelRGBA8 a = pixel(first, 10, 5), b = pixel(later, 10, 5);
    EXPECT_GT(a.r, 200);
    EXPECT_LT(b.r, 200) << "half way to blue";
    EXPECT_GT(b.b, 60);
    gfx::PixelRGBA8 top = pixel(later, 50, 20);
    EXPECT_EQ(top.g, 255) << "the view above the hosted layers covers them";
    auto view = p.make;
    EXPECT_EQ(view, 1);
}

// A picture in a hosted layer keeps its top at the top: the layers are y-up, the view's
// drawing y-down, and the flip between them must not turn the picture over.
TEST_F(ViewTest, AHostedLayersPictureIsDrawnUpright) {
    struct Picture {
        using HostedView = LayerView;
        std::shared_ptr<LayerView> make() const {
            auto v = std::make_shared<LayerView>();
            auto g = gfx::BitmapContext::makePixels(1, 2, 1, gfx::PixelFormat::RGBA8Premultiplied,
                                                    gfx::Origin::TopLeft);
            g->setFillColor(gfx::Color::rgba(1, 0, 0));
            g->fillRect({{0, 0}, {1, 1}});
            g->setFillColor(gfx::Color::rgba(0, 0, 1));
            g->fillRect({{0, 1}, {1, 1}});
            auto picture = std::make_shared<layers::Layer>();
            picture->setContents(g->makeImage());
            picture->setMagnificationFilter(layers::ContentsFilter::Nearest);
            picture->setFrame({{0, 0}, {40, 40}});
            v->layer()->addSublayer(picture);
            return v;
        }
        void update(LayerView&) const {}
    };
    mount(View(Picture{}).frame(40, 40), Size{40, 40});
    auto image = render();
    savePNG(image, "hosted-picture");
    EXPECT_GT(pixel(image, 20, 5).r, 200) << "the picture's top row, red, at the top";
    EXPECT_GT(pixel(image, 20, 35).b, 200) << "its bottom row, blue, at the bottom";
}

// A hosted view whose layers change on an event of its own, outside any update: after
// setNeedsDisplay the host redraws it in a pass of its own, and follows an animation added so.
TEST_F(ViewTest, AHostedViewRedrawsWhenItsLayersChangeOutsideAnUpdate) {
    std::shared_ptr<LayerView> v;
    Host& h = mount(VStack({View(Spy{&v}).frame(100, 40),
                            Fill(gfx::Color::rgba(0, 1, 0)).frame(100, 40)},
                           HAlign::Center, 0),
                    Size{100, 80});
    ASSERT_TRUE(v);
    base::RunLoop::main().drain();
    const int passes = h.passCount();
    auto bar = std::make_shared<layers::Layer>();
    bar->setFrame({0, 0, 100, 40});
    bar->setBackgroundColor(gfx::Color::rgba(1, 0, 0));
    v->layer()->addSublayer(bar);
    base::RunLoop::main().drain();
    EXPECT_EQ(h.passCount(), passes) << "the host cannot know by itself";
    v->setNeedsDisplay();
    base::RunLoop::main().drain();
    EXPECT_EQ(h.passCount(), passes + 1);
    ASSERT_EQ(h.lastDamage().size(), 1u);
    EXPECT_EQ(h.lastDamage()[0], (Rect{0, 0, 100, 40})) << "the view's own area only";
    EXPECT_EQ(base::RunLoop::main().nextDeadline(), kInfinity) << "a still picture asks for no frame";
    layers::BasicAnimation fade("opacity");
    fade.fromValue = 1.0;
    fade.toValue = 0.0;
    fade.duration = 1;
    bar->add(fade, "fade");
    v->setNeedsDisplay();
    base::RunLoop::main().drain();
    EXPECT_LT(base::RunLoop::main().nextDeadline(), kInfinity) << "frames while it animates";
    advance(0.5);
    EXPECT_GT(h.passCount(), passes + 10);
}

// A layer view pulsing for ever at the frame rates it is given.
struct HostedPulse {
    using HostedView = LayerView;
    layers::FrameRateRange rate;
    std::shared_ptr<LayerView> make() const {
        auto v = std::make_shared<LayerView>();
        auto bar = std::make_shared<layers::Layer>();
        bar->setFrame({0, 0, 100, 40});
        bar->setBackgroundColor(gfx::Color::rgba(1, 0, 0));
        layers::BasicAnimation pulse("opacity");
        pulse.fromValue = 1.0;
        pulse.toValue = 0.2;
        pulse.duration = 2;
        pulse.repeatCount = layers::kForever;
        pulse.preferredFrameRateRange = rate;
        bar->add(pulse, "pulse");
        v->layer()->addSublayer(bar);
        return v;
    }
    void update(LayerView&) const {}
};

// A hosted layer that moves all the time but asks for 12 frames a second is drawn 12 times a
// second, not at the host's own 60.
TEST_F(ViewTest, AHostedAnimationIsDrawnAtTheRateItAsksFor) {
    Host& h = mount(View(HostedPulse{{8, 12, 12}}).frame(100, 40), Size{100, 40});
    advance(0.5);
    const int passes = h.passCount();
    advance(2);
    EXPECT_NEAR(h.passCount() - passes, 24, 2);
}

// Animations whose accepted rates overlap are drawn in shared passes at the slowest rate they
// all prefer; one that accepts no other rate keeps its own, and the others join it.
TEST_F(ViewTest, HostedAnimationsThatAcceptASlowerRateShareTheirFrames) {
    struct Case {
        const char* what;
        layers::FrameRateRange a, b;
        double passesPerSecond;
    };
    const Case cases[] = {
        {"15 and 10 a second, both accepting 8, share 10 passes", {8, 15, 15}, {8, 10, 10}, 10},
        {"15 accepting 8 joins a strict 12", {8, 15, 15}, {12, 12, 12}, 12},
        {"a strict 24 beside a strict 12 is drawn at 24", {24, 24, 24}, {12, 12, 12}, 24},
        {"one rate alone is kept", {8, 15, 15}, {8, 15, 15}, 15},
    };
    for (const Case& c : cases) {
        Host& h = mount(HStack({View(HostedPulse{c.a}).frame(100, 40),
                                View(HostedPulse{c.b}).frame(100, 40)}),
                        Size{200, 40});
        advance(0.5);
        const int passes = h.passCount();
        advance(2);
        EXPECT_NEAR((h.passCount() - passes) / 2.0, c.passesPerSecond, 1) << c.what;
    }
}

TEST_F(ViewTest, AHostedViewKnowsItsWindowAndVisibleRect) {
    std::shared_ptr<LayerView> v;
    mount(View(Spy{&v}).frame(100, 40).offset(0, 0).padding(EdgeInsets{.top = 10, .leading = 20}).frame(200, 200, Alignment::topLeading()), Size{200, 200});
    ASSERT_TRUE(v);
    EXPECT_FALSE(v->isFlipped());
    EXPECT_EQ(v->bounds(), (Rect{0, 0, 100, 40}));
    ASSERT_TRUE(v->window());
    EXPECT_EQ(v->window()->backingScale, 2);
    EXPECT_TRUE(v->window()->visible);
    EXPECT_EQ(v->convertToWindow({0, 0}), (Point{20, 50})) << "its bottom-left corner";
    EXPECT_EQ(v->visibleRect(), (Rect{0, 0, 100, 40}));
}

}  // namespace
}  // namespace views_test
