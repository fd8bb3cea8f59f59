// UI2Icons3D: the kit's 3D icon pictures. The switch between them and the flat symbols and the
// chosen mood set live in the standard user defaults (the settings pages and the developer
// control write them; views read them at each use); the tables map the symbols of squares,
// chips, pill labels, editor tabs and the panel's show chips to picture names; `image` loads a
// picture's two densities from the bundle's Icons/ folder once per process, hit or miss.
// Main thread only.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/UserDefaults.h"
#include "platform/gfx/Image.h"

namespace tessaline {

// A 36 × 36 point picture with one bitmap per density found (1× and 2×, in that order).
struct UI2Icon3DImage {
    gfx::Size size{36, 36};
    std::vector<gfx::ImageRef> representations;
    // The representation that suits `scale` pixels per point best (the densest not above it,
    // else the least dense).
    gfx::ImageRef best(double scale) const;
};

namespace UI2Icons3D {

inline constexpr const char* key = "ui2.icons3D";
inline constexpr const char* moodKey = "ui2.icons3D.mood";
// The switch when nothing is stored.
inline constexpr bool defaultOn = true;

// Whether the 3D pictures are on: the stored switch, else the default.
inline bool isOn(const base::UserDefaults& defaults) {
    return defaults.boolValue(key).value_or(defaultOn);
}
// The same switch in the standard defaults as views read it: observed, so a view that reads it
// in its body follows a change at once. Icon squares, chips, segmented controls and pill labels
// all take their soft 3D look from here.
bool shown();

// The stored mood set when it is "mask", "paw" or "mood"; "mask" otherwise.
inline std::string moodName(const base::UserDefaults& defaults) {
    const std::string stored = defaults.stringValue(moodKey).value_or("");
    return stored == "paw" || stored == "mood" ? stored : "mask";
}
std::string moodName();

// Symbol name → picture name. In `square` the picture "mood" follows the chosen mood set.
const std::map<std::string, std::string>& square();
const std::map<std::string, std::string>& chip();
const std::map<std::string, std::string>& pill();
const std::map<std::string, std::string>& tabs();
const std::map<std::string, std::string>& showChip();

// The picture of a square icon's symbol, with "mood" replaced by the mood set; none when the
// symbol has no picture.
std::optional<std::string> squareName(const std::string& symbol);

// The picture a table gives `symbol`, when the variant for the scheme exists; none otherwise.
std::optional<std::string> pictureIn(const std::map<std::string, std::string>& table,
                                     const std::string& symbol, bool dark);

// The picture `name` in its dark or light variant ("<name>-dark.png" and "<name>-dark@2x.png"
// under Icons/); none when neither file reads. Each variant is looked for once per process.
std::shared_ptr<const UI2Icon3DImage> image(const std::string& name, bool dark);

// Tests: forget the loaded and the missing pictures.
void resetForTesting();

}  // namespace UI2Icons3D

}  // namespace tessaline
