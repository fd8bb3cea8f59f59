// What a pass redraws, and that drawing less draws the same: a host shown again shows the
// picture it kept (changes made while hidden included) and redraws nothing else; a layout that
// makes a geometry reader's content again redraws only what changed; a mask clipped to what it
// holds still lets its content's shadow through; a view at full opacity draws as it would
// without the modifier.
#include <cmath>

#include "tests/platform/views/ViewHarness.h"

namespace views_test {
namespace {

// The largest difference of one channel between two pictures of one size; 256 when the sizes
// differ or one is missing.
int repaintChannelDifference(const gfx::ImageRef& a, const gfx::ImageRef& b) {
    if (!a || !b || a->width() != b->width() || a->height() != b->height()) return 256;
    int worst = 0;
    for (int y = 0; y < a->height(); ++y) {
        for (int x = 0; x < a->width(); ++x) {
            const gfx::PixelRGBA8 p = a->pixel(x, y), q = b->pixel(x, y);
            worst = std::max({worst, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b),
                              std::abs(p.a - q.a)});
        }
    }
    return worst;
}

double repaintArea(const std::vector<Rect>& rects) {
    double area = 0;
    for (const Rect& r : rects) area += r.size.width * r.size.height;
    return area;
}

// A counter over a big black square; the handle comes out when it appears.
struct RepaintCounter {
    struct State {
        int n = 0;
    };
    std::function<void(StateHandle<State>)> expose;
    View body(Ctx<RepaintCounter>& ctx) const {
        auto h = ctx.handle();
        return VStack({Text("n " + std::to_string(ctx.state().n)).frame(100, 20).id("n"),
                       Fill(gfx::Color::black()).frame(300, 300)},
                      HAlign::Center, 0)
            .onAppear([h, e = expose] { e(h); });
    }
};

TEST_F(ViewTest, AHostShownAgainShowsThePictureItKeptAndRedrawsNothingElse) {
    StateHandle<RepaintCounter::State> handle;
    mount(RepaintCounter{[&](StateHandle<RepaintCounter::State> h) { handle = h; }}, Size{360, 400});
    settle();
    host().setVisible(false);
    handle.update([](RepaintCounter::State& s) { s.n = 7; });
    settle();
    const int passes = host().passCount();

    host().setVisible(true);
    settle();
    EXPECT_GT(host().passCount(), passes) << "a pass when shown, for what moves";
    EXPECT_EQ(repaintArea(host().lastDamage()), 0) << "nothing changed since it was hidden";
    EXPECT_EQ(repaintChannelDifference(host().contentLayer()->displayedContents(2), render()), 0)
        << "the kept picture is the whole picture, with the change made while hidden";
    EXPECT_NE(element("n 7"), nullptr);
}

const PreferenceKey<int> repaintKey{0, [](int& a, const int& b) { a += b; }};

// A label that grows when told; the handle comes out when it appears.
struct RepaintLabel {
    struct State {
        std::string label = "a";
    };
    std::function<void(StateHandle<State>)> expose;
    View body(Ctx<RepaintLabel>& ctx) const {
        auto h = ctx.handle();
        return Text(ctx.state().label).fixedSize().onAppear([h, e = expose] { e(h); });
    }
};

// The label over a big black square, under an overlay made by a geometry reader over the whole
// host, as the kit's menu host lays its menu over a panel.
View repaintOverlaid(std::function<void(StateHandle<RepaintLabel::State>)> expose) {
    return VStack({View(RepaintLabel{std::move(expose)}), Fill(gfx::Color::black()).frame(300, 300)},
                  HAlign::Leading, 0)
        .frame(FrameSpec{.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::topLeading()})
        .overlayPreferenceValue(repaintKey, std::function<View(const int&)>([](const int&) {
                                    return GeometryReader([](const GeometryProxy&) { return View{}; });
                                }));
}

TEST_F(ViewTest, ALayoutThatRemakesAGeometryReaderRedrawsOnlyWhatChanged) {
    StateHandle<RepaintLabel::State> handle;
    mount(repaintOverlaid([&](StateHandle<RepaintLabel::State> h) { handle = h; }), Size{360, 400});
    settle();
    handle.update([](RepaintLabel::State& s) { s.label = "a longer label"; });
    settle();
    ASSERT_NE(element("a longer label"), nullptr);
    const double area = repaintArea(host().lastDamage());
    EXPECT_GT(area, 0);
    EXPECT_LT(area, 360.0 * 400 / 8) << "the label's line, not all the reader covers";
}

TEST_F(ViewTest, AMaskClippedToWhatItHoldsStillLetsItsContentsShadowThrough) {
    // A red square with a green shadow 20 pt down, masked by a white square three times its
    // size: the shadow shows below the square, inside the mask.
    const View masked = Fill(gfx::Color::rgba(1, 0, 0))
                            .frame(20, 20)
                            .shadow(gfx::Color::rgba(0, 1, 0), 0, 0, 20)
                            .mask(Fill(gfx::Color::white()).frame(60, 60));
    mount(ZStack({Fill(gfx::Color::white()), masked.padding(EdgeInsets{.top = 40, .leading = 40})},
                 Alignment::topLeading()),
          Size{140, 140});
    const auto image = render();
    EXPECT_EQ(pixel(image, 50, 50), (gfx::PixelRGBA8{255, 0, 0, 255})) << "the square";
    const auto shadow = pixel(image, 50, 72);
    EXPECT_LT(shadow.r, 128) << "its shadow, inside the mask";
    EXPECT_GT(shadow.g, 128);
    EXPECT_EQ(pixel(image, 50, 95), (gfx::PixelRGBA8{255, 255, 255, 255})) << "below the mask";
    EXPECT_EQ(pixel(image, 10, 10), (gfx::PixelRGBA8{255, 255, 255, 255}));
}

TEST_F(ViewTest, AViewAtFullOpacityDrawsAsItWouldWithoutTheModifier) {
    // Overlapping translucent circles: a layer or none shows in where they overlap.
    const auto circles = [] {
        return ZStack({Circle().fill(gfx::Color::rgba(1, 0, 0, 0.5)).frame(60, 60),
                       Circle()
                           .fill(gfx::Color::rgba(0, 0, 1, 0.5))
                           .frame(60, 60)
                           .padding(EdgeInsets{.leading = 30})},
                      Alignment::leading());
    };
    mount(circles().opacity(1), Size{120, 80});
    const auto withModifier = render();
    mount(circles(), Size{120, 80});
    EXPECT_EQ(repaintChannelDifference(withModifier, render()), 0);
    mount(circles().opacity(0.5), Size{120, 80});
    EXPECT_NEAR(pixel(render(), 45, 40).a, 96, 2) << "at half opacity the two are faded as one: "
                                                "0.75 coverage halved, not each circle";
}

}  // namespace
}  // namespace views_test
