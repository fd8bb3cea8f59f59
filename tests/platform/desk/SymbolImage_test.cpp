// Symbol images: every name the application asks for draws, unknown names give nothing, weight
// and tint change the picture as they should, and a labelled sheet of every symbol at 16 and
// 32 pt, regular and semibold, is left to look at (shots/desk/symbols.png).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/Bundle.h"
#include "platform/desk/SymbolImage.h"
#include "platform/gfx/BitmapContext.h"
#include "platform/gfx/ImageIO.h"
#include "platform/text/TextDrawing.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace desk;

// The names the application's code asks for.
const std::vector<std::string> kUsedNames = {
    "heart.fill", "zzz", "music.note", "exclamationmark", "questionmark", "battery.0percent",
    "battery.0", "battery.75", "battery.75percent", "drop.fill", "horn.blast.fill", "horn.fill",
    "speaker.wave.2.fill", "sparkles", "fork.knife", "bell.fill", "snowflake", "flame.fill",
    "gift", "gift.fill", "bolt.fill", "paintpalette", "paintpalette.fill", "clock", "sun.max",
    "capsule", "rays", "hand.tap", "slider.horizontal.3", "square.stack.3d.up.fill",
    "pawprint.fill", "theatermasks.fill", "bolt.heart.fill", "textformat",
    "rectangle.topthird.inset.filled", "paintbrush.fill", "power", "globe", "menubar.rectangle",
    "leaf.fill", "hand.raised.fill", "command", "info.circle.fill", "cursorarrow.rays",
    "moon.zzz.fill", "cpu", "eye.slash", "gearshape", "circle.lefthalf.filled", "chevron.down",
    "chevron.left", "chevron.left.2", "chevron.compact.left", "chevron.compact.right",
    "checkmark", "checkmark.circle.fill", "apple.logo", "magnifyingglass", "wifi", "switch.2",
    "backward.fill", "pause.fill", "play.fill", "forward.fill", "nosign", "plus", "minus",
    "square.and.arrow.down", "pencil", "exclamationmark.triangle.fill", "stop.fill", "seal.fill",
    "waveform", "app.dashed", "light.recessed.3", "figure.walk", "figure.run", "trash",
    "arrow.uturn.backward", "sparkles.rectangle.stack.fill", "ellipsis.circle", "chart.bar.fill",
    "hat.widebrim", "face.smiling"};

// Points the main bundle at the source tree's Resources folder, where the symbol artwork is looked
// up, and puts the old path back afterwards. The bundle is shared by the whole process, so a path
// left behind would reach other tests.
class SymbolImageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = base::Bundle::main().resourcePath;
        base::Bundle::main().resourcePath = testing_support::sourceDir() / "Resources";
    }
    void TearDown() override { base::Bundle::main().resourcePath = saved_; }

    // Draws a symbol that is expected to exist. A missing one is recorded as a failure without
    // ending the test, since a function that returns a value cannot use ASSERT. The caller then
    // gets an empty SymbolImage, whose image must be checked before use if the test is to carry
    // on.
    static SymbolImage draw(const std::string& name, SymbolConfiguration config) {
        auto image = symbolImage(name, config);
        EXPECT_TRUE(image.has_value()) << name;
        return image.value_or(SymbolImage{});
    }
    // Pixels whose alpha is above half.
    static int inked(const gfx::Image& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y) {
            // The comparison adds 1 or 0. Counting only alpha above 127 leaves out the faint half
            // of the antialiased edges.
            for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y).a > 127;
        }
        return n;
    }

  private:
    std::filesystem::path saved_;
};

TEST_F(SymbolImageTest, EveryNameTheApplicationUsesDrawsSomething) {
    for (const auto& name : kUsedNames) {
        ASSERT_TRUE(symbolExists(name)) << name;
        auto image = draw(name, {.pointSize = 16, .scale = 2});
        ASSERT_TRUE(image.image) << name;
        // A square symbol at this size has 39 × 39 = 1521 pixels, so 30 is a low bar that catches
        // blank pictures yet lets thin ones such as a minus pass.
        EXPECT_GT(inked(*image.image), 30) << name << " draws almost nothing";
    }
}

TEST_F(SymbolImageTest, UnknownOrUnsafeNamesGiveNoImage) {
    // The names cover an unknown symbol, an empty name, a path out of the symbol folder, wrong
    // case, a trailing slash, a leading dot and a space. Both symbolExists and symbolImage must
    // refuse each of them, so neither may rely on the other having been called.
    for (std::string name : {"no.such.symbol", "", "../Localization/en", "Heart.fill",
                             "heart.fill/", ".hidden", "heart fill"}) {
        EXPECT_FALSE(symbolExists(name)) << name;
        EXPECT_FALSE(symbolImage(name, {}).has_value()) << name;
    }
}

// Zero and negative point sizes and a zero scale give an empty result for a name that does exist,
// so the refusal comes from the configuration alone.
TEST_F(SymbolImageTest, ABadSizeOrScaleGivesNoImage) {
    EXPECT_FALSE(symbolImage("plus", {.pointSize = 0}).has_value());
    EXPECT_FALSE(symbolImage("plus", {.pointSize = -3}).has_value());
    EXPECT_FALSE(symbolImage("plus", {.pointSize = 13, .scale = 0}).has_value());
}

TEST_F(SymbolImageTest, ImageSizeFollowsPointSizeScaleAndTheArtworksShape) {
    auto square = draw("plus", {.pointSize = 16, .scale = 2});
    EXPECT_EQ(square.image->height(), 39);  // 16 × 1.2 × 2 = 38.4, rounded up
    EXPECT_EQ(square.image->width(), 39);
    // The size in points comes from the rounded pixels, 39 / 2 = 19.5, and not from 16 × 1.2 =
    // 19.2, so drawing at this size maps pixels one to one at scale 2.
    EXPECT_DOUBLE_EQ(square.size.height, 19.5);
    auto wide = draw("battery.75", {.pointSize = 10, .scale = 1});
    EXPECT_EQ(wide.image->height(), 12);
    // The height is 10 × 1.2 = 12 pixels and the width follows the box, 12 × 32 / 24 = 16.
    EXPECT_EQ(wide.image->width(), 16);  // the battery's box is 32 × 24
}

TEST_F(SymbolImageTest, TintColoursTheInkAndTemplatesAreBlack) {
    auto red = draw("stop.fill", {.pointSize = 20, .tint = gfx::Color::rgba(1, 0, 0), .scale = 1});
    // The stop symbol is solid in its middle, so the centre pixel shows the ink's own colour
    // without edge blending.
    gfx::Color centre = red.image->color(red.image->width() / 2, red.image->height() / 2);
    EXPECT_GT(centre.r, 0.95);
    EXPECT_LT(centre.g, 0.05);
    EXPECT_GT(centre.a, 0.95);
    // Giving a tint is what makes the picture not a template; the same symbol without one, below,
    // is a black mask marked as a template.
    EXPECT_FALSE(red.isTemplate);
    EXPECT_EQ(red.image->pixel(0, 0).a, 0) << "outside the artwork stays clear";

    auto mask = draw("stop.fill", {.pointSize = 20, .scale = 1});
    EXPECT_TRUE(mask.isTemplate);
    gfx::Color ink = mask.image->color(mask.image->width() / 2, mask.image->height() / 2);
    EXPECT_LT(ink.r + ink.g + ink.b, 0.05);
    EXPECT_GT(ink.a, 0.95);
}

TEST_F(SymbolImageTest, ATranslucentTintFadesTheWholeSymbolEvenly) {
    // The snowflake's strokes cross at the centre; the crossing must not be darker.
    auto half = draw("snowflake",
                     {.pointSize = 30, .tint = gfx::Color::rgba(1, 1, 1, 0.5), .scale = 1});
    int cx = half.image->width() / 2, cy = half.image->height() / 2;
    // Half of 255 is about 128. If each stroke were blended separately, the crossing would reach 1
    // - 0.5 × 0.5 = 0.75, about 191, so the tint's alpha has to apply to the finished symbol as a
    // whole.
    EXPECT_NEAR(half.image->pixel(cx, cy).a, 128, 2);
}

TEST_F(SymbolImageTest, HeavierWeightsCarryMoreInk) {
    // The order must run from lightest to heaviest, because each weight is compared with the one
    // before it.
    std::vector<SymbolWeight> weights = {SymbolWeight::Regular, SymbolWeight::Medium,
                                         SymbolWeight::Semibold, SymbolWeight::Bold,
                                         SymbolWeight::Heavy, SymbolWeight::Black};
    for (std::string name : {"minus", "heart.fill", "gearshape"}) {
        // Starts again for each symbol, since amounts of ink can only be compared within one
        // shape. It also makes the Regular weight draw at least one pixel.
        int previous = 0;
        for (auto weight : weights) {
            // The temporary picture lives until the end of this statement, so the reference passed
            // to inked stays valid while it counts.
            int ink = inked(*draw(name, {.pointSize = 24, .weight = weight, .scale = 2}).image);
            EXPECT_GT(ink, previous) << name << " weight " << static_cast<int>(weight);
            previous = ink;
        }
    }
}

TEST_F(SymbolImageTest, CutOutsStayClearInsideFilledSymbols) {
    // The info circle's stem and the check of the filled check circle are holes in the disc.
    auto info = draw("info.circle.fill", {.pointSize = 40, .scale = 1});
    int w = info.image->width(), h = info.image->height();
    // Positions are given in 24ths of the picture, multiplied before dividing to keep the integer
    // result exact enough. The height is 40 × 1.2 = 48 pixels, so this is row 28, just below the
    // middle.
    EXPECT_LT(info.image->pixel(w / 2, h * 14 / 24).a, 30) << "the stem is cut out";
    // Well to the left of the stem on the middle row, so a symbol that is clear all over cannot
    // pass.
    EXPECT_GT(info.image->pixel(w * 5 / 24, h / 2).a, 220) << "the disc around it is ink";
    auto pause = draw("pause.fill", {.pointSize = 40, .scale = 1});
    EXPECT_LT(pause.image->pixel(pause.image->width() / 2, pause.image->height() / 2).a, 30)
        << "the gap between the bars";
}

// The sheet: for each symbol its name and four pictures (16 pt regular, 16 pt semibold, 32 pt
// regular, 32 pt semibold) at 2× in one row; columns of rows across the page.
TEST_F(SymbolImageTest, SheetOfEverySymbol) {
    auto names = symbolNames();
    // The sheet is laid out from the names the library lists, not from kUsedNames, so it can also
    // show symbols the application does not ask for.
    ASSERT_GE(names.size(), kUsedNames.size());
    const double rowHeight = 44, columnWidth = 330;
    const int perColumn = 22;
    // Rounds up so that a partly filled last column gets its room: 23 names need 2 columns.
    int columns = static_cast<int>((names.size() + perColumn - 1) / perColumn);
    // The size is in points and the context works at scale 2, so the picture has twice as many
    // pixels each way. The extra 10 points leave a margin around the cells.
    auto sheet = gfx::BitmapContext::make({columnWidth * columns + 10, rowHeight * perColumn + 10},
                                          2, gfx::PixelFormat::RGBA8Premultiplied,
                                          gfx::Origin::TopLeft);
    ASSERT_TRUE(sheet);
    sheet->paint(gfx::Color::white());
    auto label = text::Font::system(9);
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The integer division has to happen before the conversion to double, or columns would
        // drift sideways. Name 23 lands in column 1, row 1, at x = 336 and y = 50.
        double x = 6 + columnWidth * static_cast<double>(i / perColumn);
        double y = 6 + rowHeight * static_cast<double>(i % perColumn);
        sheet->setFillColor(gfx::Color::grey(0.93));
        // Shades every other row so that a name can be followed across to its pictures. The column
        // length is even, so the stripes line up from one column to the next.
        if (i % 2) sheet->fillRect({x - 2, y - 2, columnWidth - 8, rowHeight});
        text::drawText(*sheet, names[i], label, {x, y + 24}, gfx::Color::grey(0.25));
        // Leaves 128 points for the name. Four square pictures then take 19.5 × 2 + 38.5 × 2 plus
        // four gaps of 6, or 140 points, which fits the 330-point column.
        double px = x + 128;
        for (double pt : {16.0, 32.0}) {
            for (auto weight : {SymbolWeight::Regular, SymbolWeight::Semibold}) {
                auto s = draw(names[i], {.pointSize = pt, .weight = weight, .scale = 2});
                // The failure is already recorded by draw; skipping the picture lets the rest of
                // the sheet be finished and written.
                if (!s.image) continue;
                // Centres the picture in the row less 4 points: a 38.5-point one starts 0.75 below
                // y.
                double top = y + (rowHeight - 4 - s.size.height) / 2;
                sheet->drawImage(*s.image, {px, top, s.size.width, s.size.height});
                // Moves on by the picture's own width, so wide symbols do not overlap the next
                // one.
                px += s.size.width + 6;
            }
        }
    }
    auto path = testing_support::shotsDir("desk") / "symbols.png";
    ASSERT_TRUE(gfx::writePNG(*sheet->makeImage(), path).ok());
}

}  // namespace
