// A sheet of the small previews over the real art the build makes: every pet kind's figure at
// rest ("idle") and walking (the loop, caught part way through), and three decorations hanging
// as stills under strips. Written to shots/panel/pets-decor.png to look at. The probes check
// that each figure is drawn whole inside its box (not clipped at the top or the leading side),
// that the walking figures move on while the resting ones hold still, and that each decoration
// hangs below its strip's bar, inside the strip.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ranges>
#include <string>
#include <vector>

#include "tests/support/ColourGap.h"
#include "main/decor/DecorPack.h"
#include "main/kit/UI2Live.h"
#include "main/kit/UI2PetAtlas.h"
#include "main/kit/UI2PetFigure.h"
#include "main/panel/DecorOverlayCache.h"
#include "main/panel/DecorStripOverlay.h"
#include "main/stage/PetKindInfo.h"
#include "main/stage/PetSprite.h"
#include "platform/base/Bundle.h"
#include "platform/base/RunLoop.h"
#include "platform/gfx/ImageIO.h"
#include "platform/views/Host.h"
#include "platform/views/Primitives.h"
#include "platform/views/Shape.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace tessaline;
using namespace views;

// Builds one large picture from cells of fixed size, then finds every figure and strip in it again
// by arithmetic. petCell and strip make the views, while figureBox and stripsTop repeat the same
// sizes and gaps for the probes, so a change to the layout must be made on both sides. The test
// renders twice on a manual clock and compares pixels inside those boxes. Atlases, sprites,
// decorations and the bundle path are shared, so the fixture resets or restores them.
constexpr double kSheetScale = 2;
constexpr double kPetsPad = 12;
constexpr gfx::Size kFigure{64, 56};  // the box of one figure
// Two 64-point figures and 24 more make 152 points: 8 go between the figures, the remaining 16
// separate the cell from the next.
constexpr double kPetCellW = 2 * kFigure.width + 24;
constexpr double kLabelH = 16;
constexpr double kPetCellH = kLabelH + kFigure.height + 12;
constexpr int kColumns = 5;
constexpr gfx::Size kStripBox{232, 64};
constexpr double kBarH = 22;  // the bar along the top of each strip; the decoration hangs below
const gfx::Color kSheetBack = gfx::Color::rgba(0.1, 0.1, 0.13);
const gfx::Color kDesk = gfx::Color::rgba(0.16, 0.2, 0.3);
const std::vector<BarDecor> kHung{BarDecor::garland, BarDecor::fairy, BarDecor::icicles};

// Pixel rectangle of a box in points.
struct PixelBox {
    int x0, y0, x1, y1;
    // Fractions of a pixel are cut off. The right and lower edges are exclusive, as the loops
    // below stop before them.
    static PixelBox of(double x, double y, double w, double h) {
        return {static_cast<int>(x * kSheetScale), static_cast<int>(y * kSheetScale),
                static_cast<int>((x + w) * kSheetScale), static_cast<int>((y + h) * kSheetScale)};
    }
};

// The bounding box of the pixels in `box` that differ from `back`; none when all match.
std::optional<PixelBox> inked(const gfx::Image& image, PixelBox box, gfx::Color back) {
    std::optional<PixelBox> out;
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x) {
            // Small differences from the background, such as faint soft edges, do not count as
            // ink.
            if (testing_support::colourGap(image.color(x, y), back) < 0.12) continue;
            // Starts from the first inked pixel. Unlike the box passed in, the result has
            // inclusive edges, so a single pixel gives a width of 0.
            if (!out) out = PixelBox{x, y, x, y};
            out->x0 = std::min(out->x0, x);
            out->y0 = std::min(out->y0, y);
            out->x1 = std::max(out->x1, x);
            out->y1 = std::max(out->y1, y);
        }
    return out;
}

// Compares pixels exactly, without the tolerance inked() has; both pictures must cover the box.
int differing(const gfx::Image& a, const gfx::Image& b, PixelBox box) {
    int n = 0;
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

class PetsDecorSheetTest : public testing_support::ManualTimeTest {
  protected:
    void SetUp() override {
        ManualTimeTest::SetUp();
        // Saved before the switch, as TearDown puts it back.
        saved_ = base::Bundle::main().resourcePath;
        base::Bundle::main().resourcePath = testing_support::buildDir() / "Resources";
        // A fatal failure in SetUp keeps the test body from running, so missing art is reported
        // once here and not as a failure for every pet.
        ASSERT_TRUE(std::filesystem::exists(base::Bundle::main().resourcePath / "Pets" / "cat"))
            << "the build draws the atlases first";
        UI2PetAtlas::resetForTesting();
        PetSprite::resetForTesting();
        DecorPack::resetForTesting();
        UI2Live::resetForTesting();
    }
    void TearDown() override {
        host_.reset();
        UI2PetAtlas::resetForTesting();
        PetSprite::resetForTesting();
        DecorPack::resetForTesting();
        UI2Live::resetForTesting();
        base::Bundle::main().resourcePath = saved_;
        ManualTimeTest::TearDown();
    }
    // Takes all kinds, not just the offered ones, so a kind without usable art gets a cell and
    // fails the ink check.
    static std::vector<PetKind> kinds() {
        std::vector<PetKind> out;
        for (PetKind k : PetKind::allCases())
            if (k != PetKind::off) out.push_back(k);
        return out;
    }
    static View label(const std::string& text) {
        return Text(text)
            .font(FontSpec::system(10, text::Weight::Semibold))
            .foregroundStyle(gfx::Color::rgba(1, 1, 1, 0.8))
            .frame(kPetCellW, kLabelH, Alignment::topLeading());
    }
    View petCell(PetKind kind) const {
        // The faint backing fills the whole box and gives the probes one even colour to tell the
        // figure from.
        auto figure = [kind](std::string clip, bool animate) {
            return View(UI2PetFigure{.kind = kind, .clip = std::move(clip), .animate = animate})
                .frame(kFigure.width, kFigure.height)
                .background(Fill(gfx::Color::rgba(1, 1, 1, 0.04)));
        };
        return VStack({label(std::string(kind.rawValue())),
                       HStack({figure("idle", false), figure("walk", true)}, VAlign::Bottom, 8)},
                      HAlign::Leading, 0)
            .frame(kPetCellW, kPetCellH, Alignment::topLeading());
    }
    // The bar's height is also passed as the overlay's edge, so the drawn bar and the line the
    // decoration hangs from stay together. The overlay gets a plain pointer to the cache, which
    // the fixture keeps alive longer than the host.
    View strip(BarDecor decor) const {
        View bar = Fill(gfx::Color::rgba(0.42, 0.3, 0.66)).frame(std::nullopt, kBarH);
        View backdrop = VStack({bar, Fill(kDesk)}, HAlign::Center, 0);
        return VStack({label(std::string(decor.rawValue())),
                       ZStack({backdrop, View(DecorStripOverlay{.decor = decor,
                                                                .edge = kBarH,
                                                                .radius = 10,
                                                                .cache = cache_.get()})})
                           .frame(kStripBox.width, kStripBox.height)
                           .clipShape(RoundedRectangle(10))},
                      HAlign::Leading, 0)
            .frame(kStripBox.width + 10, kLabelH + kStripBox.height, Alignment::topLeading());
    }
    // Where figure `column` (0 idle, 1 walk) of kind number `i` sits on the sheet, in points.
    static gfx::Rect figureBox(std::size_t i, int column) {
        // For kind 6, walking: one row down and one cell across, x = 12 + 152 + 64 + 8 = 236 and y
        // = 12 + 84 + 16 = 112.
        const double x = kPetsPad + (i % kColumns) * kPetCellW + column * (kFigure.width + 8);
        const double y = kPetsPad + (i / kColumns) * kPetCellH + kLabelH;
        return {x, y, kFigure.width, kFigure.height};
    }
    static double stripsTop(std::size_t kindCount) {
        // Rounds the number of rows up: 11 kinds give (11 + 4) / 5 = 3 rows, so the strips start
        // at 12 + 3 * 84 + 8 = 272. The final 8 is the inset above the strips' row.
        return kPetsPad + ((kindCount + kColumns - 1) / kColumns) * kPetCellH + 8;
    }

    std::shared_ptr<DecorOverlayCache> cache_ = std::make_shared<DecorOverlayCache>();
    std::unique_ptr<Host> host_;
    std::filesystem::path saved_;
};

TEST_F(PetsDecorSheetTest, EveryPetAtRestAndWalkingAndThreeDecorationsUnderStrips) {
    const std::vector<PetKind> all = kinds();
    std::vector<View> rows;
    for (std::size_t i = 0; i < all.size(); i += kColumns) {
        std::vector<View> cells;
        // The last row may be short, so the end is capped at the number of kinds.
        for (std::size_t j = i; j < std::min(all.size(), i + kColumns); ++j)
            cells.push_back(petCell(all[j]));
        rows.push_back(HStack(std::move(cells), VAlign::Top, 0));
    }
    std::vector<View> strips;
    for (BarDecor d : kHung) strips.push_back(strip(d));
    rows.push_back(HStack(std::move(strips), VAlign::Top, 0).padding(EdgeInsets{8, 0, 0, 0}));
    const gfx::Size size{2 * kPetsPad + kColumns * kPetCellW,
                         stripsTop(all.size()) + kLabelH + kStripBox.height + kPetsPad};
    host_ = std::make_unique<Host>(
        VStack(std::move(rows), HAlign::Leading, 0)
            .padding(kPetsPad)
            .frame(size.width, size.height, Alignment::topLeading())
            .background(Fill(kSheetBack)),
        HostOptions{.environment = Environment{}
                                       .with(env::colorScheme, ColorScheme::Dark)
                                       .with(env::displayScale, 2.0)});
    host_->setSize(size);
    host_->update();
    // Pending work on the main loop has to run before the next update, or the strips could be
    // pictured without their decorations.
    base::RunLoop::main().drain();  // the decorations' stills
    host_->update();
    advance(0.3);  // the walks part way through their loops
    host_->update();
    const gfx::ImageRef sheet = host_->render(kSheetScale);
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(gfx::writePNG(*sheet, testing_support::shotsDir("panel") / "pets-decor.png").ok());

    // Far enough for a walk to reach another frame; this second picture serves only the comparison
    // of movement.
    advance(0.2);
    host_->update();
    const gfx::ImageRef later = host_->render(kSheetScale);
    ASSERT_TRUE(later);
    // Sampled from the picture because the backing is translucent over the sheet. The point lies 1
    // point inside the first box, so that corner must stay free of the figure.
    const gfx::Color cellBack =
        sheet->color(static_cast<int>((figureBox(0, 0).origin.x + 1) * kSheetScale),
                     static_cast<int>((figureBox(0, 0).origin.y + 1) * kSheetScale));
    for (std::size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(std::string(all[i].rawValue()));
        for (int column : {0, 1}) {
            const gfx::Rect r = figureBox(i, column);
            const PixelBox box = PixelBox::of(r.origin.x, r.origin.y, r.size.width, r.size.height);
            const auto ink = inked(*sheet, box, cellBack);
            ASSERT_TRUE(ink) << "a figure is drawn in box " << column;
            // Ink touching the edge would suggest a figure cut off there, so a gap of more than 2
            // pixels is required at the top.
            EXPECT_GT(ink->y0, box.y0 + 2) << "not cut at the top";
            EXPECT_GT(ink->x0, box.x0) << "not cut at the leading side";
            EXPECT_GT((ink->x1 - ink->x0) * (ink->y1 - ink->y0), 400) << "a figure, not a speck";
            // The margin is in pixels: at scale 2, the figure's lowest ink may end about 6 points
            // above the box's lower edge.
            EXPECT_GE(ink->y1, box.y1 - 12) << "standing on the bottom of its box";
        }
        const gfx::Rect rest = figureBox(i, 0), walk = figureBox(i, 1);
        // No tolerance is needed: a still figure must draw exactly the same pixels at both times.
        EXPECT_EQ(differing(*sheet, *later,
                            PixelBox::of(rest.origin.x, rest.origin.y, rest.size.width,
                                         rest.size.height)),
                  0)
            << "the resting figure holds still";
        EXPECT_GT(differing(*sheet, *later,
                            PixelBox::of(walk.origin.x, walk.origin.y, walk.size.width,
                                         walk.size.height)),
                  20)
            << "the walking figure moves on";
    }
    // The ducks bring their duckling, yellow, at the trailing side of the duck.
    const auto ducks = std::find(all.begin(), all.end(), PetKind(PetKind::ducks)) - all.begin();
    // Uses the resting figure and searches only its last quarter, from 48 to 64 points across,
    // where the duckling stands.
    const gfx::Rect pond = figureBox(static_cast<std::size_t>(ducks), 0);
    int yellow = 0;
    for (const PixelBox box = PixelBox::of(pond.origin.x + 0.75 * pond.size.width, pond.origin.y,
                                           0.25 * pond.size.width, pond.size.height);
         int y : std::views::iota(box.y0, box.y1))
        for (int x = box.x0; x < box.x1; ++x) {
            const gfx::Color c = sheet->color(x, y);
            yellow += c.r > 0.8 && c.g > 0.6 && c.b < 0.35;
        }
    EXPECT_GT(yellow, 40) << "the duckling";

    const double top = stripsTop(all.size()) + kLabelH;
    for (std::size_t i = 0; i < kHung.size(); ++i) {
        SCOPED_TRACE(std::string(kHung[i].rawValue()));
        // Null means that no still was stored under this key, so box, scale and the other values
        // must match those the overlay uses.
        ASSERT_TRUE(cache_->image(DecorOverlayCache::key(kHung[i], kStripBox, 42.5, 30, 2)));
        // Strips advance by their width plus 10, as strip() frames them: the third starts at 12 +
        // 2 * 242 = 496.
        const double left = kPetsPad + i * (kStripBox.width + 10);
        // Starts 1 point below the bar and ends 1 point above the strip's lower edge, so the bar's
        // own colour is not taken for ink.
        const PixelBox below = PixelBox::of(left + 4, top + kBarH + 1, kStripBox.width - 8,
                                            kStripBox.height - kBarH - 2);
        const auto ink = inked(*sheet, below, kDesk);
        ASSERT_TRUE(ink) << "the decoration hangs below the bar";
        // At least 192 of the strip's 232 points, or 384 pixels, must lie between the first and
        // the last ink.
        EXPECT_GT(ink->x1 - ink->x0, (kStripBox.width - 40) * kSheetScale)
            << "across the whole strip";
        // Ink must begin within 12 pixels, or 6 points, of the probe's top; a decoration placed
        // too low would fail.
        EXPECT_LT(ink->y0, below.y0 + 12) << "from the bar's lower edge";
    }
}

}  // namespace
