// PeekSheet: the notch card's developer pictures. `render` draws a contact sheet of twenty small
// scenes — a menu bar with the card hanging under it, in three languages, with the pointer on
// parts of the card, and the slide-out at four moments beside the Reduce Motion fade — and
// `art` draws one card described by the keys of a developer command. Both build their own
// content, wait a bounded time (on the main queue) for the bar stills and theme stills that
// other parts make in the background, then draw with whatever is there, into a plain file name
// inside the developer directory. Main thread only; active only with a developer directory.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "main/model/BarDecor.h"
#include "main/model/PetKind.h"
#include "main/model/SceneDescription.h"
#include "main/notch/PeekArt.h"
#include "main/notch/PeekContent.h"
#include "platform/base/Value.h"

namespace tessaline::PeekSheet {

inline constexpr double cw = 760;
inline constexpr double ch = 262;
inline constexpr double cap = 22;
inline constexpr double gap = 16;

struct Cell {
    std::string lang;
    std::string theme;
    bool music = false;
    PetKind pet = PetKind::cat;
    std::string clip;
    // The Russian mood text, shown in `lang`.
    std::string mood;
    bool notch = false;
    bool light = false;
    PeekContent::Tab tab = PeekContent::Tab::themes;
    BarDecor decor = BarDecor::leaves;
    std::optional<PeekHit> hover;
    double progress = 1.0;
    bool reduce = false;
    std::string caption;
};

const std::vector<std::string>& sampleRecent();
// The placeholder album cover, a sun setting over the sea (120 × 120 pixels).
gfx::ImageRef fakeArt();

// "theme|light|notch": cells with another bar height or text mode get a still of their own.
std::string stillKey(const Cell& cell);
// The sheet's fifteen grid cells and its five slide-row cells.
std::vector<Cell> gridCells();
std::vector<Cell> slideCells();

PeekContent sheetContent(const Cell& cell);
// The menu titles and the clock of the mock menu bar: Russian, German, else English.
std::vector<std::string> menuTitles(const std::string& lang);
std::string clockText(const std::string& lang);
// One cell at the context's origin, clipped to cw × ch.
void drawCell(const Cell& cell, gfx::BitmapContext& context, const gfx::ImageRef& still);
// Writes the PNG, creating its folder first; whether the file was written.
bool writePNG(const gfx::Image& image, const std::filesystem::path& file);
// Seconds between two passes that ask again for stills that are not ready.
inline constexpr double stillWait = 0.4;

// Asks for a bar still of `spec` (size in points, scale, time, hero x, text mode); false while
// it cannot yet (ask again later); `done` then gets the picture or nothing, on any thread.
using StillRenderer =
    std::function<bool(const SceneSpec& spec, gfx::Size size, double scale, double time,
                       double heroX, int textMode, std::function<void(gfx::ImageRef)> done)>;
// Tests: another still renderer (none: the bar engine's).
void setStillRendererForTesting(StillRenderer renderer);

// `name` inside the developer directory; none without one, or when `name` is not one plain file
// name (no folder parts, no "..").
std::optional<std::filesystem::path> devFile(const std::string& name);

// The developer commands "peekSheet" and "peekArt". A file name that is not one plain name is
// ignored, as is a missing developer directory.
void render(const std::string& file);
void art(const base::Dict& command);

// The pixel size and the log line of a finished sheet of `cells` cells with `pending` pictures
// missing.
std::string sheetLogLine(const std::string& file, int cells, int pending);
// "peekArtHover": "pet", or "button" / "tab" / "chip" followed by ":" and a number (0 without).
std::optional<PeekHit> hoverFrom(const std::string& text);

}  // namespace tessaline::PeekSheet
