// UI2: the interface kit's style. Every panel and window draws with the kit's components, and
// they take their numbers from here: the standard gap, the corner radii, the five text fonts,
// the three animation functions (which give no animation, the GPU counting as weak), the panel
// look the settings page stores under "panelLook", and the width of a label in the system font.
// Values and pure functions; main thread only.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text/Font.h"
#include "platform/views/Animation.h"
#include "platform/views/Environment.h"

namespace tessaline::UI2 {

// Lengths in points; rounded shapes use continuous corners.
inline constexpr double gap = 10;
inline constexpr double rCard = 20;
inline constexpr double rTile = 15;
inline constexpr double rChip = 14;
inline constexpr double rSmall = 11;

inline constexpr const char* lookKey = "panelLook";

// True while the bar engine does not count its GPU as strong: the animation functions below
// then give no animation and live previews animate their layers only. Computed at first use.
bool weakGPU();
// Tests: count the GPU as weak (true) or strong (false); none goes back to the engine's word.
void setWeakGPUForTesting(std::optional<bool> weak);

// The system font in its default design.
const views::FontSpec& title();    // 15.5 heavy
const views::FontSpec& header();   // 13.5 semibold
const views::FontSpec& body();     // 13 regular
const views::FontSpec& caption();  // 11.5 regular
const views::FontSpec& small();    // 11 regular

// The animation functions the kit's views pass to their animations. With a weak GPU (always,
// for now) they give none, whatever the arguments, so state changes happen at once. Otherwise:
// `spring` a spring of that response and damping fraction, `ease` an ease-out of that
// duration, `smooth` a spring of response 0.42 and damping 0.88; with reduce motion `spring`
// and `smooth` give a 0.18 s ease-out instead.
std::optional<views::Animation> spring(bool reduce, double response = 0.42, double damping = 0.62);
std::optional<views::Animation> ease(double duration);
std::optional<views::Animation> smooth(bool reduce);

// The panel look.
enum class Look { dark, light, system };
inline constexpr std::array<Look, 3> allLooks = {Look::dark, Look::light, Look::system};

std::string_view rawValue(Look look);
// The case of a raw value; none for any other text (a capitalised raw value included).
std::optional<Look> lookFromRaw(std::string_view raw);
// The localised title ("Тёмное", "Светлое", "Как в системе").
std::string title(Look look);
// The platform appearance of a look: dark aqua, aqua, or none to follow the system.
std::optional<std::string> appearance(Look look);
// The stored look: "light" and "system" read as such, anything else (or nothing) as dark.
Look look();

// The width in points of `text` in the system font of that size and weight, rounded up to a
// whole point; 0 for an empty text.
double textWidth(std::string_view text, double size, text::Weight weight = text::Weight::Regular);

}  // namespace tessaline::UI2
