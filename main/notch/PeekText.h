// The notch card's words and its picture of the pet. PeekText looks card texts up in the
// interface language or, for the developer contact sheets, in any offered language without
// switching the interface's; PeekMood turns what the pet is doing into a one-line mood;
// PeekPet cuts the pet's picture for the card, trimmed to its visible pixels. Main thread only
// (PeekText keeps its cache of language tables there).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "main/infra/Localization.h"
#include "main/model/PetKind.h"
#include "main/model/Preset.h"
#include "platform/gfx/Image.h"
#include "platform/layers/Layer.h"

namespace tessaline {

class PetBrain;

using PeekLanguage = std::optional<std::string>;

namespace PeekText {

// The language's table: cached once read; a language without a folder is not remembered.
std::shared_ptr<const L10n::Table> bundle(const std::string& language);
// A Russian source text in `language` (the text itself where its table lacks it); without a
// language, or one that has no table, `tr` of it.
std::string t(std::string_view text, const PeekLanguage& language);
// A dotted key with a Russian default, likewise (`trk` without a language table).
std::string k(std::string_view key, std::string_view fallback, const PeekLanguage& language);
// A user theme's own name; a built-in theme's under "theme.<id>" (or "theme.<id>.day" for a
// theme with a day name, when `day`).
std::string themeTitle(const Preset& preset, bool day, const PeekLanguage& language);
std::string petName(PetKind kind, const PeekLanguage& language);
// "Темы", "Музыка", "Украшения".
std::vector<std::string> tabs(const PeekLanguage& language);
// Tests: forget the cached tables.
void resetForTesting();

}  // namespace PeekText

namespace PeekMood {

// What the mood lines read of the pet's brain at this moment.
struct State {
    bool held = false;  // the user holds the pet
    bool car = false;   // riding its car
    bool hidden = false;
    bool inDoor = false;
    bool sleeping = false;
    bool toyPlay = false;
    std::string clip;  // the body's current clip
    bool batteryLow = false;
    bool cpuBusy = false;
    bool idle = false;  // the user is away
    bool night = false;
};

State of(const PetBrain& brain);
// The Russian mood line (pass it through `tr` or PeekText::t): ducks take the plural; without a
// brain the pet "wants to play".
std::string key(const std::optional<State>& brain, PetKind kind);

}  // namespace PeekMood

namespace PeekPet {

// Alpha (of 255) a pixel must exceed to count as visible.
inline constexpr int kVisibleAlpha = 10;
// The image cut to the box of its visible pixels; none without one; the image itself when it is
// empty.
gfx::ImageRef trimmed(const gfx::ImageRef& image);
// The frame a sprite layer shows now (its contents rectangle of its strip), trimmed; not
// mirrored.
gfx::ImageRef live(const layers::Layer& body);
// The middle frame of a clip's plain strip of the kind's atlas ("idle" when the atlas lacks
// the clip), trimmed.
gfx::ImageRef still(PetKind kind, const std::string& clip);
// Which frame of a strip `stripWidth` pixels wide, of frames `frameWidth` wide, is the middle.
int middleFrame(int stripWidth, int frameWidth);

}  // namespace PeekPet

}  // namespace tessaline
