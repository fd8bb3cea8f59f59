// BannerDev: the banner contact sheet of developer builds. The developer control file asks for
// it with "bannerSheet" (the PNG's file name) and the keys whose names begin with "bannerSheet";
// the sheet has one row per banner style, font and moment of its animation, each a real
// BannerLayer rendered off screen at a frozen time and labelled on the left. Rows are rendered
// four to a main-queue turn, so the application stays responsive; rows that differ only in
// their time share one banner layout.
//
// The output file and the font folder are one plain name inside the developer directory, and
// every size is checked before anything is rendered: a job that breaks either rule is refused
// with a log line and writes nothing. A PNG that cannot be written is logged as such.
//
// Main thread only. Normal builds never get here (there is no developer directory).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "main/banner/BannerLayer.h"
#include "platform/base/Result.h"
#include "platform/base/Value.h"
#include "platform/gfx/Image.h"

namespace tessaline::BannerDev {

// One row of the sheet.
struct Row {
    std::string label;
    BannerStyle style = BannerStyle::neon;
    std::string font;  // a PostScript name forced for the style; empty: the style's own fonts
    double t = 0;      // seconds into the banner's animations
    bool light = false;
    std::optional<double> grid;      // the pixel grid of a forced pixel-style font
    std::optional<std::string> text;  // none: the job's text
};

// What the control keys ask for, with the sizes in pixels.
struct Job {
    std::vector<Row> rows;
    std::string text;
    double W = 560;      // zone width, points ("bannerSheetW")
    double barH = 30;    // "bannerSheetH"
    double scale = 2;    // pixels per point ("bannerSheetScale")
    double labelW = 230;  // "bannerSheetLabelW"
    bool ignite = false;
    std::optional<std::string> fonts;  // "bannerSheetFonts": a folder of the developer directory
    int Wpx = 0;
    int Hpx = 0;
    int Lpx = 0;
    int gap = 0;
};

// The biggest side in pixels of any picture the sheet makes.
inline constexpr int kLargestSide = 16384;

// The rows every style on a dark bar, then every style on a light one, titled.
std::vector<Row> defaultRows();
// Reads the job keys of a control dictionary: a key that is missing or of another type takes
// its default, a row with an unknown style is left out, no valid row gives the default rows.
// An error when a size is not a finite positive number or a picture would be larger than
// kLargestSide pixels on a side.
base::Result<Job> readJob(const base::Dict& control);
// `dir`/`name` when `name` is one plain file name (not empty, no "/", no "\", no "..", no NUL);
// an error naming the key otherwise.
base::Result<std::filesystem::path> plainName(const std::filesystem::path& dir,
                                              const std::string& name, const std::string& key);

// A sheet in the making; the main queue's turns advance it.
class SheetJob : public std::enable_shared_from_this<SheetJob> {
  public:
    SheetJob(Job job, std::filesystem::path url, std::string file);

    // Renders rows first … first + 3, then schedules the next turn or writes the sheet.
    void step(std::size_t first);

    const Job& job() const { return job_; }
    // How many banner layouts the rows needed so far, and whether the sheet is done.
    int layouts() const { return layouts_; }
    bool finished() const { return finished_; }
    // The description line of every rendered row.
    const std::vector<std::string>& lines() const { return lines_; }

  private:
    struct Scene {
        std::string key;
        layers::LayerRef root;
        layers::LayerRef clock;
        std::shared_ptr<BannerLayer> banner;
    };

    void render(const Row& row);
    Scene& sceneFor(const Row& row, const std::string& text);
    void finish();

    Job job_;
    std::filesystem::path url_;
    std::string file_;
    std::vector<std::pair<gfx::ImageRef, std::string>> shots_;
    std::vector<std::string> lines_;
    std::optional<Scene> cache_;
    int layouts_ = 0;
    bool finished_ = false;
};

// Starts a sheet of `control`'s job written to `dir`/`file` (none when the job was refused):
// registers the font folder's fonts, renders the first four rows now and the others over the
// following main-queue turns.
std::shared_ptr<SheetJob> sheet(const base::Dict& control, const std::string& file,
                                const std::filesystem::path& dir);

// Font files the sheets registered, for the life of the process.
std::set<std::string>& registered();

}  // namespace tessaline::BannerDev
