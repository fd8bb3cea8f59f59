// PeekArt: the notch card's picture. The card is one bitmap drawn from a PeekContent: `layout`
// places its rows (music, progress, pet, tabs, chips) in the 336-point body, `tint` derives its
// colours from the theme palette, `image` renders the bitmap at a backing scale and `draw`
// paints it into a context. The card view shows the bitmap and hit-tests taps against the same
// layout; the developer contact sheets draw the same pictures. Stateless functions; main thread
// (the fonts are made once, on first use).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "main/model/RGB.h"
#include "main/notch/PeekContent.h"
#include "platform/gfx/BitmapContext.h"
#include "platform/text/Font.h"

namespace tessaline {

// The element of the card under the pointer.
struct PeekHit {
    enum class Kind { none, chip, tab, button, pet };
    Kind kind = Kind::none;
    int index = 0;

    static PeekHit chip(int i) { return {Kind::chip, i}; }
    static PeekHit tab(int i) { return {Kind::tab, i}; }
    static PeekHit button(int i) { return {Kind::button, i}; }
    static PeekHit pet() { return {Kind::pet, 0}; }
    friend bool operator==(const PeekHit&, const PeekHit&) = default;
};

namespace PeekArt {

inline constexpr double width = 336;
inline constexpr double shoulder = 7;
inline constexpr double corner = 16;
inline constexpr double pad = 14;
inline constexpr double chipGap = 6;
inline constexpr double imageWidth = 350;
// The white of the card's highlights, lines and glyphs.
inline const RGB white{1, 1, 1};

const text::Font& tabFont();
const text::Font& petButtonFont();

// Where everything goes, in points from the body's lower left corner, y up.
struct Layout {
    double h = 0;
    std::optional<gfx::Rect> music;
    std::vector<gfx::Rect> buttons;  // previous, play-pause, next
    std::optional<gfx::Rect> pet;
    std::optional<double> divider;
    std::vector<gfx::Rect> tabs;
    std::vector<gfx::Rect> chips;
    std::vector<gfx::Rect> names;
    std::optional<gfx::Rect> progress;
    std::optional<gfx::Rect> petButton;
};

struct Tint {
    RGB top;
    RGB bottom;
    RGB accent;
    std::vector<RGB> rim;
};

Layout layout(const PeekContent& content);
// An empty palette counts as the single colour (0.35, 0.45, 1.0).
Tint tint(const std::vector<RGB>& palette);
// The whole card at `scale` pixels per point: ceil(350 × scale) × ceil(h × scale) pixels.
// `now` (seconds since 1970) places the progress of a playing track.
gfx::ImageRef image(const PeekContent& content, std::optional<PeekHit> hover, double scale,
                    double now);
// Paints the card into a context whose user space is the body's (already shifted by the ear).
void draw(const PeekContent& content, const Layout& layout, std::optional<PeekHit> hover,
          gfx::BitmapContext& context, double now);

// The card's outline: ears flaring to x = −7 and 343 at the top, rounded lower corners.
gfx::Path bodyPath(double h);
// Relative luminance, with each channel raised to the power 2.2.
double lum(const RGB& c);
gfx::Color cg(const RGB& c, double alpha = 1);

enum class Align { left, center, right };
struct TextStyle {
    double size = 11;
    text::Weight weight = text::Weight::Regular;
    double alpha = 1;
    Align align = Align::left;
    double kern = 0;
    bool wrap = false;
};
// White text laid out from the rectangle's top: one line cut with "…" at its tail, or (wrap)
// lines broken at words, at most 1.18 × size apart, the last visible one cut with "…".
void text(gfx::BitmapContext& context, const std::string& string, const gfx::Rect& rect,
          const TextStyle& style);
// The system symbol in white at `alpha`, centred; an unknown symbol draws nothing.
void glyph(gfx::BitmapContext& context, const std::string& name, gfx::Point center, double size,
           text::Weight weight, double alpha);
// The image scaled to cover the rectangle, centred (callers clip).
void fill(gfx::BitmapContext& context, const gfx::Image& image, const gfx::Rect& rect);
// A horizontal gradient across the rectangle; fewer than two colours are followed by two dark
// ones.
void gradient(gfx::BitmapContext& context, std::vector<RGB> colors, const gfx::Rect& rect);
// The size (≤ base, ≥ 7.5, in quarter points) at which the widest word of `name` fits `width`;
// words are also split after each hyphen.
double nameSize(const std::string& name, double width, text::Weight weight, double base = 10);
// The card's easing curve, a cubic Bézier through (0.2, 0.9) and (0.3, 1.0).
double ease(double t);

// "%d:%02d" of whole seconds: 61.9 → "1:01", 3600 → "60:00".
std::string time(double seconds);
// The progress label "elapsed / duration" at `now`, elapsed clamped to 0…duration; none when
// the track has no duration above 1 s or no known position.
std::optional<std::string> progressLabel(const PeekContent::Music& music, double now);

// The two colours of an accent gradient for a palette; the application installs the kit's
// accent rule. Without one: the palette's first and last colours (two blues when empty).
using AccentPair = std::function<std::pair<RGB, RGB>(const std::vector<RGB>& palette)>;
void setAccentPair(AccentPair rule);
std::pair<RGB, RGB> accentPair(const std::vector<RGB>& palette);

// The kit's 3D picture of `name` (dark variant) for `scale` pixels per point, while 3D icons
// are on; the application installs it. Without one there are no 3D icons and the card draws
// symbols in their place.
using Icon3DSource = std::function<gfx::ImageRef(const std::string& name, double scale)>;
void setIcons3D(Icon3DSource source);
// Draws the 3D icon in the square of side `size` centred on `center`; whether it existed.
bool icon3D(gfx::BitmapContext& context, const std::string& name, gfx::Point center, double size);

// The size (12, 11 or 10) at which "  ·  mood" fits beside the pet's name in `width`; none when
// the mood is empty or fits at none of them (the name then stands alone).
std::optional<double> moodSize(const std::string& name, const std::string& mood, double width);

// The rows inside the card.
void drawMusic(gfx::BitmapContext& context, const PeekContent& content, const Layout& layout,
               std::optional<PeekHit> hover, const Tint& tint);
void drawProgress(gfx::BitmapContext& context, const PeekContent::Music& music,
                  const gfx::Rect& rect, const Tint& tint, double now);
void drawPet(gfx::BitmapContext& context, const PeekContent::Pet& pet, const Layout& layout,
             std::optional<PeekHit> hover, const Tint& tint);
void drawTabs(gfx::BitmapContext& context, const PeekContent& content, const Layout& layout,
              std::optional<PeekHit> hover);
void drawChips(gfx::BitmapContext& context, const PeekContent& content, const Layout& layout,
               std::optional<PeekHit> hover, const Tint& tint);

}  // namespace PeekArt

}  // namespace tessaline
