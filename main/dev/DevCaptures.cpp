// The control file's captures, renders and measurements: the panel, the application window
// and the settings page as PNGs, the decoration film, the scene render, the panel exercise, the
// GPU cost table, the benchmark and the report of Cyrillic fonts. File names reach these
// commands already screened (DevFiles); sizes and counts pass DevSizes, and a refused one
// writes nothing.
#include "main/dev/CyrillicFonts.h"
#include "main/dev/DecorFilm.h"
#include "main/dev/DevCommands.h"
#include "main/dev/DevFiles.h"
#include "main/dev/DevControl.h"
#include "main/dev/DevSizes.h"
#include "main/dev/PanelSnapshot.h"
#include "main/dev/WallpaperList.h"
#include "main/dev/WindowDump.h"
#include "main/decor/Decor.h"
#include "main/infra/Log.h"
#include "main/stage/PetStage.h"
#include "main/window/AppWindow.h"
#include "main/window/SettingsWindow.h"
#include "platform/gfx/BitmapContext.h"

namespace tessaline::DevCaptures {

namespace {

// The most frames one film takes; its height stays within DevSizes::kMaxSide all the same.
constexpr std::int64_t kMostFrames = 1000;
// The longest time between two frames of the pet film, in seconds.
constexpr double kLongestFilmGap = 60;

// Needs a file name and a developer directory. A missing or unknown page becomes looks, and a
// missing or unknown tab becomes bar.
void appWindowShot(DevContext& c) {
    const auto file = c.text("appWindowShot");
    if (!file || !c.devDir()) return;
    const AppPage page = appPageFromRaw(c.text("appWindowPage").value_or("")).value_or(AppPage::looks);
    const AppEditTab tab =
        appEditTabFromRaw(c.text("appWindowTab").value_or("")).value_or(AppEditTab::bar);
    const double height = c.number("appWindowHeight").value_or(AppWindow::kSnapshotHeight);
    // The height is checked at 2 pixels per point, and a refused one ends the command before any
    // window work.
    if (!DevSizes::taken("appWindowHeight", DevSizes::side(height, 2))) return;
    AppWindow::snapshot(c.model(), page, tab, *file, height);
}

// The film's notch, flags and shot from the options; the notch lasts for this film only.
void decorFilm(DevContext& c) {
    // An unknown decoration name ends the command here, before the notch or the style flags are
    // touched.
    const auto raw = c.text("decorFilm");
    const auto kind = raw ? BarDecor::fromRaw(*raw) : std::nullopt;
    if (!kind || !c.devDir()) return;
    DecorFilm::Shot shot;
    // The count is settled first because the cast to int below relies on it being within
    // kMostFrames. Without the option, the default of Shot applies.
    const auto frames = DevSizes::taken(
        "decorFilmN", DevSizes::count(c.number("decorFilmN").value_or(shot.frames), kMostFrames));
    if (!frames) return;
    shot.frames = static_cast<int>(*frames);
    // Options left out keep the defaults of Shot. Width, bar and scale are not checked here, since
    // DecorFilm::run checks the pixel sides they lead to.
    shot.every = c.number("decorFilmEvery").value_or(shot.every);
    shot.width = c.number("decorFilmWidth").value_or(shot.width);
    shot.bar = c.number("decorFilmBar").value_or(shot.bar);
    shot.light = c.flag("decorFilmLight").value_or(false);
    shot.start = c.number("decorFilmStart").value_or(shot.start);
    shot.scale = c.number("decorFilmScale").value_or(shot.scale);
    const std::string file =
        c.text("decorFilmFile").value_or("film/decor2/" + std::string(kind->rawValue()) + ".png");
    const base::Value* notch = c.value("decorFilmNotch");
    const base::Array* pair = notch ? notch->array() : nullptr;
    // The notch is set only for an array of exactly two numbers; with anything else the film is
    // made without setting one.
    if (pair && pair->size() == 2 && (*pair)[0].asNumber() && (*pair)[1].asNumber())
        Decor::setDevNotch(Decor::DevNotch{.x0 = *(*pair)[0].asNumber(),
                                           .x1 = *(*pair)[1].asNumber(),
                                           .hug = c.flag("decorFilmHug").value_or(true),
                                           .flash = c.number("decorFilmFlash")});
    // Both flags outlive the film, so each command writes them anew: an option left out turns its
    // flag off again instead of keeping the last film's value.
    DecorFilm::clear() = c.flag("decorFilmClear").value_or(false);
    DecorFilm::pill() = c.text("decorFilmShape") == "pill";
    // run returns only when the film is finished, so the notch can be taken away directly after
    // it. Were it left set, later decoration builds could see it.
    DecorFilm::run(*kind, shot, *c.devDir() / file);
    Decor::setDevNotch(std::nullopt);
}

// The pet film: frames taken by the stage's next steps, "petFilmEvery" seconds apart.
void petFilm(DevContext& c) {
    const auto name = c.text("petFilm");
    if (!name || !c.devDir()) return;
    // Without options the film has 40 frames, 0.25 seconds apart. The gap is looked at only when
    // the count was accepted, so one command is refused for one reason.
    const auto frames = DevSizes::taken(
        "petFilmN", DevSizes::count(c.number("petFilmN").value_or(40), kMostFrames));
    const auto every = frames ? DevSizes::taken("petFilmEvery",
                                                DevSizes::seconds(c.number("petFilmEvery").value_or(0.25),
                                                                  kLongestFilmGap))
                              : std::nullopt;
    if (!every) return;
    // This only leaves a request for the stage, replacing one already there; no frame is taken
    // during the command.
    PetStage::devFilm = PetStage::FilmRequest{.name = *name, .n = static_cast<int>(*frames), .every = *every};
}

// "decor_sheet.png": every decoration's thumbnail in its own row, the first kind at the top.
void decorSheet(DevContext& c) {
    if (!c.isTrue("decorSheet") || !c.devDir()) return;
    const double width = c.number("decorSheetW").value_or(520);
    const double height = c.number("decorSheetH").value_or(70);
    // The sides are taken at 2 pixels per point, the same scale the thumbnails are drawn at below,
    // so a thumbnail fills its row.
    const auto w = DevSizes::taken("decorSheetW", DevSizes::side(width, 2));
    const auto r = w ? DevSizes::taken("decorSheetH", DevSizes::side(height, 2)) : std::nullopt;
    // One less than the number of kinds, because the loop below skips none, which gets no row. The
    // two have to agree, or the sheet's height would not match its rows.
    const std::int64_t count = static_cast<std::int64_t>(BarDecor::allCases().size()) - 1;
    const auto tall = r ? DevSizes::taken("decorSheetH", DevSizes::stacked(count, *r)) : std::nullopt;
    if (!tall) return;
    auto sheet = gfx::BitmapContext::makePixels(*w, *tall);
    if (!sheet) return;
    int i = 0;
    for (const BarDecor kind : BarDecor::allCases()) {
        if (kind == BarDecor::none) continue;
        // Rows are placed from the top down with y growing upwards. With three rows of 140 pixels
        // the sheet is 420 tall, and the rows start at 280, 140 and 0.
        if (const gfx::ImageRef thumb = Decor::thumbnail(kind, {width, height}, 2))
            sheet->drawImage(*thumb, {0, double(*tall - (i + 1) * *r), double(*w), double(*r)});
        // The row is counted even when its thumbnail could not be made, so it stays empty and the
        // later kinds keep their places.
        ++i;
    }
    const gfx::ImageRef picture = sheet->makeImage();
    if (!picture) return;
    if (const base::Status written = DevFiles::writePNG(*c.devDir() / "decor_sheet.png", *picture);
        !written) {
        Log::write("decor sheet -> decor_sheet.png not written: " + written.error());
        return;
    }
    // The number is that of the rows, including any left empty.
    Log::write("decor sheet -> decor_sheet.png (" + std::to_string(count) + ")");
}

// "gpuCostSize" and "gpuCostScale" into the control, refusing sizes without finite pixels.
void gpuCost(DevContext& c) {
    DevControl* owner = c.owner();
    if (owner == nullptr || !c.isTrue("gpuCost")) return;
    const base::Value* given = c.value("gpuCostSize");
    const base::Array* pair = given ? given->array() : nullptr;
    std::optional<std::pair<double, double>> size;
    if (pair && pair->size() == 2 && (*pair)[0].asNumber() && (*pair)[1].asNumber())
        size = std::pair{*(*pair)[0].asNumber(), *(*pair)[1].asNumber()};
    const std::optional<double> scale = c.number("gpuCostScale");
    // Only a size given in the command is checked, each side by itself and at scale 1 when no
    // scale came with it. A refusal leaves the control's earlier size and scale as they were.
    if (size && (!DevSizes::taken("gpuCostSize", DevSizes::side(size->first, scale.value_or(1))) ||
                 !DevSizes::taken("gpuCostSize", DevSizes::side(size->second, scale.value_or(1)))))
        return;
    // Both are assigned even when empty, so values from an earlier command do not linger and the
    // measurement falls back to the main screen.
    owner->costSize = size;
    owner->costScale = scale;
    owner->gpuCost(0);
}

// Queues the variants and starts the first one; the rest follow from DevControl as each
// measurement ends. The duration is 8 seconds unless given.
void benchmark(DevContext& c) {
    DevControl* owner = c.owner();
    const auto variants = c.texts("benchmark");
    if (owner == nullptr || !variants) return;
    const auto seconds = DevSizes::taken(
        "benchSeconds",
        DevSizes::seconds(c.number("benchSeconds").value_or(8), DevBench::kMostSeconds));
    // The duration is checked before the panel is closed or a setting is saved, so a refused
    // command changes nothing.
    if (!seconds) return;
    owner->benchSeconds = *seconds;
    c.action(&DevControl::closePanel);
    // A snapshot that is still there belongs to a run that has not ended, while the model holds a
    // variant's settings. Taking a new one then would lose the settings to return to.
    if (!owner->restore) owner->restore = BenchRestore::of(c.model());
    owner->bench = *variants;
    // Seconds are cut to a whole number for the log only: 2.5 shows as 2 but is measured in full.
    Log::write("bench start: " + std::to_string(variants->size()) + " variants × " +
               std::to_string(static_cast<long long>(*seconds)) + "s");
    // The snapshot and the list have to be in place by now: nextBench does nothing without the
    // first and ends the run at once without the second.
    owner->nextBench();
}

}  // namespace

// Ties the command names to their handlers. Those that test isTrue need a true value, so naming
// such a command with false does nothing.
void registerAll() {
    using DevCommands::add;
    using Handler = DevCommands::Handler;
    add("fontsCyr", Handler([](DevContext& c) {
            // The report is a convenience for the developer: a file that cannot be written
            // leaves no trace, not even a log line.
            if (c.isTrue("fontsCyr") && c.devDir())
                (void)CyrillicFonts::write(*c.devDir(), CyrillicFonts::installed());
        }));
    // Only the file name is handed over here; the stage takes the picture itself.
    add("petShot", Handler([](DevContext& c) {
            if (const auto file = c.text("petShot"); file && c.devDir()) PetStage::devShot = *file;
        }));
    add("petFilm", Handler(petFilm));
    add("decorSheet", Handler(decorSheet));
    add("decorFilm", Handler(decorFilm));
    add("snapshotSettings", Handler([](DevContext& c) {
            if (c.isTrue("snapshotSettings") && c.devDir())
                SettingsWindow::snapshotAll(c.model(), *c.devDir());
        }));
    add("panelShot", Handler([](DevContext& c) {
            if (const auto file = c.text("panelShot"))
                PanelSnapshot::shoot(c.model(), PanelSnapshot::read(c), *file);
        }));
    add("appWindowShot", Handler(appWindowShot));
    // The overrides and the job are set before renderScenes starts at 0, as the control keeps the
    // job for the rendering.
    add("renderScenes", Handler([](DevContext& c) {
            DevControl* owner = c.owner();
            if (owner == nullptr || !c.devDir()) return;
            SceneRender::setOverrides(c);
            owner->renderJob = SceneRender::read(c);
            owner->renderScenes(0);
        }));
    // The owner is tested first because the exercise is a method of the control.
    add("panelExercise", Handler([](DevContext& c) {
            if (c.owner() && c.isTrue("panelExercise")) c.owner()->exercisePanel(c.model());
        }));
    add("gpuCost", Handler(gpuCost));
    add("benchmark", Handler(benchmark));
    add("listWallpapers", Handler([](DevContext& c) {
            if (c.isTrue("listWallpapers")) WallpaperList::log();
        }));
    add("dumpWindows", Handler([](DevContext& c) {
            if (c.isTrue("dumpWindows")) WindowDump::log("manual");
        }));
    add("settingsShot", Handler([](DevContext& c) {
            if (const auto file = c.text("settingsShot"); file && c.devDir())
                SettingsWindow::snapshot(c.model(), *file, c.flag("panelShotDark").value_or(false));
        }));
}

}  // namespace tessaline::DevCaptures
