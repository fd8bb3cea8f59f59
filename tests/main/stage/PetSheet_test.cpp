// The real pet atlases the build draws: every offered kind loads, with the ducklings, and a
// sheet shows each kind's interface sprites and all sixteen emote badges as the stage asks for
// them on a 24 pt and a 37 pt menu bar (shots/stage/pets-and-emotes.png, for a person to look at).
#include <gtest/gtest.h>

#include <algorithm>

#include "main/stage/PetAtlas.h"
#include "main/stage/PetBody.h"
#include "main/stage/PetEmote.h"
#include "main/stage/PetHooks.h"
#include "main/stage/PetKindInfo.h"
#include "main/stage/PetSprite.h"
#include "platform/gfx/BitmapContext.h"
#include "platform/gfx/ImageIO.h"
#include "platform/text/TextDrawing.h"
#include "tests/main/stage/StageFixture.h"

namespace tessaline::testing {
namespace {

// Pixels per point. The sheet bitmap and the badges are both made at this scale, and `drawSheet`
// divides picture sizes by it, so a frame 102 pixels wide takes 51 points.
constexpr double kScale = 2;

// Runs the stage code against the atlases and symbols of the real build instead of synthetic
// strips, by linking them into the test's own resource directory. The process-wide hook and the
// badge cache are changed for the test and put back afterwards.
class PetSheetTest : public StageTest {
  protected:
    void SetUp() override {
        StageTest::SetUp();
        const auto built = testing_support::buildDir() / "Resources" / "Pets";
        // Checked before anything is replaced. A failed ASSERT in SetUp makes GoogleTest skip the
        // test body, so a missing build gives this message instead of a row of null atlases.
        ASSERT_TRUE(std::filesystem::exists(built / "cat" / "manifest.json"))
            << "the build draws the atlases first";
        // The link cannot be created while something stands at its path. `remove` is not recursive
        // and throws on a directory with contents, so `Pets` must still be empty here.
        std::filesystem::remove(resources() / "Pets");
        std::filesystem::create_directory_symlink(built, resources() / "Pets");
        std::filesystem::create_directory_symlink(
            testing_support::sourceDir() / "Resources" / "Symbols", resources() / "Symbols");
        // The cache is shared by the whole process, and badges kept from an earlier test may have
        // been drawn from other symbol files.
        PetEmote::cache().clear();
        // The interface kit reads the frame width of the extra characters' atlases from their
        // manifests; here the atlas does it in its place.
        savedWidth_ = PetHooks::shared().manifestFrameWidth;
        // An atlas that does not load gives no width instead of a zero, so nothing divides a strip
        // by an invented frame size.
        PetHooks::shared().manifestFrameWidth = [](const std::string& atlas) -> std::optional<double> {
            const PetAtlas::Ref loaded = PetAtlas::named(atlas);
            if (!loaded) return std::nullopt;
            return loaded->frameSize().width;
        };
    }
    void TearDown() override {
        // The hooks object outlives the fixture, so the saved function goes back before the next
        // test runs. The badges drawn from the linked symbols are dropped for the same reason.
        PetHooks::shared().manifestFrameWidth = savedWidth_;
        PetEmote::cache().clear();
        StageTest::TearDown();
    }

  private:
    std::function<std::optional<double>(const std::string&)> savedWidth_;
};

// Stops at the first pixel whose alpha is strictly above `kVisibleAlpha`. An image with only
// fainter pixels, or with no pixels, gives false.
bool anyVisible(const gfx::Image& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y).a > kVisibleAlpha) return true;
    return false;
}

// One row of the sheet: a label and pictures (pixels at kScale) side by side.
struct Row {
    std::string label;
    std::vector<gfx::ImageRef> pictures;
    gfx::Color background;
    double height = 0;  // points
};

base::Status drawSheet(const std::vector<Row>& rows, const std::filesystem::path& file) {
    // Eight points stand above the first row and below each row: two rows of 60 give 8 + 68 + 68 =
    // 144. The drawing loop moves `y` by the same amounts, so a changed gap has to be changed in
    // both places.
    double height = 8;
    for (const Row& row : rows) height += row.height + 8;
    // With the origin at the top left, `y` grows downwards and the rows appear in the order of the
    // vector.
    auto sheet = gfx::BitmapContext::make({760, height}, kScale, gfx::PixelFormat::RGBA8Premultiplied,
                                          gfx::Origin::TopLeft);
    if (!sheet) return base::fail("no sheet bitmap");
    sheet->setFillColor(gfx::Color::grey(0.93));
    sheet->fillRect(sheet->bounds());
    double y = 8;
    for (const Row& row : rows) {
        sheet->setFillColor(row.background);
        // The labels keep the first 120 points. The background ends at 120 + 632 = 752, which
        // leaves a margin of 8 in the sheet's 760.
        sheet->fillRect({120, y, 632, row.height});
        text::drawText(*sheet, row.label, text::Font::system(11, text::Weight::Semibold),
                       {8, y + row.height / 2 + 4}, gfx::Color::grey(0.15));
        double x = 128;
        for (const gfx::ImageRef& picture : row.pictures) {
            const double w = picture->width() / kScale;
            const double h = picture->height() / kScale;
            // Centred in the row's height: a picture 40 points high in a row of 60 starts 10 below
            // the row's top. Pictures are not scaled to fit and the row does not wrap, so a long
            // row would run off the right edge.
            sheet->drawImage(*picture, {x, y + (row.height - h) / 2, w, h});
            x += w + 6;
        }
        y += row.height + 8;
    }
    return gfx::writePNG(*sheet->makeImage(), file);
}

TEST_F(PetSheetTest, EveryOfferedKindLoadsAndTheSheetShowsSpritesAndBadges) {
    const std::vector<PetKind> offered = PetKindInfo::choices();
    ASSERT_GE(offered.size(), 4u) << "off, cat, capybara and ducks at least";
    std::vector<Row> rows;
    std::vector<std::string> atlases;
    for (PetKind kind : offered) {
        if (kind == PetKind::off) continue;
        // The optional is dereferenced without a check, which is why `off` is skipped first.
        const std::string atlas = *PetKindInfo::atlasName(kind);
        auto loaded = PetAtlas::named(atlas);
        ASSERT_NE(loaded, nullptr) << kind.id();
        EXPECT_TRUE(loaded->has("idle")) << kind.id();
        PetBody body(loaded);
        // `play` answering true shows that the atlas has a walk clip a body can run, beyond the
        // mere presence of the strip.
        EXPECT_TRUE(body.play("walk")) << kind.id();
        atlases.push_back(atlas);
    }
    // The ducklings have an atlas of their own that belongs to no separate kind, so the loop above
    // does not reach it.
    if (std::find(offered.begin(), offered.end(), PetKind(PetKind::ducks)) != offered.end()) {
        ASSERT_NE(PetAtlas::named("duckling"), nullptr);
        atlases.push_back("duckling");
    }

    for (const std::string& atlas : atlases) {
        Row row{.label = atlas, .background = gfx::Color::grey(0.85), .height = 60};
        // Each entry is a clip, a frame index and whether to trim. The same idle frame comes
        // untrimmed and trimmed so that the cut can be compared by eye, and index -1 wraps to the
        // last walk frame.
        for (const auto& [clip, index, trim] :
             std::vector<std::tuple<std::string, int, bool>>{{"idle", 0, false},
                                                             {"idle", 0, true},
                                                             {"walk", 0, true},
                                                             {"walk", 2, true},
                                                             {"walk", -1, true},
                                                             {"sleep", 0, true}}) {
            const gfx::ImageRef frame = PetSprite::frame(atlas, clip, index, trim);
            ASSERT_NE(frame, nullptr) << atlas << " " << clip;
            // A frame can load and still be blank, which the null check would not notice.
            EXPECT_TRUE(anyVisible(*frame)) << atlas << " " << clip << " " << index;
            row.pictures.push_back(frame);
        }
        rows.push_back(std::move(row));
    }

    for (const double bar : {24.0, 37.0}) {
        // A bar of 24 gives 7.2 and one of 37 gives 11.1. The floor of 7 takes effect only below
        // about 23.3 points, so neither bar here reaches it.
        const double pt = std::max(0.3 * bar, 7.0);
        // Each bar height is drawn on a dark and on a light background, because a badge that reads
        // well on one can vanish on the other.
        for (const gfx::Color& background : {gfx::Color::grey(0.12), gfx::Color::grey(0.96)}) {
            Row row{.label = std::to_string(static_cast<int>(bar)) + " pt bar",
                    .background = background,
                    .height = bar};
            for (const std::string& name : PetEmote::names()) {
                const gfx::ImageRef badge = PetEmote::image(name, pt, kScale);
                ASSERT_NE(badge, nullptr) << name << " at " << pt;
                row.pictures.push_back(badge);
            }
            // The number after the colon is the count for the badge's bubble. This one ends the
            // row to show two digits at menu bar size.
            const gfx::ImageRef bell = PetEmote::image("bell:12", pt, kScale);
            ASSERT_NE(bell, nullptr);
            row.pictures.push_back(bell);
            rows.push_back(std::move(row));
        }
    }
    Row bubbles{.label = "count bubbles", .background = gfx::Color::grey(0.12), .height = 44};
    // From no count through single digits to two, at 24 points, large enough to check how the
    // digits sit in the bubble.
    for (const char* name : {"bell", "bell:1", "bell:3", "bell:9", "bell:12"}) {
        const gfx::ImageRef badge = PetEmote::image(name, 24, kScale);
        ASSERT_NE(badge, nullptr) << name;
        bubbles.pictures.push_back(badge);
    }
    rows.push_back(std::move(bubbles));
    // Written last: a failed ASSERT above leaves without a new sheet, while a failed EXPECT still
    // lets it be drawn, so a blank frame can be looked at.
    auto written = drawSheet(rows, testing_support::shotsDir("stage") / "pets-and-emotes.png");
    ASSERT_TRUE(written.ok()) << written.error();
}

}  // namespace
}  // namespace tessaline::testing
