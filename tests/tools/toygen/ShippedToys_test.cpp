// The toys the build writes into Resources/Pets/toys, read the way the application reads them:
// every manifest is complete for the application's reader, every named picture loads and fits
// its record, every kind gives a toy, the toy buttons find their pictures, the drawn toys'
// files equal the application's own drawing, the tangle strips match the cat's strips frame
// for frame, and the yuzu's head track covers the capybara's carrying clips. The test leaves a
// sheet of every toy's frames as the toy shows them and of the tangle strips beside the cat's.
#include <gtest/gtest.h>

#include <algorithm>

#include "main/pet/PetToy.h"
#include "main/pet/PetToyArt.h"
#include "main/stage/PetManifest.h"
#include "main/stage/PetSprite.h"
#include "platform/base/Bundle.h"
#include "platform/base/Files.h"
#include "platform/gfx/ImageIO.h"
#include "tests/support/TestSupport.h"

namespace tessaline {
namespace {

// Each name serves both as a picture's file name and as a key into the cat's manifest.
const char* const kTangleClips[] = {"sit_down", "sit", "look_up", "shake"};
// Keys that must be present in the head table and, with the same frame count, in the capybara's
// manifest.
const char* const kCarryClips[] = {"idle", "sniff",    "sit",   "sit_down", "chew", "walk", "turn",
                                   "loaf", "lie_down", "sleep", "look_up",  "yawn", "shake"};

std::filesystem::path petsDir() {
    return testing_support::buildDir() / "Resources" / "Pets";
}

// Points the process-wide bundle at the build's resources for the length of one test. The toy and
// sprite classes are reset on both sides of it, so neither earlier state nor the state of this
// test carries over.
class ShippedToys : public ::testing::Test {
  protected:
    void SetUp() override {
        // Has to be read before the next line overwrites it; TearDown puts it back for the tests
        // that follow in the same process.
        saved_ = base::Bundle::main().resourcePath;
        base::Bundle::main().resourcePath = testing_support::buildDir() / "Resources";
        PetToy::resetForTesting();
        PetSprite::resetForTesting();
        // Holds an explicit false during the test, while TearDown leaves it without a value.
        PetToy::devCalm = false;
    }
    void TearDown() override {
        PetToy::resetForTesting();
        PetSprite::resetForTesting();
        PetToy::devCalm.reset();
        base::Bundle::main().resourcePath = saved_;
    }

    // Failures are recorded with EXPECT because gtest's ASSERT macros can't be used in a function
    // that returns a value. The caller then gets an empty manifest, and its own checks go on from
    // there.
    static PetToyManifest manifest(PetToyKind kind) {
        const auto text = base::files::readText(petsDir() / "toys" / std::string(rawValue(kind)) /
                                                "manifest.json");
        EXPECT_TRUE(text.ok()) << rawValue(kind);
        if (!text.ok()) return {};
        auto m = PetToyManifest::decode(*text);
        // The message is built only when the check fails, so the error is not asked of a good
        // result.
        EXPECT_TRUE(m.ok()) << rawValue(kind) << ": " << m.error();
        return m.ok() ? *m : PetToyManifest{};
    }

    static PetManifest atlas(const std::string& name) {
        const auto text = base::files::readText(petsDir() / name / "manifest.json");
        // A file that can't be read becomes a failed result as well, so the one check below covers
        // both reading and decoding.
        auto m =
            text.ok() ? PetManifest::decode(*text) : base::Result<PetManifest>(base::fail("none"));
        EXPECT_TRUE(m.ok()) << name;
        return m.ok() ? *m : PetManifest{};
    }

  private:
    std::filesystem::path saved_;
};

TEST_F(ShippedToys, EveryManifestIsCompleteAndEveryPictureLoadsAndFits) {
    for (const PetToyKind kind : kAllToyKinds) {
        const std::string name(rawValue(kind));
        const PetToyManifest m = manifest(kind);
        EXPECT_TRUE(m.problems.empty())
            << name << ": " << (m.problems.empty() ? "" : m.problems[0]);
        EXPECT_FALSE(m.sprites.empty()) << name;
        for (const auto& [record, sprite] : m.sprites) {
            // Stops the test here, since the lines below dereference the file name.
            ASSERT_TRUE(sprite.file) << name << "." << record;
            EXPECT_TRUE(plainPathComponent(*sprite.file)) << *sprite.file;
            // Goes through the toy's own image loader, not through the PNG reader the other tests
            // use.
            const gfx::ImageRef image = PetToy::image(petsDir() / "toys" / name / *sprite.file);
            ASSERT_TRUE(image) << name << "/" << *sprite.file;
            // Searching backwards from position 0 can match only at the start, so this skips each
            // record whose name doesn't begin with "roll". The frame and anchor checks below hold
            // for rolling strips alone.
            if (record.rfind("roll", 0) != 0) continue;
            EXPECT_EQ(sprite.frames, 16) << name << "." << record;
            // A remainder would put the frame borders between pixels.
            EXPECT_EQ(image->width() % sprite.frames, 0) << name << "." << record;
            const double frameW = double(image->width()) / sprite.frames;
            // The toy turns about the middle of its frame: a strip 1280 wide has frames of 80 and
            // needs an anchor x of 40.
            EXPECT_DOUBLE_EQ(sprite.anchorPx.x, frameW / 2) << name;
            // The manifest gives the anchor twice, in pixels and as a fraction of the height, and
            // the two must agree: 60 on a strip 80 high is 0.75.
            EXPECT_NEAR(sprite.anchor.y, sprite.anchorPx.y / image->height(), 1e-9) << name;
            // The floor shadow lies below the cut of the air strip; the toy itself above it.
            const int cut = static_cast<int>(std::round(sprite.anchorPx.y + 1.6));
            // Counts in the first frame only, from the cut down: an anchor y of 60 gives
            // round(61.6), so row 62. Any alpha above 0 counts, because a shadow may be very
            // faint.
            int shadowBelow = 0;
            for (int y = cut; y < image->height(); ++y)
                for (int x = 0; x < int(frameW); ++x) shadowBelow += image->pixel(x, y).a > 0;
            EXPECT_GT(shadowBelow, 0) << name << " has no floor shadow";
        }
    }
}

TEST_F(ShippedToys, EveryKindGivesAToy) {
    for (const PetToyKind kind : kAllToyKinds) {
        // A constant stands in for the random source, so each kind is loaded with a low, a middle
        // and a high draw and the outcome is repeatable.
        for (const double u : {0.05, 0.5, 0.95}) {
            auto toy = PetToy::load(kind, 1, 100, 2, [u] { return u; });
            ASSERT_TRUE(toy.ok()) << rawValue(kind) << ": " << toy.error();
            EXPECT_GT((*toy)->r(), 3) << rawValue(kind);
            // The dandelion is made of separate pictures, such as the stem, puff and seed in the
            // sheet below, so the rolling checks don't apply to it.
            if (kind == PetToyKind::dandelion) continue;
            EXPECT_EQ((*toy)->frames(), 16);
            EXPECT_GE((*toy)->centerLift, 3) << rawValue(kind);
        }
    }
    const std::vector<std::string> colourways{"berry", "teal", "mustard"};
    for (std::size_t i = 0; i < 3; ++i) {
        // Takes the middle of each third, 1/6, 1/2 and 5/6, so that no draw falls on the border
        // between two colourways.
        const double u = (i + 0.5) / 3;
        auto yarn = PetToy::make(PetToyKind::yarn, 1, 100, 2, [u] { return u; });
        EXPECT_EQ(yarn->colorway, colourways[i]);
    }
    auto gem = PetToy::make(PetToyKind::gem, 1, 100, 2, [] { return 0.1; });
    EXPECT_EQ(gem->tint, gfx::Color::hex(0xE0245E));
}

TEST_F(ShippedToys, TheToyButtonsFindTheirPictures) {
    const gfx::ImageRef yarn = PetSprite::toyIcon(PetKind::cat);
    ASSERT_TRUE(yarn);
    // Only the cat's picture has its width fixed here; the other two need only be found.
    EXPECT_EQ(yarn->width(), 45);
    EXPECT_TRUE(PetSprite::toyIcon(PetKind::capybara));
    EXPECT_TRUE(PetSprite::toyIcon(PetKind::ducks));
}

// The gift, mouse, gem, wheel and bell files are the application's own drawings.
TEST_F(ShippedToys, TheDrawnToysFilesEqualTheDrawingCode) {
    // Pairs a variant number of the drawing code with the file that must hold the same picture, so
    // reordering the variants there breaks these pairs.
    struct Drawn {
        PetToyKind kind;
        int variant;
        const char* file;
    };
    const Drawn drawn[] = {{PetToyKind::gift, 0, "gift/gift_red_roll.png"},
                           {PetToyKind::gift, 2, "gift/gift_green_roll.png"},
                           {PetToyKind::mouse, 0, "mouse/mouse_roll.png"},
                           {PetToyKind::gem, 3, "gem/gem_amethyst_roll.png"},
                           {PetToyKind::wheel, 0, "wheel/wheel_roll.png"},
                           {PetToyKind::bell, 0, "bell/bell_roll.png"}};
    for (const Drawn& d : drawn) {
        const auto art = PetToyArt::make(d.kind, d.variant);
        const auto file = gfx::readPNG(petsDir() / "toys" / d.file);
        ASSERT_TRUE(art && file.ok()) << d.file;
        // Asserted first because the loop reads both pictures at the same coordinates.
        ASSERT_EQ((*file)->width(), art->strip->width()) << d.file;
        // Differences are counted and checked once, which gives one message a file instead of one
        // a pixel.
        int differing = 0;
        for (int y = 0; y < art->strip->height(); ++y)
            for (int x = 0; x < art->strip->width(); ++x) {
                // Alpha must be equal, while red may be off by 2: 100 against 102 passes, 100
                // against 103 counts as differing.
                const auto a = (*file)->pixel(x, y), b = art->strip->pixel(x, y);
                // PNG keeps straight alpha: faint pixels may come back a step off.
                differing += std::abs(a.r - b.r) > 2 || std::abs(a.a - b.a) > 0;
            }
        EXPECT_EQ(differing, 0) << d.file;
    }
}

TEST_F(ShippedToys, TheTangleStripsMatchTheCatsStripsFrameForFrame) {
    const PetManifest cat = atlas("cat");
    for (const std::string colourway : {"berry", "teal", "mustard"}) {
        const auto dir = petsDir() / "toys" / "yarn" / "tangle" / colourway;
        for (const char* hat : {"plain", "hat"}) {
            for (const char* clip : kTangleClips) {
                // The tangle folders repeat the cat's own layout of hat folder and clip name, so
                // the same two parts find both strips.
                const auto tangle = gfx::readPNG(dir / hat / (std::string(clip) + ".png"));
                const auto own =
                    gfx::readPNG(petsDir() / "cat" / hat / (std::string(clip) + ".png"));
                ASSERT_TRUE(tangle.ok() && own.ok()) << colourway << "/" << hat << "/" << clip;
                EXPECT_EQ((*tangle)->width(), (*own)->width()) << clip;
                EXPECT_EQ((*tangle)->height(), (*own)->height()) << clip;
                // Ties the pictures to the manifest too: a clip of 6 frames at a frame width of
                // 134 must be 804 wide.
                EXPECT_EQ((*tangle)->width(), cat.clips.at(clip).n * int(cat.frame[0]));
            }
            // The pile is a single still, exactly one cat frame in size.
            const auto pile = gfx::readPNG(dir / hat / "pile.png");
            ASSERT_TRUE(pile.ok());
            EXPECT_EQ((*pile)->width(), int(cat.frame[0]));
            EXPECT_EQ((*pile)->height(), int(cat.frame[1]));
        }
    }
}

TEST_F(ShippedToys, TheYuzuRidesOnTheCapybarasHeadInItsCarryingClips) {
    const PetManifest capy = atlas("capy");
    const auto& table = PetToy::headTable();
    for (const char* clip : kCarryClips) {
        // Must come before the lookup below, which needs the clip to be there.
        ASSERT_TRUE(table.contains(clip)) << clip;
        const PetToyHeadTrack& track = table.at(clip);
        // One centre for each frame and one tilt for each centre, so the same frame number indexes
        // both lists.
        EXPECT_EQ(int(track.centers.size()), capy.clips.at(clip).n) << clip;
        EXPECT_EQ(track.tiltDeg.size(), track.centers.size()) << clip;
        for (const gfx::Point& c : track.centers) {
            // Above the ground and within the frame.
            EXPECT_LT(c.y, capy.anchor[1] - 20) << clip;
            EXPECT_GT(c.x, 0) << clip;
            EXPECT_LT(c.x, capy.frame[0]) << clip;
        }
    }
    // Standing still the fruit sits level on the crown, in front of the body's middle.
    EXPECT_NEAR(table.at("idle").tiltDeg[0], 0, 3);
    EXPECT_GT(table.at("idle").centers[0].x, capy.anchor[0]);
}

// Every toy's strip as the toy shows it (its layer's picture), and the tangle strips of one
// colourway beside the cat's own strips and over them.
TEST_F(ShippedToys, SheetOfEveryToyAndTheTangles) {
    // Each inner list becomes one line of the sheet, its pictures side by side.
    std::vector<std::vector<gfx::ImageRef>> rows;
    for (const PetToyKind kind : kAllToyKinds) {
        if (kind == PetToyKind::dandelion) continue;
        for (const double u : {0.1, 0.5, 0.9}) {
            auto toy = PetToy::make(kind, 1, 100, 2, [u] { return u; });
            ASSERT_TRUE(toy);
            const gfx::ImageRef strip = toy->layer->contents();
            // A kind whose draws lead to the same picture gets one row: the strip is added only
            // when its reference differs from the row added last.
            if (rows.empty() || rows.back().front() != strip) rows.push_back({strip});
        }
    }
    std::vector<gfx::ImageRef> dandelion;
    for (const char* name :
         {"stem", "puff_full", "puff_half", "float_full", "float_half", "float_bald", "seed"})
        dandelion.push_back(
            PetToy::image(petsDir() / "toys" / "dandelion" / (std::string(name) + ".png")));
    rows.push_back(dandelion);
    for (const char* clip : kTangleClips)
        for (const char* hat : {"plain", "hat"}) {
            const auto own = gfx::readPNG(petsDir() / "cat" / hat / (std::string(clip) + ".png"));
            const auto tangle = gfx::readPNG(petsDir() / "toys" / "yarn" / "tangle" / "berry" /
                                             hat / (std::string(clip) + ".png"));
            ASSERT_TRUE(own.ok() && tangle.ok());
            auto over = gfx::BitmapContext::makePixels((*own)->width(), (*own)->height(), 1,
                                                       gfx::PixelFormat::RGBA8Premultiplied,
                                                       gfx::Origin::TopLeft);
            const gfx::Rect all{0, 0, double((*own)->width()), double((*own)->height())};
            // The order matters: the cat goes down first and the tangle over it.
            over->drawImage(**own, all);
            over->drawImage(**tangle, all);
            rows.push_back({*own, *tangle});
            rows.push_back({over->makeImage()});
        }
    constexpr int kZoom = 2, kGap = 6;
    // The first pass only measures, since the sheet's size must be known before it is made. Two
    // pictures 100 wide need 6 + 206 + 206 = 418 across, and a height of 80 adds 160 + 6. The
    // drawing pass below has to step by the same zoom and gap, or pictures would run off the
    // sheet.
    int width = 1, height = kGap;
    for (const auto& row : rows) {
        int w = kGap, h = 0;
        for (const auto& image : row) {
            w += image->width() * kZoom + kGap;
            h = std::max(h, image->height() * kZoom);
        }
        width = std::max(width, w);
        height += h + kGap;
    }
    auto sheet = gfx::BitmapContext::makePixels(
        width, height, 1, gfx::PixelFormat::RGBA8Premultiplied, gfx::Origin::TopLeft);
    sheet->paint(gfx::Color::hex(0xe4e9f0));
    // Keeps the doubled pixels hard-edged, so that single pixels can be judged on the sheet.
    sheet->setInterpolation(gfx::Interpolation::None);
    double y = kGap;
    for (const auto& row : rows) {
        double x = kGap, h = 0;
        for (const auto& image : row) {
            const double w = image->width() * kZoom, ih = image->height() * kZoom;
            // A dark panel behind the upper half of each picture, with the pale sheet behind the
            // lower half, makes both light and dark edges stand out.
            sheet->setFillColor(gfx::Color::hex(0x262b3a));
            sheet->fillRect({x, y, w, ih / 2});
            sheet->drawImage(*image, {x, y, w, ih});
            x += w + kGap;
            h = std::max(h, ih);
        }
        y += h + kGap;
    }
    // The sheet is for looking at: its content is not compared with anything, and only a failed
    // write fails the test here.
    const auto path = testing_support::shotsDir("toygen") / "shipped-toys.png";
    ASSERT_TRUE(gfx::writePNG(*sheet->makeImage(), path).ok());
}

}  // namespace
}  // namespace tessaline
