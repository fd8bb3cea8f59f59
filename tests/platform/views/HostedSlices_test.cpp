// A hosted layer tree of nine sublayers, each showing a cropped part of one picture (a picture
// stretched in nine parts, as the kit's glow once was), after a text in a row and before another
// view: at every size, the nine parts and the view after them are drawn, both in a picture of
// the host and in the host's own picture over frames that redraw only what changed. At sizes
// where a middle part comes out a rounding error wide, drawing it once stopped everything after
// it from showing.
#include <array>
#include <cmath>

#include "platform/gfx/BitmapContext.h"
#include "platform/layers/Transaction.h"
#include "tests/platform/views/ViewHarness.h"

namespace views_test {
namespace {

// The picture: 3 × 3 cells of 10 pixels, each its own colour, shown at 2 pixels per point
// (15 × 15 points); its middle cell stretches.
constexpr int kSliceCell = 10;
constexpr double kSliceScale = 2;
constexpr double kSliceSide = 3 * kSliceCell / kSliceScale;
const std::array<gfx::Color, 9> kSliceColours = {  // the picture's cells, top row first
    gfx::Color::rgba(1, 0, 0),   gfx::Color::rgba(0, 0, 1),     gfx::Color::rgba(1, 1, 0),
    gfx::Color::rgba(1, 0, 1),   gfx::Color::rgba(0, 1, 1),     gfx::Color::rgba(0.5, 0, 0),
    gfx::Color::rgba(0, 0, 0.5), gfx::Color::rgba(0.5, 0.5, 0), gfx::Color::rgba(0.5, 0, 0.5)};
const gfx::Color kAfterColour = gfx::Color::rgba(0, 1, 0);

gfx::ImageRef slicedPicture() {
    auto g =
        gfx::BitmapContext::makePixels(3 * kSliceCell, 3 * kSliceCell, 1,
                                       gfx::PixelFormat::RGBA8Premultiplied, gfx::Origin::TopLeft);
    if (!g) return nullptr;
    for (std::size_t i = 0; i < kSliceColours.size(); ++i) {
        g->setFillColor(kSliceColours[i]);
        g->fillRect({static_cast<double>(i % 3 * kSliceCell),
                     static_cast<double>(i / 3 * kSliceCell), kSliceCell, kSliceCell});
    }
    return g->makeImage();
}

// One axis of the nine parts: where the three spans start in the picture (unit) and in a
// destination `length` points long. The ends keep their size and shrink in proportion when
// they do not fit; the middle takes the rest.
struct SliceSpans {
    std::array<double, 4> unit;
    std::array<double, 4> at;
};

SliceSpans sliceSpans(double length) {
    constexpr double start = 1.0 / 3, middle = 1.0 / 3;  // the stretching cell, in unit terms
    SliceSpans s;
    s.unit = {0, start, start + middle, 1};
    double head = start * kSliceSide, tail = (1 - start - middle) * kSliceSide;
    if (head + tail > length) {
        const double f = length / (head + tail);
        head *= f;
        tail *= f;
    }
    s.at = {0, head, std::max(length - tail, head), length};
    return s;
}

// The frame of part (row, col) in the view's layer space (y up, row 0 at the bottom).
gfx::Rect slicePart(gfx::Size size, int row, int col) {
    const SliceSpans xs = sliceSpans(size.width), ys = sliceSpans(size.height);
    return {xs.at[col], ys.at[row], xs.at[col + 1] - xs.at[col], ys.at[row + 1] - ys.at[row]};
}

class SlicedPictureView : public LayerView {
  public:
    gfx::ImageRef picture = slicedPicture();
    void layout() override {
        layers::TransactionScope scope(true);
        while (layer()->sublayers().size() < 9) {
            auto part = std::make_shared<layers::Layer>();
            part->setContents(picture);
            part->setContentsScale(kSliceScale);
            part->setContentsGravity(layers::ContentsGravity::Resize);
            layer()->addSublayer(part);
        }
        const SliceSpans xs = sliceSpans(bounds().size.width),
                         ys = sliceSpans(bounds().size.height);
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col) {
                const auto& part = layer()->sublayers()[static_cast<std::size_t>(row * 3 + col)];
                part->setContentsRect({xs.unit[col], ys.unit[row], xs.unit[col + 1] - xs.unit[col],
                                       ys.unit[row + 1] - ys.unit[row]});
                part->setFrame(slicePart(bounds().size, row, col));
            }
        }
    }
};

struct SlicedPicture {
    using HostedView = SlicedPictureView;
    std::shared_ptr<SlicedPictureView> make() const {
        return std::make_shared<SlicedPictureView>();
    }
    void update(SlicedPictureView&) const {}
};

// Text, the nine parts at `size`, then a green square.
View slicedRow(const std::string& text, gfx::Size size) {
    return HStack({Text(text), View(SlicedPicture{}).frame(size.width, size.height).id("sliced"),
                   Fill(kAfterColour).frame(12, 12).id("after")},
                  VAlign::Center, 0)
        .frame(200, 40, Alignment::topLeading());
}

struct SlicedRow {
    std::string text;
    gfx::Size size;
    View body(Ctx<SlicedRow>&) const { return slicedRow(text, size); }
};

// The row going through `sizes`, one step for each click of "next", above a view that stays.
struct SlicedSteps {
    std::string text;
    std::vector<gfx::Size> sizes;
    struct State {
        std::size_t step = 0;
    };
    View body(Ctx<SlicedSteps>& ctx) const {
        auto h = ctx.handle();
        const gfx::Size size = sizes[ctx.state().step % sizes.size()];
        return VStack(
            {slicedRow(text, size), Button("next", [h] { h.update([](State& s) { ++s.step; }); })},
            HAlign::Leading, 0);
    }
};

bool showsColour(gfx::PixelRGBA8 p, const gfx::Color& c) {
    auto close = [](int got, double want) { return std::abs(got - want * 255) <= 8; };
    return close(p.r, c.r) && close(p.g, c.g) && close(p.b, c.b) && p.a == 255;
}

class HostedSlicesTest : public ViewTest {
  protected:
    // What of the row is missing from `image` (a picture of the host at scale 2): the view after
    // the parts, and every part at least 1.5 points across.
    std::string missing(const gfx::ImageRef& image) {
        if (!image) return "no picture";
        std::string out;
        const Rect after = frame("after");
        if (!showsColour(pixel(image, after.midX(), after.midY()), kAfterColour))
            out += " the view after;";
        const Rect sliced = frame("sliced");
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col) {
                const gfx::Rect part = slicePart(sliced.size, row, col);
                if (part.width() < 1.5 || part.height() < 1.5) continue;
                const double x = sliced.minX() + part.midX(), y = sliced.maxY() - part.midY();
                const auto colour = kSliceColours[static_cast<std::size_t>((2 - row) * 3 + col)];
                if (!showsColour(pixel(image, x, y), colour)) {
                    out += " part " + std::to_string(row) + "," + std::to_string(col) + ";";
                }
            }
        }
        return out;
    }
    // The host's own picture, as it stands after its last pass.
    gfx::ImageRef hostPicture() { return host().contentLayer()->displayedContents(2); }
};

// Lengths 6, 3.3 and 0.7 leave the middle a rounding error wide (the ends, shrunk to fit, fill
// all of it but the last bit); the texts put the parts on whole and on fractional points.
const std::array<gfx::Size, 7> kSlicedSizes = {
    {{40, 20}, {15, 15}, {6, 20}, {20, 6}, {3.3, 3.3}, {0.7, 12}, {40, 3.3}}};
const std::array<const char*, 4> kSlicedTexts = {"", "a", "ab", "Hello"};

TEST(HostedSlicesTable, HoldsMiddlesARoundingErrorWide) {
    int slivers = 0;
    for (gfx::Size size : kSlicedSizes) {
        for (double length : {size.width, size.height}) {
            const SliceSpans s = sliceSpans(length);
            const double middle = s.at[2] - s.at[1];
            if (middle > 0 && middle < 1e-9) ++slivers;
        }
    }
    EXPECT_GE(slivers, 3) << "the table's sizes must reach the case they are about";
}

TEST_F(HostedSlicesTest, TheNinePartsAndTheViewAfterThemAreDrawnAtEverySize) {
    for (const char* text : kSlicedTexts) {
        for (gfx::Size size : kSlicedSizes) {
            mount(View(SlicedRow{text, size}), Size{200, 40});
            const std::string where = std::string("after \"") + text + "\", " +
                                      std::to_string(size.width) + " × " +
                                      std::to_string(size.height);
            EXPECT_EQ(missing(render()), "") << where << ": a picture of the host";
            EXPECT_EQ(missing(hostPicture()), "") << where << ": the host's own picture";
        }
    }
}

// The host keeps its picture and redraws only what changed: the row goes to sizes whose
// middle is a sliver and back, while the view below it is not redrawn.
TEST_F(HostedSlicesTest, AFrameThatRedrawsPartOfTheHostDrawsThePartsAndWhatFollows) {
    const std::vector<gfx::Size> steps = {{40, 20}, {6, 20}, {40, 20}, {20, 6}, {40, 20}};
    for (const char* text : kSlicedTexts) {
        mount(VStack({View(SlicedSteps{text, steps}),
                      Fill(gfx::Color::rgba(0.5, 0.5, 0.5)).frame(200, 60).id("below")},
                     HAlign::Leading, 0)
                  .frame(200, 160, Alignment::topLeading()),
              Size{200, 160});
        ASSERT_EQ(missing(hostPicture()), "") << text;
        const Rect below = frame("below");
        for (std::size_t step = 1; step < steps.size(); ++step) {
            click("next");
            update();
            const std::string where = std::string("after \"") + text + "\", then " +
                                      std::to_string(steps[step].width) + " × " +
                                      std::to_string(steps[step].height);
            ASSERT_FALSE(host().lastDamage().empty()) << where;
            for (const Rect& damaged : host().lastDamage()) {
                EXPECT_LT(damaged.maxY(), below.midY()) << where << ": only the top redrawn";
            }
            EXPECT_EQ(missing(hostPicture()), "") << where;
        }
    }
}

// Every size in a column, a blue bar drawn after them all.
TEST_F(HostedSlicesTest, APictureOfTheRowsToLookAt) {
    std::vector<View> rows;
    for (gfx::Size size : kSlicedSizes) {
        rows.push_back(View(SlicedRow{"ab", size}).frame(200, 26, Alignment::topLeading()));
    }
    rows.push_back(Fill(gfx::Color::rgba(0, 0, 1)).frame(200, 10).id("last"));
    mount(VStack(std::move(rows), HAlign::Leading, 0)
              .frame(200, 200, Alignment::topLeading())
              .background(Fill(gfx::Color::rgba(0.9, 0.9, 0.9))),
          Size{200, 200});
    const auto image = render();
    savePNG(image, "hosted-slices");
    const Rect last = frame("last");
    EXPECT_TRUE(showsColour(pixel(image, last.midX(), last.midY()), gfx::Color::rgba(0, 0, 1)))
        << "the bar drawn after every row";
}

}  // namespace
}  // namespace views_test
