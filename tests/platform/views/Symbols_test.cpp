// Symbol images and composed text: a symbol takes its size and weight from the font and its
// colour (or gradient) from the foreground style, sits on the baseline of text beside it, and
// inside a text is measured, wrapped and read like a word. Gradient strokes show every colour.
#include "tests/platform/views/ViewHarness.h"

namespace views_test {
namespace {

constexpr gfx::PixelRGBA8 kWhite{255, 255, 255, 255};

// Pixels of `image` inside the view-space rectangle `r` (scale 2) whose alpha-blended colour is
// not white.
int inked(const gfx::ImageRef& image, const Rect& r) {
    int n = 0;
    for (int y = static_cast<int>(r.minY() * 2); y < static_cast<int>(r.maxY() * 2); ++y) {
        for (int x = static_cast<int>(r.minX() * 2); x < static_cast<int>(r.maxX() * 2); ++x) {
            n += image->pixel(x, y) != kWhite;
        }
    }
    return n;
}

TEST_F(ViewTest, ASymbolTakesItsSizeFromTheFont) {
    struct Row {
        std::string name;
        double pointSize;
        Size want;
    } rows[] = {
        {"plus", 10, {12, 12}},  // 1.2 × the point size, square artwork
        {"plus", 20, {24, 24}},         {"battery.0", 10, {16, 12}},  // artwork 32 × 24 wide
        {"plus", 13, {16, 16}},  // 15.6 pt rounded up to whole pixels at scale 2
        {"no.such.symbol", 10, {0, 0}},
    };
    for (const Row& r : rows) {
        mount(SystemImage(r.name).font(FontSpec::system(r.pointSize)).id("s"), Size{200, 200});
        Rect f = frame("s");
        EXPECT_NEAR(f.width(), r.want.width, 0.01) << r.name << " at " << r.pointSize;
        EXPECT_NEAR(f.height(), r.want.height, 0.01) << r.name << " at " << r.pointSize;
    }
}

TEST_F(ViewTest, ASymbolIsPaintedWithTheForegroundStyleAndWeight) {
    auto symbolAt = [&](View symbol) {
        mount(ZStack({Fill(gfx::Color::white()), symbol.font(FontSpec::system(20)).id("s")}),
              Size{40, 40});
        return render();
    };
    // stop.fill: a square from 5.4 to 18.6 of its 24-unit box (24 pt at 20 pt).
    auto red = symbolAt(SystemImage("stop.fill").foregroundStyle(gfx::Color::rgba(1, 0, 0)));
    Rect box = frame("s");
    EXPECT_EQ(pixel(red, box.midX(), box.midY()), (gfx::PixelRGBA8{255, 0, 0, 255}));
    EXPECT_EQ(pixel(red, box.minX() + 2, box.midY()), kWhite) << "outside the square";

    auto gradient = symbolAt(SystemImage("stop.fill").foregroundStyle(redToBlue()));
    auto left = pixel(gradient, box.minX() + 7, box.midY());
    auto right = pixel(gradient, box.maxX() - 7, box.midY());
    EXPECT_GT(left.r, 150);
    EXPECT_LT(left.b, 100);
    EXPECT_GT(right.b, 150) << "the gradient's second colour shows too";
    EXPECT_LT(right.r, 100);

    auto disabled =
        symbolAt(SystemImage("stop.fill").foregroundStyle(gfx::Color::rgba(1, 0, 0)).disabled());
    auto faint = pixel(disabled, box.midX(), box.midY());
    EXPECT_EQ(faint.r, 255);
    EXPECT_NEAR(faint.g, 128, 2) << "half transparent while disabled";

    auto regular = symbolAt(SystemImage("plus").foregroundStyle(gfx::Color::black()));
    int thin = inked(regular, frame("s"));
    auto bold = symbolAt(SystemImage("plus").foregroundStyle(gfx::Color::black()).bold());
    EXPECT_GT(inked(bold, frame("s")), thin * 5 / 4) << "a bold font draws a heavier symbol";
}

TEST_F(ViewTest, ASymbolSitsOnTheBaselineOfTextBesideIt) {
    // Fixed font at 10 pt: ascent 8. The 12 pt symbol's baseline is 6 + 3.5 below its top.
    mount(HStack({Text("Ag").id("text"), SystemImage("plus").id("symbol")},
                 VAlign::FirstTextBaseline, 0)
              .font(FontSpec::system(10)),
          Size{200, 100});
    Rect text = frame("text"), symbol = frame("symbol");
    EXPECT_NEAR((text.minY() + 8) - (symbol.minY() + 9.5), 0, 0.01);
}

TEST_F(ViewTest, AnInlineSymbolIsMeasuredWrappedAndReadLikeAWord) {
    auto pet = [] {
        return RichText({TextSegment::text("Pet "), TextSegment::image("plus"),
                         TextSegment::text(" on")})
            .font(FontSpec::system(10))
            .id("t");
    };
    // One line: 4 + 3 graphemes of 6 pt and the 12 pt symbol; the line reaches 9.5 above the
    // baseline and 2.5 below it for the symbol, against 8 and 2 for the font.
    mount(pet(), Size{200, 100});
    EXPECT_TRUE(rectNear(frame("t"), {{73, 44}, {54, 12}}));
    // 40 pt wide: "Pet ⊞" fits (36 pt), "on" goes to a line of the font's own height.
    mount(VStack({pet()}).frame(FrameSpec{.width = 40}), Size{200, 100});
    EXPECT_NEAR(frame("t").width(), 36, 0.01);
    EXPECT_NEAR(frame("t").height(), 12 + 10, 0.01);
    // Cut to one line, the symbol counts towards what fits.
    mount(VStack({pet().lineLimit(1)}).frame(FrameSpec{.width = 40}), Size{200, 100});
    EXPECT_NEAR(frame("t").width(), 24, 0.01) << "\"Pet…\": \"Pet ⊞…\" would take 42";
    const AxElement* e = element("Pet on");
    ASSERT_NE(e, nullptr) << ax().dump();
    EXPECT_EQ(e->role, AxRole::StaticText);
    // An unknown symbol takes no room.
    mount(RichText({TextSegment::text("ab"), TextSegment::image("no.such.symbol")})
              .font(FontSpec::system(10))
              .id("t"),
          Size{200, 100});
    EXPECT_NEAR(frame("t").width(), 12, 0.01);
    EXPECT_NEAR(frame("t").height(), 10, 0.01);
}

TEST_F(ViewTest, AnInlineSymbolIsDrawnOnTheBaselineInTheTextColour) {
    mount(ZStack({Fill(gfx::Color::white()),
                  RichText({TextSegment::text("x"), TextSegment::image("stop.fill")})
                      .font(FontSpec::system(20))
                      .foregroundStyle(gfx::Color::rgba(0, 0.5, 0))
                      .id("t")},
                 Alignment::topLeading()),
          Size{100, 40});
    auto image = render();
    // Fixed font: "x" is 12 pt wide; the symbol's box is 24 pt, its square 5.4…18.6.
    Rect t = frame("t");
    Point square{t.minX() + 12 + 12, t.minY() + 12};
    auto p = pixel(image, square.x, square.y);
    EXPECT_NEAR(p.g, 128, 1);
    EXPECT_EQ(p.r, 0);
    EXPECT_EQ(pixel(image, t.minX() + 12 + 2, square.y), kWhite) << "beside the square";
}

TEST_F(ViewTest, GradientStrokesShowEveryColour) {
    for (bool border : {false, true}) {
        View outline =
            border ? Rectangle().strokeBorder(redToBlue(), 8) : Rectangle().stroke(redToBlue(), 8);
        mount(ZStack({Fill(gfx::Color::white()), outline.frame(100, 40).padding(10)},
                     Alignment::topLeading()),
              Size{120, 60});
        auto image = render();
        // The left edge's stroke is red, the right edge's blue, the middle of the top a blend.
        double inset = border ? 4 : 0;
        auto left = pixel(image, 10 + inset + 1, 30);
        auto right = pixel(image, 110 - inset - 1, 30);
        auto top = pixel(image, 60, 10 + inset);
        EXPECT_GT(left.r, 200) << border;
        EXPECT_LT(left.b, 60) << border;
        EXPECT_GT(right.b, 200) << border;
        EXPECT_LT(right.r, 60) << border;
        EXPECT_GT(top.r, 80) << border;
        EXPECT_GT(top.b, 80) << border;
        EXPECT_EQ(pixel(image, 60, 30), kWhite) << "the inside is not painted";
    }
}

}  // namespace
}  // namespace views_test
