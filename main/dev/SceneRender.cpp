/*
 * Turns a control command into a render job and draws its scenes into PNG files, as one sheet or
 * as a strip per scene. The options are read into the job first; an attempt then checks the pixel
 * sizes before it draws anything, asks the still function for each picture and composes them on a
 * bitmap canvas whose y axis points up. A missing still makes the whole attempt a retry until the
 * last attempt gives up. No state is kept between attempts, so each one starts from the first
 * scene. The engine's debug overrides are separate, shared state and have to be set before the
 * stills are drawn.
 */
#include "main/dev/SceneRender.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "main/dev/DevCommands.h"
#include "main/dev/DevFiles.h"
#include "main/dev/DevSizes.h"
#include "main/infra/Log.h"
#include "main/model/BarShape.h"
#include "main/model/DayHues.h"
#include "main/model/LightRamps.h"
#include "main/model/Presets.h"
#include "main/render/BarEngine.h"
#include "platform/gfx/BitmapContext.h"
#include "platform/text/TextDrawing.h"

namespace tessaline::SceneRender {

namespace {

constexpr double kHero = 0.55;
constexpr int kLabelRoom = 44;
constexpr int kSheetMargin = 20;

// Resolves a scene name. "style:" plus a style's raw value gives that style with the colours of a
// theme that uses it, leaving the other scene settings at their defaults; any other name is looked
// up as a theme id and brings the theme's full settings. An unknown style also falls through to
// the id lookup.
std::optional<std::pair<std::string, SceneSpec>> entry(const std::string& name) {
    if (name.starts_with("style:")) {
        if (const auto style = RenderStyle::fromRaw(std::string_view(name).substr(6))) {
            std::optional<Preset> found;
            // The built-in themes are searched before the retired ones and the first match stays.
            // A style no theme uses borrows the colours of the first built-in theme.
            for (const auto* list : {&Presets::all(), &Presets::retired()})
                for (const Preset& p : *list)
                    if (!found && p.style == *style) found = p;
            const Preset& theme = found ? *found : Presets::all().front();
            return std::pair{style->title(), SceneSpec{.palette = theme.colors, .style = *style}};
        }
    }
    const auto theme = Presets::anyByID(name);
    if (!theme) return std::nullopt;
    return std::pair{theme->name, SceneSpec{.palette = theme->colors,
                                            .style = theme->style,
                                            .speed = theme->speed,
                                            .effects = theme->effects,
                                            .dayHue = DayHues::value(theme->id),
                                            .lightRamp = LightRamps::value(theme->id)}};
}

// "#FF0000", "00ff00": the colours that read as hexadecimal numbers of at most 32 bits.
std::vector<RGB> palette(const std::vector<std::string>& texts) {
    std::vector<RGB> out;
    for (std::string text : texts) {
        std::erase(text, '#');
        std::uint32_t value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
        // The whole text has to be consumed: "12G4" stops at the G and is skipped, as are an empty
        // text and a number beyond 32 bits.
        if (text.empty() || error != std::errc{} || end != text.data() + text.size()) continue;
        // Keeps the low 24 bits, so "80FF0000" gives the same colour as "FF0000".
        out.push_back(RGB::fromHex(value & 0xFFFFFF));
    }
    return out;
}

struct Pixels {
    int width = 0;
    int height = 0;  // one scene
};

std::optional<Pixels> pixels(const RenderJob& job, double scale) {
    const auto w = DevSizes::taken("renderScenes", DevSizes::side(job.width, scale));
    // The height is checked only once the width has been accepted, so one job is not refused
    // twice.
    const auto h = w ? DevSizes::taken("renderScenes", DevSizes::side(job.height, scale)) : std::nullopt;
    if (!h) return std::nullopt;
    return Pixels{*w, *h};
}

Outcome sheet(const RenderJob& job, const std::filesystem::path& dir, int attempt, double scale,
              const Still& still) {
    const auto size = pixels(job, scale);
    if (!size) return Outcome::givenUp;
    // Each scene takes its own height plus the room for its label: 60 pixels make a row of 104.
    const int row = size->height + kLabelRoom;
    const auto tall = DevSizes::taken(
        "renderScenes", DevSizes::stacked(static_cast<std::int64_t>(job.list.size()), row, kSheetMargin));
    if (!tall) return Outcome::givenUp;
    std::vector<std::pair<std::string, gfx::ImageRef>> shots;
    // Goes on after a missing still, so that every scene is asked for in each attempt and the
    // count below tells how many were ready.
    for (const auto& [name, spec] : job.list)
        if (gfx::ImageRef image = still(job, spec, scale, job.time)) shots.emplace_back(name, image);
    if (shots.size() < job.list.size()) {
        if (attempt < kLastAttempt) return Outcome::retry;
        Log::write("render scenes: only " + std::to_string(shots.size()) + " of " +
                   std::to_string(job.list.size()) + " ready");
        return Outcome::givenUp;
    }
    auto canvas = gfx::BitmapContext::makePixels(size->width, *tall);
    if (!canvas) return Outcome::givenUp;
    canvas->setFillColor(gfx::Color::rgba(0.06, 0.06, 0.08));
    canvas->fillRect(canvas->bounds());
    const text::Font label = text::Font::system(22, text::Weight::Semibold);
    for (std::size_t i = 0; i < shots.size(); ++i) {
        // `top` is the upper edge of row i, and later rows lie lower. With a 60 pixel scene the
        // picture spans top - 100 to top - 40 and the label is placed at top - 34, just above it;
        // the next row begins at top - 104.
        const double top = *tall - 10.0 - static_cast<double>(i) * row;
        canvas->drawImage(*shots[i].second, {0, top - row + 4, double(size->width), double(size->height)});
        text::drawText(*canvas, shots[i].first, label, {16, top - 34}, gfx::Color::rgba(1, 1, 1));
    }
    const gfx::ImageRef picture = canvas->makeImage();
    if (!picture) return Outcome::givenUp;
    if (const base::Status written = DevFiles::writePNG(dir / job.file, *picture); !written) {
        Log::write("render scenes: " + job.file + " not written: " + written.error());
        // A failed write still ends the job. Only a missing still asks for another attempt, since
        // repeating the drawing is meant for styles that are not ready yet.
        return Outcome::done;
    }
    Log::write("render scenes: " + std::to_string(shots.size()) + " themes -> " + job.file);
    return Outcome::done;
}

Outcome strips(const RenderJob& job, const std::filesystem::path& dir, int attempt, double scale,
               const Still& still) {
    const auto size = pixels(job, scale);
    const auto tall = size ? DevSizes::taken("renderScenes", DevSizes::stacked(job.seq, size->height))
                           : std::nullopt;
    if (!tall) return Outcome::givenUp;
    // "scenes.png" becomes "scenes", and the strips are then named scenes_0.png, scenes_1.png and
    // so on by position in the list.
    const std::string base = std::filesystem::path(job.file).replace_extension().string();
    // At least one frame per second, so a rate of 0 does not divide by zero below.
    const double fps = std::max(job.fps, 1.0);
    int count = 0;
    for (std::size_t p = 0; p < job.list.size(); ++p) {
        auto canvas = gfx::BitmapContext::makePixels(size->width, *tall);
        if (!canvas) continue;
        for (int k = 0; k < job.seq; ++k) {
            // Frame k shows the moment k / fps after the start: at time 7 and 20 frames per second
            // these are 7, 7.05, 7.1.
            const gfx::ImageRef image = still(job, job.list[p].second, scale, job.time + k / fps);
            if (!image) {
                // A retry repeats the whole job, so strips this attempt has already written are
                // drawn and written again.
                if (attempt < kLastAttempt) return Outcome::retry;
                Log::write("render seq: " + job.list[p].first + " not ready");
                return Outcome::givenUp;
            }
            // The y axis points up, so the first frame gets the largest offset: with 3 frames of
            // 60 pixels they sit at 120, 60 and 0.
            canvas->drawImage(*image, {0, double((job.seq - 1 - k) * size->height),
                                       double(size->width), double(size->height)});
        }
        const gfx::ImageRef picture = canvas->makeImage();
        const std::string name = base + "_" + std::to_string(p) + ".png";
        const base::Status written =
            picture ? DevFiles::writePNG(dir / name, *picture) : base::fail("no picture");
        if (!written) {
            // One strip that fails to be written does not stop the others; it is just left out of
            // the count.
            Log::write("render seq: " + name + " not written: " + written.error());
            continue;
        }
        ++count;
    }
    Log::write("render seq: " + std::to_string(count) + " themes x " + std::to_string(job.seq) +
               " frames -> " + base + "_N.png");
    return Outcome::done;
}

// The numbers of a list of numbers of `count` entries (any count when 0); none otherwise.
std::optional<std::vector<double>> numbers(const DevContext& c, std::string_view key,
                                           std::size_t count) {
    const base::Value* value = c.value(key);
    const base::Array* list = value ? value->array() : nullptr;
    if (list == nullptr || (count != 0 && list->size() != count)) return std::nullopt;
    std::vector<double> out;
    for (const base::Value& item : *list) {
        const auto n = item.asNumber();
        // A single entry that is not a finite number rejects the whole list, so callers never see
        // a shortened one.
        if (!n || !std::isfinite(*n)) return std::nullopt;
        out.push_back(*n);
    }
    return out;
}

}  // namespace

// The hero position passed on is a fixed share of the width in unscaled units: 792 for a bar 1440
// wide.
gfx::ImageRef engineStill(const RenderJob& job, const SceneSpec& spec, double scale, double time) {
    return BarEngine::shared().renderStill(spec, {job.width, job.height}, scale, time,
                                           kHero * job.width, job.shape, job.text, job.day, true);
}

void setOverrides(const DevContext& c) {
    BarEngine::DebugOverrides& debug = BarEngine::debug();
    debug.waveStart = c.number("renderWave");
    const auto fest = numbers(c, "renderFest", 3);
    debug.fest = fest ? std::optional<std::array<float, 3>>(std::array<float, 3>{
                            float((*fest)[0]), float((*fest)[1]), float((*fest)[2])})
                      : std::nullopt;
    debug.islands = numbers(c, "renderIslands", 0);
    const auto notch = numbers(c, "renderNotch", 2);
    // The pair has to be in ascending order: [700, 900] is taken, while [900, 700] clears the
    // override.
    debug.notch = notch && (*notch)[1] >= (*notch)[0]
                      ? std::optional<std::pair<double, double>>(std::pair{(*notch)[0], (*notch)[1]})
                      : std::nullopt;
    const auto beat = numbers(c, "renderBeat", 3);
    // The command gives three numbers and the engine takes four, so they fill the last three
    // places after a fixed -1.
    debug.beat = beat ? std::optional<std::array<float, 4>>(std::array<float, 4>{
                            -1, float((*beat)[0]), float((*beat)[1]), float((*beat)[2])})
                      : std::nullopt;
    const auto opacity = c.number("renderOpacity");
    debug.opacity = opacity ? std::optional<float>(float(*opacity)) : std::nullopt;
}

RenderJob read(const DevContext& c) {
    RenderJob job;
    std::vector<std::string> names;
    // A list of texts replaces the built-in themes even when it is empty. Names that resolve to
    // nothing are dropped without a log line.
    if (auto listed = c.texts("renderScenes")) {
        names = std::move(*listed);
    } else {
        for (const Preset& p : Presets::all()) names.push_back(p.id);
    }
    for (const std::string& name : names)
        if (auto found = entry(name)) job.list.push_back(std::move(*found));
    if (auto texts = c.texts("renderPalette")) {
        const std::vector<RGB> colours = palette(*texts);
        // If none of the texts reads as a colour, the scenes keep their own palettes.
        if (!colours.empty())
            for (auto& item : job.list) item.second.palette = colours;
    }
    job.file = c.text("renderFile").value_or(job.file);
    job.time = c.number("renderTime").value_or(job.time);
    job.width = c.number("renderWidth").value_or(job.width);
    job.height = c.number("renderHeight").value_or(job.height);
    const auto shape = BarShape::fromRaw(c.text("renderShape").value_or(""));
    job.shape = shape ? shape->index() : 0;
    const auto mode = c.text("renderText");
    job.text = mode == "light" ? 1 : mode == "dark" ? 2 : 0;
    job.day = c.number("renderDay");
    job.scale = c.number("renderScale").value_or(job.scale);
    const auto seq = c.integer("renderSeq").value_or(0);
    // Anything above the limit is cut to one more than the limit: 5000 becomes 1001. That fits an
    // int and still lets the render recognise and refuse it.
    job.seq = seq < 1 ? 0 : static_cast<int>(std::min<std::int64_t>(seq, kMostFrames + 1));
    job.fps = c.number("renderFps").value_or(job.fps);
    return job;
}

Outcome run(const RenderJob& job, const std::filesystem::path& dir, int attempt,
            const Still& still) {
    // Scales below 1 are raised to 1, so a still is never drawn smaller than the size the job
    // names.
    const double scale = std::max(job.scale, 1.0);
    if (job.seq > kMostFrames) {
        DevSizes::refuse("renderScenes", "more than " + std::to_string(kMostFrames) + " frames");
        return Outcome::givenUp;
    }
    return job.seq >= 1 ? strips(job, dir, attempt, scale, still)
                        : sheet(job, dir, attempt, scale, still);
}

}  // namespace tessaline::SceneRender
