// DecorFilm: one picture of how a decoration moves. The decoration is built offscreen by the
// decoration engine under a painted sample of the menu bar, exactly as on the real bar; its
// host layer is frozen at a series of moments and each frame is rendered into a strip that
// runs top to bottom (frame 0 at the top), written as one PNG. The control command "decorFilm"
// sets the two style flags and calls run; nothing else does.
//
// The film is refused with a log line ("control: decorFilm refused: <why>") when its pixel
// sides are not finite or exceed DevSizes::kMaxSide; no frames writes nothing and logs nothing.
// The line "decor film <kind>: <n> frames every <s> s → <file name>" follows only a write that
// worked; a failed write logs "decor film <kind> not written: <why>".
//
// Main thread only; synchronous. The film's layers live for one call; the two flags keep the
// value the last command gave them.
#pragma once

#include <filesystem>

#include "main/model/BarDecor.h"

namespace tessaline::DecorFilm {

// No backdrop: the picture is transparent except for the decoration.
bool& clear();
// The sample bar has the pill look, and the decoration is built for a pill-shaped bar.
bool& pill();

struct Shot {
    int frames = 8;
    double every = 0.5;   // seconds of animation between frames
    double width = 720;   // points
    double bar = 37;      // points
    bool light = false;
    double start = 0;     // seconds after the build of the first frame
    double scale = 2;     // pixels per point
};

// The room below the bar in which decorations hang: max(ceil(0.85 × bar), 16) points.
double drop(double bar);
// The pill radius for a bar height: min((bar − 2) × 0.5, 12).
double pillRadius(double bar);

void run(BarDecor kind, const Shot& shot, const std::filesystem::path& file);

}  // namespace tessaline::DecorFilm
