// The developer report on the system's desktop pictures.
#include <algorithm>
#include <cstdio>

#include "main/sensing/FrameChoice.h"
#include "main/sensing/MenuTextGuess.h"
#include "main/sensing/WallpaperStore.h"
#include "platform/base/Clock.h"
#include "platform/base/Files.h"

namespace tessaline::WallpaperStore {

namespace {

// These bound the cost of a report: at most 80 files per location are opened and at most 24 frames
// of each are sampled.
constexpr std::size_t kMaxFiles = 80;
constexpr int kMaxFrames = 24;
constexpr int kThumbnail = 360;
constexpr double kBand = 0.035;

// The extension keeps its dot here and is lowercased first, so "Sky.HEIC" is compared as ".heic"
// and passes.
bool probeExtension(const std::filesystem::path& p) {
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".heic" || ext == ".heif" || ext == ".jpg" || ext == ".png";
}

// None for a file that is no picture.
std::optional<std::string> fileLine(const std::filesystem::path& file, bool dark, double sw,
                                    double sh) {
    const std::string name = file.filename().string();
    auto heif = gfx::HeifFile::open(file);
    if (!heif) {
        // The file is not readable as HEIF, so a decode at size 1 merely tests whether it is some
        // other picture.
        if (!gfx::readImage(file, 1)) return std::nullopt;
        return "  " + name + ": 1 frame";
    }
    if (heif->frameCount() < 2) return "  " + name + ": 1 frame";
    const int n = heif->frameCount();
    // This is the metadata choice that image() tries first too. Where it gives nothing, image()
    // goes on to compare brightness, while the report just says "no metadata".
    auto choice = metadataFrame(*heif, dark);
    std::string samples;
    for (int i = 0; i < std::min(n, kMaxFrames); ++i) {
        auto thumb = heif->readFrame(i, kThumbnail);
        auto strip = thumb ? MenuTextGuess::topStrip(**thumb, sw, sh, kBand) : std::nullopt;
        // A frame that cannot be decoded or measured is left out and the others keep their own
        // numbers: "1:0.40 3:0.52" means that frame 2 gave no value.
        if (!strip) continue;
        double right = 0;
        // Averages the ten strip values 22 to 31. A sum of 4.2 in the third frame (i = 2) is
        // written as "3:0.42".
        for (int c = 22; c < 32; ++c) right += (*strip)[c];
        char sample[32];
        std::snprintf(sample, sizeof sample, "%d:%.2f", i + 1, right / 10);
        samples += (samples.empty() ? "" : " ") + std::string(sample);
    }
    const std::string now = choice ? std::to_string(choice->index + 1) + " (" + choice->how + ")"
                                   : "no metadata";
    return "  " + name + ": " + std::to_string(n) + " frames, now → " + now + "; top right " +
           samples;
}

}  // namespace

std::vector<std::string> probe(bool dark, double sw, double sh) {
    std::vector<std::string> lines;
    if (auto choice = choiceStyle()) {
        lines.push_back("store: provider " + choice->provider + ", style " +
                        choice->style.value_or("-"));
    } else {
        lines.emplace_back("store: not readable");
    }
    const SunPosition sun = sunNow(base::wallTime());
    char text[160];
    std::snprintf(text, sizeof text,
                  "sun now (no location, lat 48°): altitude %.0f°, azimuth %.0f°; system %s",
                  sun.alt, sun.az, dark ? "dark" : "light");
    lines.emplace_back(text);
    // Binding the loop to a member of the returned Locations keeps that whole temporary alive
    // until the loop ends.
    for (const auto& location : locations().probeLocations) {
        if (!base::files::exists(location)) {
            lines.push_back(location.string() + ": none");
            continue;
        }
        std::vector<std::filesystem::path> files;
        if (base::files::isDirectory(location)) {
            for (const std::string& name : base::files::list(location)) {  // sorted
                if (probeExtension(name)) files.push_back(location / name);
            }
        } else {
            // A location that is itself a file is taken as it is, without the extension test.
            files.push_back(location);
        }
        // The count is taken before the cap and before decoding: a folder with 100 candidates
        // prints "100 files" and then at most 80 lines, fewer when some are no pictures.
        lines.push_back(location.string() + ": " + std::to_string(files.size()) + " files");
        for (std::size_t i = 0; i < std::min(files.size(), kMaxFiles); ++i) {
            if (auto line = fileLine(files[i], dark, sw, sh)) lines.push_back(*line);
        }
    }
    return lines;
}

}  // namespace tessaline::WallpaperStore
