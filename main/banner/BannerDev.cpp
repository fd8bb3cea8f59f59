/*
 * Renders rows of banner text, each with its own style, font, background and moment, into one
 * labelled picture and logs what was drawn. sheet() checks the request, registers fonts and starts
 * a SheetJob; step() renders a few rows per main-queue turn and posts itself again until finish()
 * puts the pictures together. The style overrides and the BannerLayer switches are shared by the
 * whole process, so step() sets them up for its turn and puts them back before it returns; other
 * banners drawn between turns do not see them.
 */
#include "main/banner/BannerDev.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <system_error>
#include <utility>

#include "main/banner/BannerStyles.h"
#include "main/infra/Log.h"
#include "main/sensing/NumberText.h"
#include "platform/base/Clock.h"
#include "platform/base/DispatchQueue.h"
#include "platform/gfx/BitmapContext.h"
#include "platform/gfx/ImageIO.h"
#include "platform/layers/Renderer.h"
#include "platform/layers/Transaction.h"
#include "platform/text/Font.h"
#include "platform/text/TextDrawing.h"

namespace tessaline::BannerDev {

// Paths of the font files registered so far, kept for the life of the process so that a later
// sheet does not register the same file again.
std::set<std::string>& registered() {
    static std::set<std::string> paths;
    return paths;
}

namespace {

// Bounds the work of one main-queue turn: ten rows take three turns of 4, 4 and 2.
constexpr std::size_t kRowsPerTurn = 4;
const char* const kDefaultText = "Привет, утята! Hi";

// Goes through an integer because std::to_string on a double would print six decimals.
std::string whole(double value) { return std::to_string(static_cast<long long>(value)); }

// Registers the folder's "ttf" and "otf" files (in name order) that no sheet registered yet.
void registerFonts(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // With the error code, a folder that cannot be opened yields an empty range instead of an
    // exception, and the sheet goes on without extra fonts.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::string extension = entry.path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (extension == ".ttf" || extension == ".otf") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        if (registered().count(file.string()) > 0) continue;
        // Only a success is remembered, so a file that failed is tried again by the next sheet.
        if (text::Font::registerFontFile(file)) {
            registered().insert(file.string());
        } else {
            Log::write("banner sheet: font " + file.filename().string() + " not registered");
        }
    }
}

// Missing, non-numeric, infinite and NaN values all come out as none, so callers need just one
// fallback.
std::optional<double> number(const base::Value* v) {
    if (!v) return std::nullopt;
    const auto n = v->asNumber();
    return n && std::isfinite(*n) ? n : std::nullopt;
}

// A size as given, finite or not (measure() checks it); its default when missing or no number.
double size(const base::Dict& control, std::string_view key, double fallback) {
    const base::Value* v = control.find(key);
    return v ? v->asNumber().value_or(fallback) : fallback;
}

std::optional<std::string> text(const base::Value* v) { return v ? v->asString() : std::nullopt; }

// Lets a row stop early: positions past its end read as missing.
const base::Value* at(const base::Array& row, std::size_t k) {
    return k < row.size() ? &row[k] : nullptr;
}

// A row is an array by position: style, font, label, time, light, grid, text. Only a known style
// is required; a row holding nothing else gets the style's title, time 0 and the dark background.
std::optional<Row> readRow(const base::Value& value) {
    const base::Array* row = value.array();
    if (!row) return std::nullopt;
    const auto raw = text(at(*row, 0));
    const auto style = raw ? BannerStyle::fromRaw(*raw) : std::nullopt;
    if (!style) return std::nullopt;
    Row out{.label = text(at(*row, 2)).value_or(BannerStyles::title(*style)),
            .style = *style,
            .font = text(at(*row, 1)).value_or(""),
            .t = number(at(*row, 3)).value_or(0),
            .text = text(at(*row, 6))};
    if (const base::Value* light = at(*row, 4)) out.light = light->asBool().value_or(false);
    // Zero or a negative grid counts as not given, which leaves 0 free to mean "no grid" in the
    // scene key.
    if (const auto grid = number(at(*row, 5)); grid && *grid > 0) out.grid = grid;
    return out;
}

// Pixels of `points` at `scale`, checked to lie in 1 … kLargestSide.
base::Result<int> pixels(double points, double scale, const std::string& what) {
    const double px = points * scale;
    // Written as a negation so that NaN fails as well. The range check comes before the cast,
    // because converting a double too large for int is undefined.
    if (!(px >= 1) || px > kLargestSide)
        return base::fail(what + " of " + decimalText(px) + " px is outside 1 … " +
                          std::to_string(kLargestSide));
    return static_cast<int>(px);
}

// Checks the sizes in points, then fills in the pixel sizes, then checks the whole sheet. It needs
// the final row list, as the height depends on the number of rows.
base::Status measure(Job& job) {
    for (const auto& [value, key] : {std::pair{job.W, "bannerSheetW"}, {job.barH, "bannerSheetH"},
                                     {job.scale, "bannerSheetScale"},
                                     {job.labelW, "bannerSheetLabelW"}})
        if (!std::isfinite(value) || value <= 0)
            return base::fail(std::string(key) + " must be a finite positive number");
    const auto w = pixels(job.W, job.scale, "the zone width");
    const auto h = pixels(job.barH, job.scale, "the bar height");
    const auto l = pixels(job.labelW, job.scale, "the label width");
    for (const base::Result<int>* r : {&w, &h, &l})
        if (!*r) return base::fail(r->error());
    job.Wpx = *w;
    job.Hpx = *h;
    job.Lpx = *l;
    // Two points between rows, cut to whole pixels: scale 1.5 gives 3.
    job.gap = static_cast<int>(2 * job.scale);
    // Summed as doubles so that a very long row list cannot overflow an int before the comparison.
    // 100 rows of 60 px with a gap of 4 need 6400 px.
    const double canvasW = static_cast<double>(job.Lpx) + job.Wpx;
    const double canvasH = static_cast<double>(job.rows.size()) * (job.Hpx + job.gap);
    if (canvasW > kLargestSide || canvasH > kLargestSide)
        return base::fail("the sheet of " + whole(canvasW) + " × " + whole(canvasH) +
                          " px is larger than " + std::to_string(kLargestSide) + " px");
    return base::Status::success();
}

}  // namespace

// Every style on the dark background first, then every style again on the light one.
std::vector<Row> defaultRows() {
    std::vector<Row> rows;
    for (const bool light : {false, true})
        for (const BannerStyle style : BannerStyle::allCases())
            rows.push_back({.label = BannerStyles::title(style), .style = style, .light = light});
    return rows;
}

// Absent or mistyped entries fall back to defaults, but sizes that are numbers out of range refuse
// the whole job through measure().
base::Result<Job> readJob(const base::Dict& control) {
    Job job{.text = text(control.find("bannerSheetText")).value_or(kDefaultText)};
    job.W = size(control, "bannerSheetW", job.W);
    job.barH = size(control, "bannerSheetH", job.barH);
    job.scale = size(control, "bannerSheetScale", job.scale);
    job.labelW = size(control, "bannerSheetLabelW", job.labelW);
    if (const base::Value* ignite = control.find("bannerSheetIgnite"))
        job.ignite = ignite->asBool().value_or(false);
    job.fonts = text(control.find("bannerSheetFonts"));
    if (const base::Value* rows = control.find("bannerSheetRows"); rows && rows->array())
        for (const base::Value& value : *rows->array())
            if (auto row = readRow(value)) job.rows.push_back(std::move(*row));
    // Unreadable rows were skipped above, so a list with no usable row ends up as the default
    // sheet. This has to precede measure(), which counts the rows.
    if (job.rows.empty()) job.rows = defaultRows();
    if (auto status = measure(job); !status) return base::fail(status.error());
    return job;
}

base::Result<std::filesystem::path> plainName(const std::filesystem::path& dir,
                                              const std::string& name, const std::string& key) {
    // The length 3 puts the NUL byte into the search set; without it the string would end before
    // that byte. Two dots are refused anywhere, so "a..b" fails as well.
    const bool plain = !name.empty() && name != "." &&
                       name.find_first_of(std::string("/\\\0", 3)) == std::string::npos &&
                       name.find("..") == std::string::npos;
    if (!plain) return base::fail(key + " must be one plain name in the developer directory");
    return dir / name;
}

SheetJob::SheetJob(Job job, std::filesystem::path url, std::string file)
    : job_(std::move(job)), url_(std::move(url)), file_(std::move(file)) {}

// Renders the rows from `first` on, at most kRowsPerTurn of them, then either posts the rest or
// finishes.
void SheetJob::step(std::size_t first) {
    BannerLayer::devQuiet() = true;
    BannerLayer::devIgnite() = job_.ignite;
    const std::size_t end = std::min(first + kRowsPerTurn, job_.rows.size());
    for (std::size_t i = first; i < end; ++i) render(job_.rows[i]);
    if (end < job_.rows.size()) {
        // The posted call holds a reference to the job, which keeps it alive between turns even if
        // the caller lets go of it.
        base::onMain([self = shared_from_this(), end] { self->step(end); });
    } else {
        finish();
    }
    BannerLayer::devQuiet() = false;
    BannerLayer::devIgnite() = true;
    // render() leaves the overrides of its last row in place, so they are cleared here once per
    // turn.
    BannerStyles::devFont().clear();
    BannerStyles::devPixelSize().reset();
}

// Returns the laid-out scene for a row, reusing the previous one when the key matches. The
// reference holds until the next call that replaces the cache.
SheetJob::Scene& SheetJob::sceneFor(const Row& row, const std::string& text) {
    // The key names what goes into the layout, and leaves out the time and the label. Neighbouring
    // rows that differ only in time share one layout; since a single scene is kept, rows A, B, A
    // are laid out three times.
    const std::string key = std::string(row.style.id()) + "|" + row.font + "|" +
                            (row.light ? "true" : "false") + "|" + decimalText(row.grid.value_or(0)) +
                            "|" + text;
    if (cache_ && cache_->key == key) return *cache_;
    layers::TransactionScope transaction(true);
    Scene scene{.key = key,
                .root = std::make_shared<layers::Layer>(),
                .clock = std::make_shared<layers::Layer>(),
                .banner = std::make_shared<BannerLayer>()};
    const gfx::Rect bounds{0, 0, static_cast<double>(job_.Wpx), static_cast<double>(job_.Hpx)};
    scene.root->setFrame(bounds);
    scene.root->setBackgroundColor(row.light ? gfx::Color::rgba(0.93, 0.93, 0.95)
                                             : gfx::Color::rgba(0.11, 0.12, 0.17));
    scene.clock->setFrame(bounds);
    // At speed 0 the time inside this layer stands still at its offset, so render() can pick the
    // moment of the animations through the offset alone.
    scene.clock->setSpeed(0);
    scene.clock->setTimeOffset(0);
    scene.root->addSublayer(scene.clock);
    auto container = std::make_shared<layers::Layer>();
    // With the anchor in the corner, the scaling below grows the banner from the bottom left and
    // not from its centre.
    container->setAnchorPoint({0, 0});
    container->setBounds({0, 0, job_.W, job_.barH});
    container->setPosition({0, 0});
    // The banner is laid out in points and enlarged here to the pixel size of the root: 600 pt at
    // scale 2 fill 1200 px. This is why the renderer is called with scale 1.
    container->setTransform(layers::Transform3D::scale(job_.scale, job_.scale));
    scene.clock->addSublayer(container);
    container->addSublayer(scene.banner);
    scene.banner->update(text, row.style, BannerLayer::Range{0, job_.W}, 0, job_.barH, job_.scale,
                         false, row.light);
    ++layouts_;
    cache_ = std::move(scene);
    return *cache_;
}

void SheetJob::render(const Row& row) {
    // The overrides must be in place before sceneFor(), which lays out the banner, and the
    // previous row's font must be gone first.
    BannerStyles::devFont().clear();
    if (!row.font.empty()) BannerStyles::devFont()[row.style] = row.font;
    BannerStyles::devPixelSize() = row.grid;
    const std::string text = row.text.value_or(job_.text);
    Scene& scene = sceneFor(row, text);
    scene.clock->setTimeOffset(row.t);
    // Commits the pending layer changes, including the new time offset, before the tree is drawn.
    layers::Transaction::flush();
    auto image = layers::Renderer::renderImage(*scene.root, 1, {.mediaTime = base::mediaTime()});
    // A row that cannot be drawn is left out of both the pictures and the log lines, so the two
    // lists stay in step.
    if (!image) return;
    const std::string font =
        row.font.empty() ? BannerStyles::font(row.style, 20, text).postScriptName() : row.font;
    shots_.emplace_back(std::move(image), row.label);
    lines_.push_back(std::string(row.style.id()) + " " + font + (row.light ? " light" : "") +
                     " t=" + decimalText(row.t) +
                     " letters=" + std::to_string(scene.banner->glyphs().size()));
}

void SheetJob::finish() {
    // Set before the early returns, so the job counts as finished even when no picture could be
    // made.
    finished_ = true;
    if (shots_.empty()) return;
    const int n = static_cast<int>(shots_.size());
    const int rowH = job_.Hpx + job_.gap;
    auto canvas = gfx::BitmapContext::makePixels(job_.Lpx + job_.Wpx, n * rowH);
    if (!canvas) {
        Log::write("banner sheet: no canvas for " + file_);
        return;
    }
    canvas->setFillColor(gfx::Color::rgba(0.06, 0.065, 0.08));
    canvas->fillRect(canvas->bounds());
    const text::Font label = text::Font::system(11 * job_.scale, text::Weight::Medium);
    for (int k = 0; k < n; ++k) {
        // y counts up from the bottom, so the first row gets the highest place: with 3 rows of 64
        // px, row 0 starts at 128 and row 2 at 0. The gap lies above each row's picture.
        const double bottom = static_cast<double>(n - 1 - k) * rowH;
        const auto& [image, name] = shots_[static_cast<std::size_t>(k)];
        canvas->drawImage(*image, {static_cast<double>(job_.Lpx), bottom,
                                   static_cast<double>(job_.Wpx), static_cast<double>(job_.Hpx)});
        // Centres the capitals on the row: 60 px with a cap height of 16 puts the text 22 px above
        // the row's bottom.
        text::drawText(*canvas, name, label,
                       {6 * job_.scale, bottom + (job_.Hpx - label.metrics().capHeight) / 2},
                       gfx::Color::grey(0.85, 1));
    }
    std::error_code ignored;
    // The error is ignored because a folder that could not be made shows up as a failed write
    // below.
    std::filesystem::create_directories(url_.parent_path(), ignored);
    const auto picture = canvas->makeImage();
    // A missing picture is turned into a failed status, so one branch reports both kinds of
    // failure.
    const base::Status written =
        picture ? gfx::writePNG(*picture, url_) : base::Status(base::fail("no image"));
    if (!written) {
        Log::write("banner sheet: could not write " + file_ + ": " + written.error());
        return;
    }
    std::string line = "banner sheet: " + std::to_string(n) + " rows → " + file_;
    for (const std::string& row : lines_) line += "\n  " + row;
    Log::write(line);
}

// Starts a sheet and returns its job, or null after logging why it was refused. The first rows are
// rendered before it returns, so a job of up to four rows is already finished then.
std::shared_ptr<SheetJob> sheet(const base::Dict& control, const std::string& file,
                                const std::filesystem::path& dir) {
    auto url = plainName(dir, file, "bannerSheet");
    auto job = readJob(control);
    std::optional<std::filesystem::path> fonts;
    if (job && job->fonts) {
        auto folder = plainName(dir, *job->fonts, "bannerSheetFonts");
        // A bad font folder name becomes the job's own error, so the loop below handles it like
        // the others.
        if (!folder) job = base::fail(folder.error());
        else fonts = *folder;
    }
    for (const std::string& error : {url.error(), job.error()}) {
        if (error.empty()) continue;
        Log::write("banner sheet: refused: " + error);
        return nullptr;
    }
    // Fonts come before step(0), which renders at once and may need them in its first row.
    if (fonts) registerFonts(*fonts);
    // Has to be owned by a shared_ptr, because step() calls shared_from_this().
    auto sheetJob = std::make_shared<SheetJob>(std::move(*job), *url, file);
    sheetJob->step(0);
    return sheetJob;
}

}  // namespace tessaline::BannerDev
