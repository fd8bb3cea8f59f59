// Choosing the frame of a dynamic desktop picture: metadata by appearance, time of day and sun,
// the brightness fallback, the sun's position, and metadata that is broken or too big.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "main/sensing/FrameChoice.h"
#include "main/sensing/WallpaperStore.h"
#include "platform/base/Base64.h"
#include "platform/base/PropertyList.h"
#include "platform/gfx/ImageIO.h"
#include "tests/main/sensing/SensingFixture.h"

namespace tessaline::testing {
namespace {

using namespace WallpaperStore;

// One time-of-day entry: t is a fraction of the day from 0 to 1, and i is the frame's index
// counted from 0.
base::Dict entry(double t, int i) {
    return base::Dict{{"t", t}, {"i", i}};
}

// Puts the entries under "ti" in the order given and does not sort them, so a test can hand over
// times out of order.
base::Dict h24(std::vector<base::Dict> times) {
    base::Array list;
    for (auto& d : times) list.emplace_back(std::move(d));
    return base::Dict{{"ti", list}};
}

// Encodes a value the way decodeFrameMetadata expects a tag, as a binary property list in Base64.
// The limits on depth and size can therefore be tested with real values.
std::string tag(const base::Value& v) {
    return base::base64Encode(base::plist::toBinary(v));
}

// A filler for tests in which the sun must not decide. It also matches the sun entry of the
// appearance test exactly, so that entry would be a perfect hit if the sun were asked too early.
const SunPosition kNoon{.alt = 60, .az = 180};

struct TimeCase {
    double f;
    int index;
};

TEST(FrameChoiceTest, TimeOfDayTakesTheLatestFrameNotAfterNowAndWraps) {
    // The entries are deliberately out of order, so reading them as listed is not enough. At 0.1
    // no entry has begun yet, so the frame of 0.75 still holds from the day before; at exactly
    // 0.25 its own entry already counts.
    FrameMetadata m{.h24 = h24({entry(0.5, 1), entry(0.25, 0), entry(0.75, 2)})};
    const std::vector<TimeCase> cases = {{0.1, 2}, {0.25, 0}, {0.4, 0}, {0.5, 1}, {0.8, 2}};
    for (const auto& c : cases) {
        auto choice = dynamicFrame(m, 3, false, c.f, kNoon);
        ASSERT_TRUE(choice) << c.f;
        EXPECT_EQ(choice->index, c.index) << c.f;
        EXPECT_EQ(choice->how, "h24");
    }
    // Equal times keep their order and the scan runs from the end: the later entry wins.
    FrameMetadata same{.h24 = h24({entry(0.3, 0), entry(0.3, 1)})};
    EXPECT_EQ(dynamicFrame(same, 2, false, 0.5, kNoon)->index, 1);
}

TEST(FrameChoiceTest, AppearanceWinsOverTimeAndSunAndInvalidIndexesAreSkipped) {
    // Each source names a different frame: the sun 0, the time 1, the light look 2 and the dark
    // look 3. The index alone therefore tells which source was used.
    base::Dict solar{{"si", base::Array{base::Value(base::Dict{{"a", 60.0}, {"z", 180.0}, {"i", 0}})}}};
    FrameMetadata m{.apr = base::Dict{{"d", 3}, {"l", 2}},
                    .h24 = h24({entry(0.0, 1)}),
                    .solar = solar};
    // With four frames the valid indexes are 0 to 3, so the dark index 3 is just allowed.
    auto dark = dynamicFrame(m, 4, true, 0.5, kNoon);
    ASSERT_TRUE(dark);
    EXPECT_EQ(dark->index, 3);
    EXPECT_EQ(dark->how, "apr, dark look");
    EXPECT_EQ(dynamicFrame(m, 4, false, 0.5, kNoon)->how, "apr, light look");
    // With three frames the dark index 3 is not valid: time of day decides.
    auto fewer = dynamicFrame(m, 3, true, 0.5, kNoon);
    ASSERT_TRUE(fewer);
    EXPECT_EQ(fewer->index, 1);
    EXPECT_EQ(fewer->how, "h24");
}

TEST(FrameChoiceTest, SunPicksTheClosestSunAndTiesKeepTheFirst) {
    base::Array si;
    // Entries 1 and 2 have the same position, so their distance to any sun is equal and only their
    // order can separate them. The other two lie far away from the sun asked for below.
    for (auto [a, z, i] : {std::tuple{-10.0, 90.0, 0}, std::tuple{50.0, 170.0, 1},
                           std::tuple{50.0, 170.0, 2}, std::tuple{5.0, 270.0, 3}}) {
        si.emplace_back(base::Dict{{"a", a}, {"z", z}, {"i", i}});
    }
    FrameMetadata m{.solar = base::Dict{{"si", si}, {"ap", base::Dict{{"d", 0}, {"l", 3}}}}};
    // The sun is 5° away from entry 1 in both altitude and azimuth. The "ap" dictionary would give
    // frame 3 for the light look, so index 1 also shows that usable sun entries come before it.
    auto choice = dynamicFrame(m, 4, false, 0.5, {.alt = 55, .az = 175});
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->index, 1);
    // The text names the sun that was asked about, 55° and 175°, and not the position stored with
    // the chosen frame.
    EXPECT_EQ(choice->how, "solar, sun 55° az 175°");
    // Without usable sun entries the "ap" dictionary gives the look.
    FrameMetadata look{.solar = base::Dict{{"ap", base::Dict{{"d", 0}, {"l", 3}}}}};
    EXPECT_EQ(dynamicFrame(look, 4, true, 0.5, kNoon)->how, "solar, dark look");
    // With no metadata at all there is no choice, rather than frame 0, so a caller can tell this
    // apart and go on to compare brightness.
    EXPECT_FALSE(dynamicFrame(FrameMetadata{}, 4, true, 0.5, kNoon));
}

TEST(FrameChoiceTest, SunAtSolarNoonStandsInTheSouth) {
    // The days lie near both solstices and the March equinox, so the declination is tried at both
    // extremes and close to zero.
    for (int day : {1, 80, 172, 355}) {
        SunPosition sun = sunAt(0, 0, day, 12, 0);
        // The factor is 23.44° in radians. At noon the altitude is 90 − 48 + declination, so day
        // 172 gives about 42 + 23.44 = 65.44° and day 355 about 18.56°.
        const double declination = 0.40910517666747087 * std::sin((day + 284) * 2 * M_PI / 365);
        EXPECT_DOUBLE_EQ(sun.az, 180) << day;
        EXPECT_NEAR(sun.alt, 42 + declination / (M_PI / 180), 1e-9) << day;
    }
    // GMT+1 with daylight saving in force: 15° east, so solar noon is 11:00 GMT.
    EXPECT_DOUBLE_EQ(sunAt(7200, 3600, 172, 11, 0).az, 180);
    EXPECT_LT(sunAt(7200, 3600, 172, 8, 0).az, 180);  // morning: east of south
    EXPECT_GT(sunAt(7200, 3600, 172, 15, 0).az, 180);
    // Even close to midsummer the sun is below the horizon at midnight: 23.44 − 42 is about
    // −18.56°.
    EXPECT_LT(sunAt(0, 0, 172, 0, 0).alt, 0);  // midnight
}

TEST(FrameChoiceTest, BrightnessPicksTheDarkestOrBrightestOfTheFirst24) {
    auto black = gfx::Image::filled(48, 30, gfx::Color::black());
    auto white = gfx::Image::filled(48, 30, gfx::Color::white());
    const double dark = frameBrightness(*black);
    const double light = frameBrightness(*white);
    EXPECT_NEAR(dark, 0, 1e-9);
    EXPECT_NEAR(light, 1, 1e-9);
    // The brighter frame comes first, so the dark look has to return index 1 and cannot pass by
    // falling back to the first frame.
    std::vector<std::optional<double>> frames = {light, dark};
    EXPECT_EQ(brightnessChoice(frames, true), 1);
    EXPECT_EQ(brightnessChoice(frames, false), 0);
    // Index 3 has no brightness and must be passed over, and index 10 is the darkest of indexes 0
    // to 23. If all thirty were compared, index 25 would win with 0.0.
    std::vector<std::optional<double>> many(30, 0.5);
    many[3] = std::nullopt;
    many[25] = 0.0;  // beyond the first 24: never compared
    many[10] = 0.4;
    EXPECT_EQ(brightnessChoice(many, true), 10);
    std::vector<std::optional<double>> none(3, std::nullopt);
    // When no frame could be measured the answer is still a usable index, the first frame, so the
    // caller needs no separate case for it.
    EXPECT_EQ(brightnessChoice(none, false), 0);
}

TEST(FrameChoiceTest, MetadataIsBoundedAndMalformedMetadataIsNone) {
    const std::string good = tag(base::Value(base::Dict{{"d", 1}, {"l", 0}}));
    base::Value deep(base::Dict{{"x", 1}});
    // Twelve more layers around the first dictionary make thirteen levels in all. The value is
    // otherwise well formed, so its depth is the reason to refuse it.
    for (int i = 0; i < 12; ++i) deep = base::Value(base::Dict{{"x", deep}});
    base::Array wide;
    for (int i = 0; i < 5000; ++i) wide.emplace_back(i);
    // Each tag is judged by itself: the good "apr" survives beside an h24 that cannot be decoded
    // and a solar value nested too deeply, and a tag with an unknown name does no harm.
    auto m = decodeFrameMetadata({{"apr", good},
                                  {"h24", "not base64 at all!"},
                                  {"solar", tag(deep)},
                                  {"other", good}});
    EXPECT_TRUE(m.apr);
    EXPECT_FALSE(m.h24);
    EXPECT_FALSE(m.solar);  // too deep
    EXPECT_FALSE(decodeFrameMetadata({{"h24", tag(base::Value(base::Dict{{"ti", wide}}))}}).h24);
    EXPECT_FALSE(decodeFrameMetadata({{"apr", std::string(70000, 'A')}}).apr);  // too long
    // The text starts like a binary property list, but the rest is no valid body, so recognising
    // the header must not be enough.
    EXPECT_FALSE(decodeFrameMetadata({{"apr", base::base64Encode(std::string("bplist00\\x01"))}}).apr);
    // This is a valid property list, but its root is an array, and the metadata is used as a
    // dictionary.
    EXPECT_FALSE(decodeFrameMetadata({{"apr", tag(base::Value(base::Array{}))}}).apr);
    // A later tag of the same name replaces an earlier one.
    auto twice = decodeFrameMetadata({{"apr", good}, {"apr", tag(base::Value(base::Dict{{"d", 5}}))}});
    ASSERT_TRUE(twice.apr);
    EXPECT_EQ(twice.apr->find("d")->asInteger(), 5);
}

TEST(FrameChoiceTest, XmpPropertiesAsAttributesOrElements) {
    const std::string xmp =
        R"(<x:xmpmeta><rdf:Description apple_desktop:h24="SDI0" xmlns:apple_desktop="http://ns.apple.com/namespace/1.0/">)"
        R"(<apple_desktop:solar>U09M</apple_desktop:solar><apple_desktop:apr>)";
    auto tags = xmpDesktopTags(xmp);
    // The "apr" element is opened but never closed, so it yields no tag instead of an unfinished
    // value. The two others come back as the text found, still encoded.
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_EQ(tags[0], (std::pair<std::string, std::string>{"h24", "SDI0"}));
    EXPECT_EQ(tags[1], (std::pair<std::string, std::string>{"solar", "U09M"}));
}

class DynamicPictureTest : public SensingTest {};

TEST_F(DynamicPictureTest, TwoFramesWithoutMetadataAreChosenByBrightnessAndNotExact) {
    if (!gfx::canEncodeHEIC()) GTEST_SKIP() << "this libheif cannot write HEIC fixtures";
    load("macbook-notch.json");
    const auto file = home() / "user" / "Pictures" / "DayNight.heic";
    std::filesystem::create_directories(file.parent_path());
    // White comes first and black second, so the dark look must move away from the first frame.
    // The reported number counts from 1, which makes index 1 "frame 2/2".
    std::vector<gfx::ImageRef> frames = {gfx::Image::filled(64, 40, gfx::Color::white()),
                                         gfx::Image::filled(64, 40, gfx::Color::black())};
    ASSERT_TRUE(gfx::writeHEIC(frames, file).ok());
    auto dark = WallpaperStore::image(file, true, "image", true);
    ASSERT_TRUE(dark);
    EXPECT_EQ(dark->why, "image: DayNight.heic frame 2/2 (by brightness)");
    EXPECT_FALSE(dark->exact);
    // A limit rather than exact black leaves room for what HEIC compression does to the colour.
    EXPECT_LT(dark->image->color(10, 10).r, 0.2);
    auto light = WallpaperStore::image(file, false, "image", true);
    ASSERT_TRUE(light);
    EXPECT_EQ(light->why, "image: DayNight.heic frame 1/2 (by brightness)");
}

TEST_F(DynamicPictureTest, MetadataInThePictureChoosesTheFrameAndKeepsItExact) {
    if (!gfx::canEncodeHEIC()) GTEST_SKIP() << "this libheif cannot write HEIC fixtures";
    load("macbook-notch.json");
    const auto file = home() / "user" / "Pictures" / "Look.heic";
    std::filesystem::create_directories(file.parent_path());
    // Comparing brightness would pick the same frame here, so the image alone proves nothing. The
    // reason "apr, light look" and the exact flag show that the metadata was read from the file
    // and used.
    std::vector<gfx::ImageRef> frames = {gfx::Image::filled(64, 40, gfx::Color::black()),
                                         gfx::Image::filled(64, 40, gfx::Color::white())};
    const std::string apr = tag(base::Value(base::Dict{{"d", 0}, {"l", 1}}));
    const std::string xmp =
        R"(<x:xmpmeta xmlns:x="adobe:ns:meta/"><rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">)"
        R"(<rdf:Description xmlns:apple_desktop="http://ns.apple.com/namespace/1.0/" apple_desktop:apr=")" +
        apr + R"("/></rdf:RDF></x:xmpmeta>)";
    ASSERT_TRUE(gfx::writeHEIC(frames, file, {.quality = 90, .xmp = xmp}).ok());
    auto light = WallpaperStore::image(file, false, "image", true);
    ASSERT_TRUE(light);
    EXPECT_EQ(light->why, "image: Look.heic frame 2/2 (apr, light look)");
    EXPECT_TRUE(light->exact);
}

}  // namespace
}  // namespace tessaline::testing

namespace tessaline::testing {
namespace {

class WallpaperProbeTest : public SensingTest {
  protected:
    void TearDown() override {
        // The locations are state shared by the whole process, so they are put back before the
        // fixture takes its home folder down; otherwise a later test would still look into this
        // test's folder.
        WallpaperStore::setLocationsForTesting(std::nullopt);
        SensingTest::TearDown();
    }
};

TEST_F(WallpaperProbeTest, ReportsTheChoiceTheSunAndEachPicture) {
    load("macbook-notch.json");
    const auto folder = home() / "Desktop Pictures";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(gfx::writePNG(*gfx::Image::filled(64, 40, gfx::Color::white()), folder / "Plain.png"));
    std::ofstream(folder / "Notes.txt") << "not a picture";
    // This file has the extension of a picture but no picture in it. It is counted in the folder's
    // line yet gets no line of its own, while Notes.txt is not even counted.
    std::ofstream(folder / "Broken.jpg") << "not a picture either";
    const bool heic = gfx::canEncodeHEIC();
    if (heic) {
        std::vector<gfx::ImageRef> frames = {gfx::Image::filled(64, 40, gfx::Color::black()),
                                             gfx::Image::filled(64, 40, gfx::Color::white())};
        ASSERT_TRUE(gfx::writeHEIC(frames, folder / "Dynamic.heic").ok());
    }
    WallpaperStore::Locations where;
    where.probeLocations = {folder, home() / "Missing.heic"};
    WallpaperStore::setLocationsForTesting(where);

    auto lines = WallpaperStore::probe(true, 1512, 982);
    // Without HEIC there are exactly five lines: store, sun, folder, Plain.png and the missing
    // file. The check comes first because the fixed indexes below rely on it.
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0], "store: provider com.apple.wallpaper.choice.image, style fill");
    // The altitude depends on the moment the test runs, so only the text before it and the ending
    // are compared.
    EXPECT_TRUE(lines[1].starts_with("sun now (no location, lat 48°): altitude "));
    EXPECT_TRUE(lines[1].ends_with("; system dark"));
    EXPECT_EQ(lines[2], folder.string() + ": " + (heic ? "3" : "2") + " files");
    // From here the position depends on whether the HEIC line is there, so a running index
    // replaces fixed numbers. At the end it must equal the number of lines, which rules out an
    // extra line for Broken.jpg.
    std::size_t next = 3;
    if (heic) {
        EXPECT_EQ(lines[next++], "  Dynamic.heic: 2 frames, now → no metadata; top right 1:0.00 2:1.00");
    }
    EXPECT_EQ(lines[next++], "  Plain.png: 1 frame");  // Broken.jpg is passed over
    EXPECT_EQ(lines[next++], (home() / "Missing.heic").string() + ": none");
    EXPECT_EQ(lines.size(), next);
}

}  // namespace
}  // namespace tessaline::testing
