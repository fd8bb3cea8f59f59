// The developer commands "peekSheet" and "peekArt": the cells of the contact sheet, the waiting
// for pictures on the main queue, and the drawing and writing of the finished pictures.
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <set>

#include "main/infra/Log.h"
#include "main/model/DayHues.h"
#include "main/model/LightRamps.h"
#include "main/model/Presets.h"
#include "main/notch/PeekChips.h"
#include "main/notch/PeekSheet.h"
#include "main/render/BarEngine.h"
#include "main/stage/PetStage.h"
#include "platform/base/Clock.h"
#include "platform/base/DispatchQueue.h"
#include "platform/text/TextDrawing.h"

namespace tessaline {

namespace {

using PeekSheet::Cell;
using Tab = PeekContent::Tab;

// Upper limit on calls of pump for one sheet. The first runs at once, so there are at most 20
// waits of stillWait before the sheet is drawn with whatever has arrived.
constexpr int kSheetPasses = 21;
// The slide row's cells are drawn at this fraction of a grid cell.
constexpr double kSlideScale = 0.58;

// Holds the replacement renderer set by tests. It starts out empty, which askStill reads as a
// request to use the engine.
PeekSheet::StillRenderer& stillRenderer() {
    static PeekSheet::StillRenderer renderer;
    return renderer;
}

// The result tells whether the request was taken on; the picture itself comes through done. Both
// branches pass the same fixed arguments, so a change to one has to be made in the other.
bool askStill(const SceneSpec& spec, gfx::Size size, int textMode,
              std::function<void(gfx::ImageRef)> done) {
    if (const auto& fake = stillRenderer()) {
        return fake(spec, size, 2, 7, 653.6, textMode, std::move(done));
    }
    return BarEngine::shared().renderStillAsync(spec, size, 2, 7, 653.6, textMode, std::move(done));
}

SceneSpec stillSpec(const Preset& preset) {
    SceneSpec spec{.palette = preset.colors,
                   .style = preset.style,
                   .speed = preset.speed,
                   .effects = preset.effects,
                   .veilDark = true};
    // Removes the effect from the spec's own copy; the preset keeps its set.
    spec.effects.erase(Effect::react);
    spec.dayHue = DayHues::value(preset.id);
    spec.lightRamp = LightRamps::value(preset.id);
    return spec;
}

int chipsWithoutThumb(const PeekContent& content) {
    int n = 0;
    for (const auto& chip : content.chips) n += chip.thumb ? 0 : 1;
    return n;
}

// One sheet in progress, from the first request to the written file. It must be owned by a
// shared_ptr, because ask and pump derive weak and shared pointers from it. Between passes the
// delayed block holds the owning reference, and the job ends when drawing is over.
struct SheetJob : std::enable_shared_from_this<SheetJob> {
    std::vector<Cell> grid;
    std::vector<Cell> slide;
    std::filesystem::path target;
    std::string file;
    std::map<std::string, gfx::ImageRef> stills;
    // Keys whose request was accepted. A refused request is left out, so the next pass tries it
    // again; an accepted one that delivers no image stays here and is not repeated.
    std::set<std::string> asked;
    int tries = 0;

    std::vector<Cell> all() const {
        std::vector<Cell> cells = grid;
        cells.insert(cells.end(), slide.begin(), slide.end());
        return cells;
    }
    void ask(const Cell& cell, const std::string& key);
    void pump();
    void draw(int pending) const;
};

void SheetJob::ask(const Cell& cell, const std::string& key) {
    const SceneSpec spec = stillSpec(Presets::byID(cell.theme));
    const gfx::Size size{PeekSheet::cw, cell.notch ? 37.0 : 30.0};
    // The callback holds the job weakly, so a slow renderer does not keep a finished sheet alive.
    const bool asking = askStill(spec, size, cell.light ? 2 : 1,
                                 [weak = weak_from_this(), key](gfx::ImageRef image) {
                                     // Moves the result to the main queue, where the delayed
                                     // passes read the stills map, so the map needs no lock. An
                                     // image arriving after the job is gone, or an empty one, is
                                     // dropped.
                                     base::onMain([weak, key, image] {
                                         const auto job = weak.lock();
                                         if (job && image) job->stills[key] = image;
                                     });
                                 });
    if (asking) asked.insert(key);
}

// One pass: counts what is still missing, requests stills not yet asked for, then either schedules
// another pass or draws.
void SheetJob::pump() {
    ++tries;
    int pending = 0;
    for (const auto& cell : all()) {
        const std::string key = PeekSheet::stillKey(cell);
        if (!stills.contains(key)) {
            // Counts cells rather than pictures: two cells sharing a missing key add 2 to pending,
            // though one accepted request serves both.
            ++pending;
            if (!asked.contains(key)) ask(cell, key);
        }
        // Chip pictures are not requested here, just counted again on each pass. Cells on the
        // decor tab are left out, so their chips cannot hold up the sheet.
        if (cell.tab != Tab::decor) pending += chipsWithoutThumb(PeekSheet::sheetContent(cell));
    }
    // With a picture still missing, pass 20 waits once more and pass 21 draws anyway, handing the
    // missing count on to the log line.
    if (pending > 0 && tries < kSheetPasses) {
        // The strong capture keeps the job alive, since render gives up its own pointer as soon as
        // it returns.
        base::DispatchQueue::main().asyncAfter(PeekSheet::stillWait,
                                               [self = shared_from_this()] { self->pump(); });
        return;
    }
    draw(pending);
}

void drawCaption(gfx::BitmapContext& ctx, const std::string& caption, gfx::Point at) {
    text::drawText(ctx, caption, text::Font::system(11.5, text::Weight::Medium), at,
                   gfx::Color::rgba(1, 1, 1, 0.6));
}

void SheetJob::draw(int pending) const {
    using namespace PeekSheet;
    const int n = static_cast<int>(grid.size());
    // Integer division rounds the row count up: 15 cells give 17 / 3 = 5 rows, and 13 cells also
    // give 5.
    const double gridH = ((n + 2) / 3) * (cap + ch + gap);
    const double slideH = ch * kSlideScale;
    const double H = 34 + gridH + 22 + slideH + 16;
    const double width = 3 * (cw + gap) + gap;
    // The layout is in points and the bitmap has 1.5 pixels per point. Without a context nothing
    // is written or logged.
    auto ctx = gfx::BitmapContext::makePixels(static_cast<int>(width * 1.5),
                                              static_cast<int>(1.5 * H), 1.5);
    if (!ctx) return;
    ctx->setFillColor(gfx::Color::rgba(0.078, 0.082, 0.1, 1));
    ctx->fillRect({0, 0, width, H});
    text::drawText(*ctx,
                   "Tessaline · notch card, revision 2: the themes, music and decor tabs and the "
                   "player, in three languages, hovered and sliding — drawn by the app itself",
                   text::Font::system(14, text::Weight::Semibold), {16, H - 24},
                   gfx::Color::rgba(1, 1, 1, 0.85));
    // A still that never arrived becomes an empty reference, so its cell is drawn all the same.
    const auto stillOf = [this](const Cell& cell) {
        const auto hit = stills.find(stillKey(cell));
        return hit == stills.end() ? gfx::ImageRef() : hit->second;
    };
    for (int i = 0; i < n; ++i) {
        const double x = 16 + (cw + gap) * (i % 3);
        // The y axis points up, so rows are subtracted from the top edge. Cell 4 lands in column 1
        // (4 % 3) of row 1 (4 / 3), one row step below the first.
        const double top = H - 34 - (cap + ch + gap) * (i / 3);
        drawCaption(*ctx, grid[i].caption, {x + 2, top - 16});
        ctx->save();
        ctx->translate(x, top - cap - ch);
        drawCell(grid[i], *ctx, stillOf(grid[i]));
        ctx->restore();
    }
    for (std::size_t k = 0; k < slide.size(); ++k) {
        const double x = 16 + (cw * kSlideScale + gap) * static_cast<double>(k);
        drawCaption(*ctx, slide[k].caption, {x + 2, H - 34 - gridH - 16});
        ctx->save();
        // Moves before scaling, so the offset stays in sheet points; the other way round it would
        // shrink by kSlideScale too.
        ctx->translate(x, H - 34 - gridH - cap - slideH);
        ctx->scaleBy(kSlideScale, kSlideScale);
        drawCell(slide[k], *ctx, stillOf(slide[k]));
        ctx->restore();
    }
    // The log line follows a successful write, so its presence means the file exists.
    if (PeekSheet::writePNG(*ctx->makeImage(), target)) {
        Log::write(sheetLogLine(file, static_cast<int>(grid.size() + slide.size()), pending));
    }
}

}  // namespace

// Gives no path when there is no developer directory or the name fails the plain file name check;
// render then quietly does nothing.
std::optional<std::filesystem::path> PeekSheet::devFile(const std::string& name) {
    const auto dir = Log::devDir();
    if (!dir || !PetStage::plainFileName(name)) return std::nullopt;
    return *dir / name;
}

void PeekSheet::setStillRendererForTesting(StillRenderer renderer) {
    stillRenderer() = std::move(renderer);
}

// For 20 cells and 3 missing pictures the line ends in "(20 cells, 3 pictures not ready)"; with
// none missing it ends in "(20 cells)".
std::string PeekSheet::sheetLogLine(const std::string& file, int cells, int pending) {
    std::string line = "peek sheet -> " + file + " (" + std::to_string(cells) + " cells";
    if (pending >= 1) line += ", " + std::to_string(pending) + " pictures not ready";
    return line + ")";
}

// Fills in all the job's fields before the first pass, which reads them. It may return well before
// the file is written, as later passes run from the main queue.
void PeekSheet::render(const std::string& file) {
    const auto target = devFile(file);
    if (!target) return;
    auto job = std::make_shared<SheetJob>();
    job->grid = gridCells();
    job->slide = slideCells();
    job->target = *target;
    job->file = file;
    job->pump();
}

}  // namespace tessaline
