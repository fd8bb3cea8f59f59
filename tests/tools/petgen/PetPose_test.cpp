// The generator's pictures do what their names say (pixel probes on rendered strips) and the
// generator is deterministic: two runs write the same bytes, the same as the build's atlases.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/base/Files.h"
#include "tests/support/TestSupport.h"
#include "tools/petgen/Atlas.h"

namespace {

// Returns a reference into the atlas it is given, so that atlas has to outlive the result. A
// missing name throws, which gtest reports as a failure of the calling test with the clip's name
// in it.
const petgen::Clip& clipOf(const petgen::Atlas& atlas, const std::string& name) {
    for (const petgen::Clip& clip : atlas.clips)
        if (clip.name == name) return clip;
    throw std::runtime_error("no clip " + name);
}

// Both rows stay -1 and the count 0 when nothing in the probed area is visible.
struct Extent {
    int top = -1;     // first row with a visible pixel
    int bottom = -1;  // last one
    int pixels = 0;
};

// Probes one frame of a horizontal strip: frame 2 at width 134 covers columns 268 to 401. Rows run
// from fromRow up to but not including toRow, and the large default is cut to the image's height.
// Alpha of 40 or less counts as empty, so faint edge pixels don't stretch the extent.
Extent extent(const gfx::Image& image, int frame, int width, int fromRow = 0, int toRow = 1 << 20) {
    Extent e;
    for (int y = fromRow; y < std::min(toRow, image.height()); ++y)
        for (int x = frame * width; x < (frame + 1) * width; ++x)
            if (image.pixel(x, y).a > 40) {
                // Rows are visited downwards, so the first hit fixes the top and the last one
                // leaves the bottom.
                if (e.top < 0) e.top = y;
                e.bottom = y;
                ++e.pixels;
            }
    return e;
}

// Renders the whole strip anew on each call and measures one frame of it.
Extent frameExtent(const petgen::Atlas& atlas, const std::string& clip, int frame,
                   bool hat = false) {
    const gfx::ImageRef strip = petgen::renderStrip(atlas, clipOf(atlas, clip), hat);
    return extent(*strip, frame, atlas.width);
}

// Adds each match as 0 or 1 over all frames of the strip, so a threshold has to allow for the
// frame count.
int countColour(const gfx::Image& image, bool (*match)(gfx::PixelRGBA8)) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += match(image.pixel(x, y));
    return n;
}

// Built on the first call and kept for the rest of the run, so the references that atlasNamed and
// clipOf hand out from it stay valid across tests.
const std::vector<petgen::Atlas>& atlases() {
    static const std::vector<petgen::Atlas> all = petgen::allAtlases();
    return all;
}

const petgen::Atlas& atlasNamed(const std::string& name) {
    for (const petgen::Atlas& atlas : atlases())
        if (atlas.name == name) return atlas;
    throw std::runtime_error("no atlas " + name);
}

TEST(PetPoses, PetsStandOnTheAnchorLine) {
    for (const petgen::Atlas& atlas : atlases()) {
        // The middle frame of the clip stands for the whole idle.
        const Extent idle = frameExtent(atlas, "idle", clipOf(atlas, "idle").n / 2);
        EXPECT_NEAR(idle.bottom, atlas.anchor.y, 3) << atlas.name;
    }
}

TEST(PetPoses, LeapsLeaveTheGround) {
    struct Case {
        const char* atlas;
        const char* clip;
        int frame;
    };
    for (const Case& c : {Case{"cat", "pounce", 6}, Case{"cat", "jump", 5},
                          Case{"duckling", "hop", 2}, Case{"duck", "flap", 4},
                          Case{"santa", "jump", 5}, Case{"dragon", "hop_fly", 7},
                          Case{"krampus", "goat_leap", 6}, Case{"robot", "hover_up", 7},
                          Case{"alien", "ufo_up", 9}}) {
        const petgen::Atlas& atlas = atlasNamed(c.atlas);
        const Extent e = frameExtent(atlas, c.clip, c.frame);
        // Rows grow downwards, so in the air the lowest visible pixel has a smaller row than the
        // anchor: with the anchor at 74 it must lie above row 71.
        EXPECT_LT(e.bottom, atlas.anchor.y - 3) << c.atlas << "/" << c.clip << " frame " << c.frame;
        // The same clip must start on the ground, otherwise a strip drawn too high throughout
        // would pass as a leap.
        const Extent ground = frameExtent(atlas, c.clip, 0);
        EXPECT_NEAR(ground.bottom, atlas.anchor.y, 3) << c.atlas << "/" << c.clip << " starts down";
    }
}

TEST(PetPoses, SittingAndSleepingPetsAreLowerThanStandingOnes) {
    struct Case {
        const char* atlas;
        const char* clip;
        int lower;  // at least this many rows below the standing pet's top
    };
    for (const Case& c : {Case{"cat", "sleep", 10}, Case{"cat", "loaf", 6},
                          Case{"capy", "sleep", 6}, Case{"capy", "lie_down", 6},
                          Case{"duck", "sit", 6}, Case{"duckling", "sleep", 3},
                          Case{"santa", "sit", 5}, Case{"fox", "sleep", 8},
                          Case{"dragon", "loaf", 6}, Case{"rumpel", "loaf", 6},
                          Case{"krampus", "loaf", 6}, Case{"robot", "sit", 4},
                          Case{"alien", "loaf", 4}}) {
        const petgen::Atlas& atlas = atlasNamed(c.atlas);
        // The first idle frame gives the standing height that each resting pose is measured
        // against.
        const int stand = frameExtent(atlas, "idle", 0).top;
        const petgen::Clip& clip = clipOf(atlas, c.clip);
        // The body's top, ignoring the z's that float above a sleeper.
        const gfx::ImageRef strip = petgen::renderStrip(atlas, clip, false);
        // Looks only at the clip's last frame, where the pet has settled, and only from a quarter
        // to three fifths of its width: roughly columns 33 to 80 of a 134-wide frame.
        int top = -1;
        for (int y = 0; y < strip->height() && top < 0; ++y)
            for (int x = (clip.n - 1) * atlas.width + atlas.width / 4;
                 x < (clip.n - 1) * atlas.width + atlas.width * 3 / 5; ++x)
                if (strip->pixel(x, y).a > 40) {
                    // The break leaves only the column loop; the row loop ends because top is no
                    // longer negative.
                    top = y;
                    break;
                }
        // A lower pose has a larger top row: standing at 20 and sleeping at 32 gives 12, enough
        // for a required 10.
        EXPECT_GE(top - stand, c.lower) << c.atlas << "/" << c.clip;
    }
}

// The upper bound on red keeps pure white out, and the high alpha leaves out soft edge pixels.
bool zLetter(gfx::PixelRGBA8 p) { return p.a > 200 && p.b > 240 && p.r > 215 && p.r < 235; }
bool hatRed(gfx::PixelRGBA8 p) { return p.a > 200 && p.r > 170 && p.g < 70 && p.b < 90; }

TEST(PetPoses, SleepersHaveFloatingZsAndTheFestiveStripsWearTheHat) {
    for (const petgen::Atlas& atlas : atlases()) {
        const gfx::ImageRef sleep = petgen::renderStrip(atlas, clipOf(atlas, "sleep"), false);
        EXPECT_GT(countColour(*sleep, zLetter), 10) << atlas.name;
        // Santa and Rumpelstiltskin wear caps of their own and get a sprig of holly instead.
        if (atlas.character.hat.draw) continue;
        const gfx::ImageRef idle = petgen::renderStrip(atlas, clipOf(atlas, "idle"), false);
        const gfx::ImageRef festive = petgen::renderStrip(atlas, clipOf(atlas, "idle"), true);
        // With no such red in the plain strip, whatever the festive strip shows of it must come
        // from the hat.
        EXPECT_EQ(countColour(*idle, hatRed), 0) << atlas.name;
        // About twenty hat pixels a frame on a 134 × 80 frame, fewer on the duckling's.
        const double area = atlas.width * atlas.height / (134.0 * 80.0);
        // The threshold grows with frame area and frame count: eight frames of 134 × 80 need more
        // than 160 red pixels, eight frames of half that area more than 80.
        EXPECT_GT(countColour(*festive, hatRed), 20 * area * clipOf(atlas, "idle").n)
            << atlas.name;
    }
}

TEST(PetPoses, WalksMoveTheirLegsFromFrameToFrame) {
    for (const petgen::Atlas& atlas : atlases()) {
        const petgen::Clip& walk = clipOf(atlas, "walk");
        const gfx::ImageRef strip = petgen::renderStrip(atlas, walk, false);
        // The band just above the ground, where the feet are.
        const int from = static_cast<int>(atlas.anchor.y) - 5, to = from + 5;
        // Each later frame is compared with frame 0 and the largest difference counts, so frames
        // that come back near the first pose do no harm.
        int most = 0;
        for (int frame = 1; frame < walk.n; ++frame) {
            int changed = 0;
            for (int x = 0; x < atlas.width; ++x)
                for (int y = from; y < to; ++y) {
                    // Compares visibility, not colour, so only a changed outline of the feet
                    // counts.
                    const bool a = strip->pixel(x, y).a > 40;
                    const bool b = strip->pixel(x + atlas.width * frame, y).a > 40;
                    changed += a != b;
                }
            most = std::max(most, changed);
        }
        EXPECT_GT(most, 10) << atlas.name << ": the feet step to other places during the stride";
    }
}

TEST(PetPoses, TheParkedCarStandsAloneInTheFirstDriveFrame) {
    const petgen::Atlas& capy = atlasNamed("capy");
    const gfx::ImageRef drive = petgen::renderStrip(capy, clipOf(capy, "car_drive"), false);
    // Above the car's roof only the driver shows.
    const int roof = static_cast<int>(capy.anchor.y) - 40;
    // No visible pixel above the roof in frame 0 means no driver yet; frame 1 must show one there.
    // The count below the roof proves that frame 0 holds the car and isn't just blank.
    EXPECT_EQ(extent(*drive, 0, capy.width, 0, roof).pixels, 0);
    EXPECT_GT(extent(*drive, 1, capy.width, 0, roof).pixels, 50);
    EXPECT_GT(extent(*drive, 0, capy.width, roof, drive->height()).pixels, 1500);
}

// The build ran the generator once already: a second run, in this process, writes the same
// bytes.
TEST(PetPoses, ASecondRunWritesTheSameFilesAsTheBuild) {
    testing_support::TempDir again;
    for (const petgen::Atlas& atlas : petgen::baseAtlases()) {
        ASSERT_TRUE(petgen::writeAtlas(atlas, again / atlas.name).ok());
    }
    const auto built = testing_support::buildDir() / "Resources" / "Pets";
    const auto files = base::files::enumerate(again.path());
    // Guards the loop below, which would pass without checking anything if the list were empty.
    EXPECT_GT(files.size(), 200u);
    for (const auto& file : files) {
        // The path below the temporary folder names the file's twin in the build's folder.
        const auto rel = std::filesystem::relative(file, again.path());
        const auto a = base::files::readBytes(file);
        const auto b = base::files::readBytes(built / rel);
        ASSERT_TRUE(a.ok() && b.ok()) << rel;
        EXPECT_EQ(*a, *b) << rel << " differs from the build's";
    }
}

}  // namespace
