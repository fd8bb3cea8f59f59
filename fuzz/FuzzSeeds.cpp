// Writes the first inputs of the fuzzing targets that cannot be copied from files of the
// project: property lists, JSON texts, a user defaults file, a wallpaper store, picture
// metadata, small pictures and tiny videos, all made by the project's own writers. Usage:
//     fuzz_seeds OUTPUT_FOLDER
// makes OUTPUT_FOLDER/<target>/<name> for each (scripts/fuzz-seed copies in the rest and
// minimises). A tool for people, not a test.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "main/model/BarModel.h"
#include "main/model/PetPrefs.h"
#include "main/model/Presets.h"
#include "main/model/ThemeStore.h"
#include "main/settings/UsageDay.h"
#include "main/settings/UsageStatistics.h"
#include "main/themes/SavedLooks.h"
#include "platform/base/Base64.h"
#include "platform/base/Clock.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Files.h"
#include "platform/base/JsonReader.h"
#include "platform/base/PropertyList.h"
#include "platform/base/RunLoop.h"
#include "platform/base/UserDefaults.h"
#include "platform/desktop/Desktop.h"
#include "platform/desktop/Scenario.h"
#include "platform/gfx/ImageIO.h"
#include "platform/media/Video.h"

namespace fs = std::filesystem;
using namespace tessaline;

namespace {

// Root of all output, set once in main before the first step. Results land in a folder per target,
// while `work` beneath it holds intermediate files that main deletes at the end.
fs::path gOut;
// Counts failures instead of stopping, so one bad seed doesn't cost the others; main turns any
// nonzero count into exit code 1.
int gFailures = 0;

// Reports and counts its own failures, so callers check nothing. Target and name alone form the
// path, so a pair must be used only once.
void save(const std::string& target, const std::string& name, std::string_view bytes) {
    const fs::path file = gOut / target / name;
    auto status = base::files::makeDirectories(file.parent_path());
    // Runs only when the folder could be made, so `status` keeps the first error and the one
    // message below serves both steps.
    if (status) status = base::files::writeAtomically(file, bytes);
    if (!status) {
        std::fprintf(stderr, "fuzz_seeds: %s\n", status.error().c_str());
        ++gFailures;
    }
}

void save(const std::string& target, const std::string& name, const base::Bytes& bytes) {
    // Passes an explicit length, so zero bytes inside a binary seed don't cut it short.
    save(target, name, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

// Mixes scalars, text outside ASCII, bytes including 0 and 0xFF, empty containers and nesting, so
// that a single seed leads a reader through many of its type branches.
base::Value sampleValue() {
    return base::Dict{{"flag", true},
                      {"count", 42},
                      {"speed", 1.25},
                      {"name", "Набор 1"},
                      {"data", base::Bytes{0, 1, 2, 0xFF}},
                      {"when", base::Date{.secondsSince1970 = 1'750'000'000}},
                      {"list", base::Array{1, "two", 3.5, base::Array{}, base::Dict{}}},
                      {"nested", base::Dict{{"inner", base::Dict{{"deep", false}}}}}};
}

void propertyLists() {
    save("plist", "sample.bplist", base::plist::toBinary(sampleValue()));
    save("plist", "sample.xml", base::plist::toXml(sampleValue()));
    save("wallpaper_store", "sample.bplist", base::plist::toBinary(sampleValue()));
    // JSON output can fail, unlike the property list calls above; a refused value gives no seed
    // and isn't counted as a failure.
    if (auto json = base::writeJson(sampleValue())) save("json", "sample.json", *json);
}

// A defaults file as the application leaves it: a custom theme, a saved look, pet preferences
// and a counted day among the settings.
void defaultsFile() {
    const fs::path file = gOut / "work" / "defaults.plist";
    // The clock, the inline queue and the defaults are process-wide and must be in place before
    // BarModel is built. The first two are not put back here, so the later steps of main run with
    // them as well.
    base::setClock(std::make_shared<base::ManualClock>());
    base::DispatchQueue::setInlineForTesting(true);
    base::UserDefaults::setStandard(std::make_unique<base::UserDefaults>(file));
    {
        BarModel model;
        // Copies the first built-in preset, so Presets::all() must not be empty. The copy gets an
        // identifier of its own and the custom flag, so it is stored as a user's theme.
        Preset custom = Presets::all().front();
        custom.id = ThemeStore::newID();
        custom.custom = true;
        ThemeStore::save(model.defaults(), {custom});
        SavedLooks looks(model.defaults());
        looks.save("Набор 1", model);
        if (auto prefs = PetPrefs{}.encode()) model.defaults().set("petPrefs", *prefs);
        Usage::Days days{{"2025-03-01", Usage::Day{.secs = {{"style", {{"aurora", 600}}}},
                                                   .f = {{"look_save", 1}},
                                                   .app = "0.1.0",
                                                   .os = "14.5",
                                                   .lang = "ru"}}};
        if (auto text = Usage::encodeDays(days)) {
            model.defaults().set(Usage::daysKey, base::Bytes(text->begin(), text->end()));
        }
    }
    // The block has ended, so the model and the saved looks are already gone. The run loop state
    // and then the standard defaults are let go before the file is read; reading any earlier would
    // count on every setting having reached the disk by then.
    base::RunLoop::main().reset();
    base::UserDefaults::setStandard(nullptr);
    auto bytes = base::files::readBytes(file);
    if (!bytes) {
        std::fprintf(stderr, "fuzz_seeds: %s\n", bytes.error().c_str());
        ++gFailures;
        return;
    }
    save("defaults", "application.bplist", *bytes);
    save("plist", "defaults.bplist", *bytes);
    // The binary file is parsed back, so that the XML and JSON seeds carry the same settings as
    // the binary one.
    if (auto value = base::plist::parse(*bytes)) {
        save("defaults", "application.xml", base::plist::toXml(*value));
        if (auto json = base::writeJson(*value)) save("json", "defaults.json", *json);
    }
}

// The wallpaper store the simulated desktop writes for a scenario (its pictures are too large
// to seed the picture readers).
void wallpaperStore(const fs::path& scenarioFile) {
    auto scenario = desktop::loadScenario(scenarioFile);
    if (!scenario) {
        std::fprintf(stderr, "fuzz_seeds: %s\n", scenario.error().c_str());
        ++gFailures;
        return;
    }
    // Named after the scenario file without its extension, which keeps the simulated home inside
    // `work` and out of the seeds.
    const fs::path home = gOut / "work" / scenarioFile.stem();
    (void)desktop::Desktop::fromScenario(*scenario, home);
    // Hidden files are included, and everything the desktop wrote is walked; the extension test
    // below picks out the property lists.
    for (const fs::path& file : base::files::enumerate(home, {.skipHidden = false})) {
        auto bytes = base::files::readBytes(file);
        if (!bytes) continue;
        // For example, a scenario `two.json` and a file `Index.plist` give `two-Index.plist`.
        const std::string name = scenarioFile.stem().string() + "-" + file.filename().string();
        if (file.extension() == ".plist") save("wallpaper_store", name, *bytes);
    }
}

// Base64 turns the binary property list into plain letters, digits and a few signs, none of which
// needs escaping inside an XML attribute or element.
std::string tag(const base::Value& value) {
    return base::base64Encode(base::plist::toBinary(value));
}

// Builds one packet with three tags: `apr` and `h24` are written as attributes and `solar` as an
// element, so a reader meets both spellings of an XMP property in a single seed.
std::string xmpPacket() {
    const std::string apr = tag(base::Dict{{"d", 1}, {"l", 0}});
    const std::string h24 = tag(base::Dict{
        {"ti", base::Array{base::Dict{{"t", 0.25}, {"i", 0}}, base::Dict{{"t", 0.75}, {"i", 1}}}},
        {"ap", base::Dict{{"d", 1}, {"l", 0}}}});
    const std::string solar = tag(base::Dict{
        {"si", base::Array{base::Dict{{"a", 30.0}, {"z", 120.0}, {"i", 0}},
                           base::Dict{{"a", -10.0}, {"z", 280.0}, {"i", 1}}}}});
    return R"(<x:xmpmeta xmlns:x="adobe:ns:meta/"><rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">)"
           R"(<rdf:Description xmlns:apple_desktop="http://ns.apple.com/namespace/1.0/" apple_desktop:apr=")" +
           apr + R"(" apple_desktop:h24=")" + h24 + R"("><apple_desktop:solar>)" + solar +
           R"(</apple_desktop:solar></rdf:Description></rdf:RDF></x:xmpmeta>)";
}

void pictures() {
    const std::string xmp = xmpPacket();
    save("picture_metadata", "apr-h24-solar.xmp", xmp);
    // `light` and `dark` must share one size because they become frames of the same HEIC file.
    // `clear` differs on purpose: it is half transparent, has odd sides and, at 5 × 3, is smaller
    // than one 8 × 8 JPEG block.
    const auto light = gfx::Image::filled(16, 10, gfx::Color::rgba(0.9, 0.8, 0.3, 1));
    const auto clear = gfx::Image::filled(5, 3, gfx::Color::rgba(0.2, 0.4, 0.9, 0.5));
    const auto dark = gfx::Image::filled(16, 10, gfx::Color::rgba(0.1, 0.1, 0.2, 1));
    const std::pair<std::string, gfx::ImageRef> small[] = {{"light", light}, {"clear", clear}};
    // Each format is tried separately; an encoder that fails leaves out its own seed without
    // touching the failure count.
    for (const auto& [name, image] : small) {
        if (auto png = gfx::encodePNG(*image)) save("png", name + ".png", *png);
        if (auto jpeg = gfx::encodeJPEG(*image, 60)) save("jpeg", name + ".jpg", *jpeg);
        if (auto tiff = gfx::encodeTIFF(*image)) save("tiff", name + ".tif", *tiff);
        if (auto webp = gfx::encodeWebP(*image)) save("webp", name + ".webp", *webp);
        if (auto gif = gfx::encodeGIF(*image)) save("gif", name + ".gif", *gif);
        if (auto bmp = gfx::encodeBMP(*image)) save("bmp", name + ".bmp", *bmp);
    }
    // Only HEIC work may follow this return, since a build without the encoder skips everything
    // below it.
    if (!gfx::canEncodeHEIC()) return;
    const fs::path heic = gOut / "work" / "day-night.heic";
    const std::vector<gfx::ImageRef> frames{light, dark};
    // The HEIC carries the same packet as the metadata seed. It is written to a file first because
    // writeHEIC takes a path, then read back as bytes.
    if (auto status = gfx::writeHEIC(frames, heic, {.quality = 30, .xmp = xmp}); status) {
        if (auto bytes = base::files::readBytes(heic)) save("heic", "day-night.heic", *bytes);
    }
}

// A picture of w × h pixels: four colours in its quarters, shifted by `step`, so that frames
// differ and turning shows.
gfx::ImageRef quarters(int w, int h, int step) {
    auto image = gfx::Image::filled(w, h, gfx::Color::rgba(0.1, 0.2, 0.8, 1));
    std::vector<std::uint8_t> rgba = image->rgbaBytes();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Four bytes per pixel in rows without padding: with w = 8, the pixel x = 3, y = 2
            // starts at (2 * 8 + 3) * 4 = 76. The cast comes first so that the product is computed
            // as size_t.
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            // Red tells left from right and green tells top from bottom; blue and alpha stay as
            // filled. `step` must stay at 3 or below: 230 + 3 * 8 = 254 still fits a byte, while
            // step 4 would give 262 and wrap to 6.
            p[0] = static_cast<std::uint8_t>((x < w / 2 ? 230 : 20) + step * 8);
            p[1] = static_cast<std::uint8_t>((y < h / 2 ? 200 : 40) + step * 4);
        }
    }
    return gfx::Image::fromRGBA(w, h, rgba.data(), w * 4, gfx::AlphaMode::Ignored);
}

// Tiny videos of the sizes whose rows the scaler once overran and of a few turns, a few frames
// each; one lasts past 3 s, the time the wallpaper reader asks for.
void videos() {
    struct Seed {
        int width, height, frames, fps, rotation;
    };
    // In order: width, height, frames, fps, rotation. The last seed has 4 frames at 1 fps, so its
    // final frame starts at 3 s. Keep frames at 4 or fewer, or the red in quarters wraps.
    const Seed seeds[] = {{8, 8, 3, 10, 0},   {8, 24, 3, 10, 0},   {24, 24, 2, 10, 90},
                          {40, 30, 2, 10, 0}, {16, 8, 2, 10, 270}, {8, 8, 4, 1, 180}};
    for (const Seed& seed : seeds) {
        std::vector<gfx::ImageRef> frames;
        for (int i = 0; i < seed.frames; ++i)
            frames.push_back(quarters(seed.width, seed.height, i));
        // The name spells out every parameter, so seeds can't collide: the second becomes
        // `8x24-3-frames-10-fps-turned-0.mp4`.
        const std::string name = std::to_string(seed.width) + "x" + std::to_string(seed.height) +
                                 "-" + std::to_string(seed.frames) + "-frames-" +
                                 std::to_string(seed.fps) + "-fps-turned-" +
                                 std::to_string(seed.rotation) + ".mp4";
        const fs::path file = gOut / "work" / name;
        auto status = base::files::makeDirectories(file.parent_path());
        if (status) status = media::writeVideo(file, frames, seed.fps, seed.rotation);
        if (!status) {
            std::fprintf(stderr, "fuzz_seeds: %s\n", status.error().c_str());
            ++gFailures;
            // Goes on with the next seed; the failure is already counted.
            continue;
        }
        if (auto bytes = base::files::readBytes(file)) save("video_frame", name, *bytes);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Both arguments are required. Exit code 2 marks wrong usage, 1 a failed seed.
    if (argc != 3) {
        std::fprintf(stderr, "usage: fuzz_seeds OUTPUT_FOLDER SCENARIO_FILE\n");
        return 2;
    }
    // Set first, along with the two variables below, so that project code run by the steps finds
    // its home and configuration folders inside `work`.
    gOut = argv[1];
    ::setenv("TESSALINE_HOME", (gOut / "work" / "home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (gOut / "work" / "config").c_str(), 1);
    propertyLists();
    defaultsFile();
    wallpaperStore(argv[2]);
    pictures();
    videos();
    // With an error code, remove_all doesn't throw, and a leftover `work` folder doesn't change
    // the result.
    std::error_code ec;
    fs::remove_all(gOut / "work", ec);
    return gFailures == 0 ? 0 : 1;
}
