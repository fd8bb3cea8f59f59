// Pictures and accessibility: a gallery of shapes, effects, symbols, inline symbols and gradient
// strokes checked by pixel probes (and written out for a person to look at), and the
// accessibility tree modifiers build.
#include "tests/platform/views/ViewHarness.h"

namespace views_test {
namespace {

// Draws a gallery of shapes, text, controls and symbols and probes the rendered pixels, then
// checks the accessibility tree that views and modifiers produce. The at helper turns leading and
// top padding into a position inside a top-leading stack, so many probes use coordinates that
// follow from the numbers in gallery. Symbols, the composed text and the gradient border carry
// ids, and their probes start from the measured frames instead. Moving or resizing a gallery item
// means working out its fixed probes again.
View at(View v, double x, double y) { return v.padding(EdgeInsets{.top = y, .leading = x}); }

// Symbols in a colour, a gradient and black; a text with a symbol inside; gradient strokes.
View symbols(const LinearGradient& gradient) {
    // The font is set once on the row and reaches the symbols inside it. The ids let the probes
    // find a symbol wherever the layout puts it.
    View row =
        HStack({SystemImage("pawprint.fill").foregroundStyle(gfx::Color::hex(0x2563eb)).id("paw"),
                SystemImage("heart.fill").foregroundStyle(gradient).id("heart"),
                SystemImage("battery.75").id("battery"), SystemImage("gearshape").bold()},
               VAlign::Center, 10)
            .font(FontSpec::system(24, text::Weight::Semibold));
    View composed = RichText({TextSegment::text("Tap "), TextSegment::image("hand.tap"),
                              TextSegment::text(" to "), TextSegment::text("wake", true),
                              TextSegment::text(" the pet")})
                        .font(FontSpec::system(15))
                        .id("composed");
    View strokes =
        HStack({RoundedRectangle(12).strokeBorder(redToBlue(), 5).frame(90, 50).id("border"),
                Capsule().stroke(gradient, 3).frame(50, 30)},
               VAlign::Center, 10);
    return HStack({VStack({row, composed}, HAlign::Leading, 8), strokes}, VAlign::Center, 20);
}

View gallery() {
    std::vector<View> rows;
    gfx::Color palette[] = {gfx::Color::hex(0xff6b6b), gfx::Color::hex(0xffd93d), gfx::Color::hex(0x6bcb77), gfx::Color::hex(0x4d96ff)};
    // Eight rows of 20 pt make 160 pt of content for a scroll view 60 pt high, so there is
    // something to clip.
    for (int i = 0; i < 8; ++i) {
        rows.push_back(Fill(palette[i % 4]).frame(FrameSpec{.height = 20, .maxWidth = kInfinity}));
    }
    auto gradient = LinearGradient{gfx::Gradient::evenlySpaced({gfx::Color::hex(0x7b2ff7), gfx::Color::hex(0xf107a3)}),
                                   UnitPoint::leading(), UnitPoint::trailing()};
    // The white fill comes first and lies under everything else, so a pixel that nothing paints
    // reads 255 in all channels. The black foreground style at the end is what unstyled text
    // inherits, which the ink count in the test depends on.
    return ZStack(
               {Fill(gfx::Color::white()),
                at(RoundedRectangle(20).fill(gfx::Color::hex(0x2563eb)).frame(100, 60), 10, 10),
                at(RoundedRectangle(12).strokeBorder(gfx::Color::rgba(1, 0, 0), 6).frame(100, 60),
                   130, 10),
                at(Capsule()
                       .fill(gfx::Color::white())
                       .frame(80, 30)
                       .shadow(gfx::Color::hex(0xff8800), 6),
                   260, 25),
                at(ScrollView(VStack(rows, HAlign::Center, 0)).frame(100, 60), 10, 100),
                at(Capsule().fill(gradient).frame(120, 30), 130, 100),
                at(Text("Неоновый город").font(FontSpec::system(15, text::Weight::Semibold)), 260,
                   105),
                at(Toggle("Bar", Binding<bool>::constant(true)).frame(150, std::nullopt), 10, 180),
                at(TextField("Banner text", Binding<std::string>::constant(""))
                       .frame(160, std::nullopt),
                   180, 180),
                at(ProgressView(0.6).frame(150, std::nullopt), 10, 230),
                at(Circle().fill(gfx::Color::hex(0x10b981)).frame(40, 40).opacity(0.5), 180, 225),
                at(Text("blur").font(FontSpec::system(20)).blur(2), 240, 230),
                at(symbols(gradient), 10, 280)},
               Alignment::topLeading())
        .foregroundStyle(gfx::Color::black());
}

TEST_F(ViewTest, APlainTextFieldLeavesItsBoxToTheCaller) {
    // The red background lies behind the field, so it shows wherever the field paints nothing of
    // its own.
    const auto field = [](bool plain) {
        return TextField("", Binding<std::string>::constant(""))
            .environment(env::plainTextField, plain)
            .frame(100, 24)
            .background(Fill(gfx::Color::rgba(1, 0, 0)));
    };
    // Two 100 pt fields side by side fill the 200 pt host, so x 50 and x 150 are their centres.
    // The empty text and prompt leave no glyphs to disturb the probes.
    mount(HStack({field(false), field(true)}, VAlign::Center, 0), Size{200, 24}, {},
          TextEngine::system());
    auto image = render();
    EXPECT_NE(pixel(image, 50, 12), (gfx::PixelRGBA8{255, 0, 0, 255})) << "the control's own fill";
    EXPECT_EQ(pixel(image, 150, 12), (gfx::PixelRGBA8{255, 0, 0, 255})) << "the caller's box shows";
}

TEST_F(ViewTest, TheGalleryDrawsCornersStrokesGlowsAndClips) {
    mount(gallery(), Size{360, 350}, {}, TextEngine::system());
    auto image = render();
    savePNG(image, "gallery");
    // Continuous corners: the corner pixel shows the white behind, a little inside it is filled.
    EXPECT_EQ(pixel(image, 10.5, 10.5), (gfx::PixelRGBA8{255, 255, 255, 255}));
    // The centre of the 100 by 60 rectangle placed at (10, 10); 0xeb is the blue channel of its
    // fill 0x2563eb.
    EXPECT_EQ(pixel(image, 60, 40).b, 0xeb);
    // At y 40 the probe is halfway down the side, clear of the 20 pt corners, which end at y 30
    // and begin again at y 50.
    EXPECT_EQ(pixel(image, 16, 40).b, 0xeb) << "the straight edge is filled right to the frame";
    // An inside stroke: red just inside the frame, nothing just outside.
    EXPECT_EQ(pixel(image, 131, 40).r, 255);
    // The frame starts at x 130 and the stroke is 6 pt wide, so it covers 130 to 136. Green tells
    // the two apart: 0 in the red stroke, 255 on white.
    EXPECT_EQ(pixel(image, 131, 40).g, 0);
    EXPECT_EQ(pixel(image, 129, 40).g, 255) << "white: the stroke stays inside";
    EXPECT_EQ(pixel(image, 180, 40).g, 255) << "the middle is not painted";
    // A glow under a fill: orange around the capsule, white on it.
    auto glow = pixel(image, 300, 58);
    // The capsule ends at y 55, so this point is 3 pt below it. Orange over white leaves red near
    // 255 and lowers blue, so blue shows that the glow is there.
    EXPECT_GT(glow.r, 250);
    EXPECT_LT(glow.b, 230);
    EXPECT_EQ(pixel(image, 300, 40), (gfx::PixelRGBA8{255, 255, 255, 255}));
    // A scroll view clips its content: eight 20 pt rows in a 60 pt view.
    EXPECT_NE(pixel(image, 60, 155), (gfx::PixelRGBA8{255, 255, 255, 255}));
    // The scroll view spans y 100 to 160. Without clipping, y 165 would fall in the fourth row, so
    // white here proves the cut; y 155 is still inside the third row.
    EXPECT_EQ(pixel(image, 60, 165), (gfx::PixelRGBA8{255, 255, 255, 255}));
    // A symbol in a colour: the paw's big pad, low in the middle of its box.
    Rect paw = frame("paw");
    EXPECT_EQ(pixel(image, paw.midX(), paw.minY() + paw.height() * 0.7),
              (gfx::PixelRGBA8{0x25, 0x63, 0xeb, 255}));
    // A symbol in a gradient: the left lobe of the heart is bluer, the right one redder.
    Rect heart = frame("heart");
    // Takes x as a fraction of the heart's width, so the probes follow the symbol's size.
    auto lobe = [&](double x) {
        return pixel(image, heart.minX() + heart.width() * x, heart.minY() + heart.height() * 0.36);
    };
    // The gradient runs from 0x7b2ff7 to 0xf107a3. Between 0.3 and 0.7 of the width blue falls by
    // roughly 0.4 * 84 = 34 and red rises by roughly 0.4 * 118 = 47, so a margin of 20 holds for
    // both.
    EXPECT_GT(lobe(0.3).b, lobe(0.7).b + 20);
    EXPECT_LT(lobe(0.3).r + 20, lobe(0.7).r);
    // A text with a symbol inside: as tall as the symbol (1.2 em), inked along its length.
    Rect composed = frame("composed");
    // 15 pt * 1.2 = 18; the 0.01 allows for rounding in the layout.
    EXPECT_GE(composed.height(), 18 - 0.01);
    // Counts the dark samples on a 1 pt grid, where black ink on white reads under 128 in red. The
    // total shows that something was drawn, not which glyphs.
    int inked = 0;
    for (double x = composed.minX(); x < composed.maxX(); x += 1) {
        for (double y = composed.minY(); y < composed.maxY(); y += 1)
            inked += pixel(image, x, y).r < 128;
    }
    EXPECT_GT(inked, 40);
    // A gradient stroke: red on the left edge, blue on the right.
    Rect border = frame("border");
    // Two points in from the frame falls inside the 5 pt inner stroke, and at middle height the
    // probes stay away from the rounded corners.
    auto left = pixel(image, border.minX() + 2, border.midY());
    auto right = pixel(image, border.maxX() - 2, border.midY());
    EXPECT_GT(left.r, 200);
    EXPECT_LT(left.b, 60);
    EXPECT_GT(right.b, 200);
    EXPECT_LT(right.r, 60);
}

TEST_F(ViewTest, TheAccessibilityTreeShowsRolesAndWhatModifiersSet) {
    // The toggle's binding captures this by reference, so it must stay alive as long as the
    // mounted view can read it.
    bool on = true;
    mount(VStack({Text("Settings").accessibilityAddTraits(kAxHeader),
                  Button("Neon", [] {}).accessibilityAddTraits(kAxSelected),
                  HStack({Text("Speed"), Text("70%")}).accessibilityElement(AxChildren::Combine),
                  Text("decoration").accessibilityHidden(),
                  Toggle("Bar", Binding<bool>([&] { return on; }, [&](bool v) { on = v; })),
                  Button(HStack({Text("Share"), Text("link")}), [] {}).accessibilityIdentifier("share"),
                  VStack({Text("one"), Text("two")}).accessibilityElement(AxChildren::Contain).accessibilityLabel("group")}));
    AxElement tree = ax();
    SCOPED_TRACE(tree.dump());
    // The lookup gives null when no element has that label, so the assertion stops the test before
    // the next lines dereference the result.
    ASSERT_NE(tree.find("Settings"), nullptr);
    EXPECT_TRUE(tree.find("Settings")->has(kAxHeader));
    EXPECT_EQ(tree.find("Settings")->role, AxRole::StaticText);
    EXPECT_EQ(tree.find("Neon")->role, AxRole::Button);
    EXPECT_TRUE(tree.find("Neon")->has(kAxSelected));
    // Combining joins the child labels with a comma and a space, and the children stop being
    // elements of their own.
    ASSERT_NE(tree.find("Speed, 70%"), nullptr);
    EXPECT_EQ(tree.find("Speed"), nullptr) << "combined into one element";
    EXPECT_EQ(tree.find("decoration"), nullptr);
    EXPECT_EQ(tree.find("Bar")->role, AxRole::Switch);
    EXPECT_EQ(tree.find("Bar")->value, "on");
    ASSERT_NE(tree.findIdentifier("share"), nullptr);
    EXPECT_EQ(tree.findIdentifier("share")->label, "Share, link") << "a button is labelled by its text";
    ASSERT_NE(tree.find("group"), nullptr);
    // Containing, unlike combining, gives the group a label but keeps both texts as separate
    // children.
    EXPECT_EQ(tree.find("group")->children.size(), 2u);
}

TEST_F(ViewTest, AnAdjustableElementIncrements) {
    struct Volume {
        struct State {
            int level = 3;
        };
        View body(Ctx<Volume>& ctx) const {
            auto h = ctx.handle();
            return Capsule()
                .fill(gfx::Color::black())
                .frame(100, 10)
                .accessibilityLabel("Volume")
                .accessibilityValue(std::to_string(ctx.state().level))
                .accessibilityAdjustableAction([h](AdjustDirection d) {
                    // Changes the state it is handed instead of a level captured in body, so
                    // several adjustments made before the next pass add up.
                    h.update([d](State& s) { s.level += d == AdjustDirection::Increment ? 1 : -1; });
                });
        }
    };
    mount(Volume{});
    const AxElement* v = element("Volume");
    ASSERT_NE(v, nullptr);
    // No role is set on the capsule, so this one comes from the adjustable action.
    EXPECT_EQ(v->role, AxRole::Adjustable);
    EXPECT_EQ(v->value, "3");
    v->adjust(AdjustDirection::Increment);
    settle();
    // Looks the element up again after settling, because v describes the tree as it was before the
    // update.
    EXPECT_EQ(element("Volume")->value, "4");
    // Two steps without a settle between them: 4 - 1 - 1 = 2. Had the second started from the last
    // drawn value, the result would be 3.
    element("Volume")->adjust(AdjustDirection::Decrement);
    element("Volume")->adjust(AdjustDirection::Decrement);
    settle();
    EXPECT_EQ(element("Volume")->value, "2");
}

}  // namespace
}  // namespace views_test
