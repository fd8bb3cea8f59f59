// Planning a letters game: from the banner's letters, the pet's free stretch and the pet's size,
// where the pet stands for the game, which way it faces and which letter it aims at. The brain
// gathers a LettersGround from its banner and body (PetBrain::lettersPlan) and asks planLetters;
// the frames a clip strikes at come from its "hit" record (letterCueFrame). Pure functions.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "main/model/BarGeometry.h"
#include "main/pet/PetLetters.h"
#include "main/stage/PetManifest.h"
#include "platform/gfx/Geometry.h"

namespace tessaline {

// What the planner looks at, all in stage points.
struct LettersGround {
    using Range = BarGeometry::Range;
    // The letters' ink rectangles, left to right (their index is the letter's index).
    std::vector<gfx::Rect> inks;
    // The horizontal extent of the drawn letters; none when nothing is drawn.
    std::optional<Range> ink;
    // The pet's free zone and the stretch of it where the pet's centre may stand.
    std::optional<Range> zone;
    std::optional<Range> stretch;
    double x = 0;
    double tk = 1;
    double halfW = 0;
    // How far the swat and the whip strike from the pet, and how far from the text the
    // capybara lies for its lean.
    double swatReach = 0;
    double whipReach = 0;
    double leanGap = 0;
    int ducklings = 0;
    // The tiptoe walk's speed in points per second (0: unknown).
    double tiptoeSpeed = 0;
};

// The plan of the named game here and now; none when it cannot be played (no letters, no zone,
// a zone away from the text, no room, too few letters, no ducklings, any other name).
std::optional<LettersPlan> planLetters(const std::string& game, const LettersGround& ground);

// The frame at which a clip strikes: the first number of its "hit" list cut to a whole frame;
// `noList(frames)` when the clip has no usable list (none, empty, not a finite number, or
// beyond ±1e9); `noClip` without the clip.
int letterCueFrame(const PetClipInfo* clip, int (*noList)(int frames), int noClip);
// The first number of a "hit" list when it is a usable frame number.
std::optional<int> hitFrame(const PetClipInfo* clip);

}  // namespace tessaline
