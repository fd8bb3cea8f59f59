// The robot face's pixels: every face is whole-pixel rectangles on a 34 × 18 canvas whose
// origin is the top-left pixel; glyphs are rows of "0" and "1", top row first. Also the default
// face stamped onto the robot's interface strips.
#include <cmath>
#include <span>
#include <string_view>

#include "main/pet/RobotFace.h"
#include "main/stage/PetAtlas.h"

namespace tessaline {

namespace {

using Glyph = std::span<const std::string_view>;

// Colour with alpha is blended over what the canvas already holds, so the order of the calls
// decides what shows. All arguments are whole pixels, which with antialiasing off keeps each
// rectangle's edges hard.
void pixels(gfx::BitmapContext& g, int x, int y, int w, int h, const RGB& c, double alpha) {
    g.setFillColor(gfx::Color::rgba(c.r, c.g, c.b, alpha));
    g.fillRect({{static_cast<double>(x), static_cast<double>(y)},
                {static_cast<double>(w), static_cast<double>(h)}});
}

// (x, y) is the glyph's top-left pixel. A "0" paints nothing, so the background already drawn
// there stays visible.
void glyph(gfx::BitmapContext& g, int x, int y, Glyph rows, const RGB& c, double alpha) {
    int row = 0;
    for (std::string_view line : rows) {
        for (std::size_t col = 0; col < line.size(); ++col) {
            if (line[col] == '1') pixels(g, x + static_cast<int>(col), y + row, 1, 1, c, alpha);
        }
        ++row;
    }
}

constexpr std::string_view kBang[] = {"0110", "1111", "1111", "1111", "0110", "0110",
                      "0110", "0110", "0000", "0110", "0110"};
constexpr std::string_view kHeart[] = {"011000110", "111101111", "111111111", "111111111",
                       "011111110", "001111100", "000111000", "000010000"};
constexpr std::string_view kWide[] = {"01110", "10001", "10001", "10101", "10001", "10001", "01110"};
constexpr std::string_view kHotLeft[] = {"10000", "01100", "00011", "01100", "10000"};
constexpr std::string_view kHotRight[] = {"00001", "00110", "11000", "00110", "00001"};
constexpr std::string_view kTired[] = {"11111", "11111", "01110"};
constexpr std::string_view kZ[] = {"1111", "0010", "0100", "1111"};

}  // namespace

// Runs `draw` exactly once before returning, so a lambda may capture locals by reference. Null
// when no bitmap can be made; `draw` is then not called.
gfx::ImageRef RobotFace::image(const std::function<void(gfx::BitmapContext&)>& draw) {
    auto g = gfx::BitmapContext::makePixels(W, H, 1, gfx::PixelFormat::RGBA8Premultiplied,
                                            gfx::Origin::TopLeft);
    if (!g) return nullptr;
    g->setAntialias(false);
    g->setInterpolation(gfx::Interpolation::None);
    draw(*g);
    return g->makeImage();
}

void RobotFace::drawBackground(gfx::BitmapContext& g, const RGB& a) {
    // (1, 0, 32, 18) and (0, 1, 34, 16) together: a rectangle with its corner pixels cut.
    pixels(g, 1, 0, 32, 1, a, 0.09);
    // The strips cover rows 0, 1 to 16 and 17 without overlapping: at alpha 0.09, a pixel painted
    // twice would come out visibly stronger, at about 0.17.
    pixels(g, 0, 1, 34, 16, a, 0.09);
    pixels(g, 1, 17, 32, 1, a, 0.09);
}

// With gx and gy 0 the eyes fill columns 9 to 13 and 20 to 24, rows 5 to 11, leaving nine columns
// free on either side. The gaze offset is not clamped: the eyes stay whole for gx from −9 to 9 and
// gy from −5 to 6.
void RobotFace::drawEyes(gfx::BitmapContext& g, int gx, int gy, bool blink, const RGB& a,
                         const RGB& b) {
    drawBackground(g, a);
    for (int x0 : {9 + gx, 20 + gx}) {
        const int y0 = 5 + gy;
        if (blink) {
            // A closed eye is the middle one of the open eye's seven rows, so a blink does not
            // shift it.
            pixels(g, x0, y0 + 3, 5, 1, a, 1);
            continue;
        }
        pixels(g, x0 + 1, y0, 3, 7, a, 1);
        // The 3 × 7 and 5 × 5 blocks together make an eye with cut corners; both are opaque, so
        // their overlap leaves no mark. The highlight has to follow them or it would be covered.
        pixels(g, x0, y0 + 1, 5, 5, a, 1);
        pixels(g, x0 + 1, y0 + 1, 1, 1, b, 0.9);
    }
}

void RobotFace::drawSleep(gfx::BitmapContext& g, int phase, const RGB& a, const RGB& b) {
    pixels(g, 9, 9, 16, 2, a, 0.5);
    // The Z climbs one pixel per phase and moves right every second one: from (26, 9) at phase 0
    // to (28, 4) at phase 5, where it is also fainter.
    glyph(g, 26 + phase / 2, 9 - phase, kZ, b, phase == 5 ? 0.45 : 0.9);
}

void RobotFace::drawCharge(gfx::BitmapContext& g, int phase, const RGB& a, const RGB& b) {
    drawBackground(g, a);
    pixels(g, 8, 4, 17, 1, a, 1);
    pixels(g, 8, 13, 17, 1, a, 1);
    pixels(g, 8, 4, 1, 10, a, 1);
    pixels(g, 24, 4, 1, 10, a, 1);
    pixels(g, 25, 7, 2, 4, a, 1);
    // `phase` is the number of lit cells, 0 to 4. They start at columns 10, 13, 17 and 20, i / 2
    // widening the middle gap by one pixel; a fifth would start at 24, on the battery's right
    // wall.
    for (int i = 0; i < phase; ++i) pixels(g, 10 + 3 * i + i / 2, 6, 2, 6, i == 3 ? b : a, 1);
}

// A symbol not listed here leaves just the background.
void RobotFace::drawSymbol(gfx::BitmapContext& g, std::string_view symbol, const RGB& a,
                           const RGB& b) {
    drawBackground(g, a);
    if (symbol == "bang") {
        glyph(g, 15, 3, kBang, b, 1);
    } else if (symbol == "heart") {
        // The heart keeps its own pink whatever the palette.
        glyph(g, 12, 5, kHeart, RGB{1.0, 0.42, 0.58}, 1);
    } else if (symbol == "wide") {
        glyph(g, 9, 5, kWide, a, 1);
        glyph(g, 20, 5, kWide, a, 1);
    } else if (symbol == "hot") {
        glyph(g, 9, 6, kHotLeft, a, 1);
        glyph(g, 20, 6, kHotRight, a, 1);
    } else if (symbol == "tired") {
        glyph(g, 9, 8, kTired, a, 1);
        glyph(g, 20, 8, kTired, a, 1);
    }
}

void RobotFace::drawEqualizer(gfx::BitmapContext& g, const std::array<int, 8>& bars,
                              const std::array<double, 8>& peaks, const RGB& a, const RGB& b) {
    drawBackground(g, a);
    for (int i = 0; i < 8; ++i) {
        for (int k = 0; k < bars[static_cast<std::size_t>(i)]; ++k)
            pixels(g, 1 + 4 * i, 16 - k, 3, 1, a.mix(b, k / 15.0), 1);
        // Capped at 16 before the cast, so a large peak cannot overflow the int. A peak of 9.7
        // becomes 9 and sits on row 7, clear of a bar of 5, whose top is row 12; a bar that has
        // reached the peak hides it.
        const int p = static_cast<int>(std::min(std::trunc(peaks[static_cast<std::size_t>(i)]), 16.0));
        if (bars[static_cast<std::size_t>(i)] < p) pixels(g, 1 + 4 * i, 16 - p, 3, 1, b, 0.8);
    }
}

gfx::ImageRef RobotFace::stamp(const gfx::ImageRef& strip, const std::string& clip) {
    const PetAtlas::Ref atlas = PetAtlas::named("robot");
    const PetClipInfo* info = atlas && strip ? atlas->info(clip) : nullptr;
    if (!info || !info->screen || info->screen->empty()) return nullptr;
    const int width = strip->width(), height = strip->height();
    auto g = gfx::BitmapContext::makePixels(width, height);
    const gfx::ImageRef face =
        image([](gfx::BitmapContext& c) { drawEyes(c, 0, 0, false, mint, lemon); });
    if (!g || !face) return nullptr;
    g->setInterpolation(gfx::Interpolation::None);
    g->drawImage(*strip, {{0, 0}, {static_cast<double>(width), static_cast<double>(height)}});
    const double fw = static_cast<double>(width) / static_cast<double>(info->screen->size());
    // Pixels per unit of the screen quads, 134 units to a frame's width: a strip 804 pixels wide
    // with six screens has fw = 134 and k = 1.
    const double k = fw / 134;
    for (std::size_t i = 0; i < info->screen->size(); ++i) {
        const std::vector<double>& q = (*info->screen)[i];
        if (q.size() < 8) continue;
        const double cx = (q[0] + q[2] + q[4] + q[6]) / 4;
        const double cy = (q[1] + q[3] + q[5] + q[7]) / 4;
        // Written as a negation so that a NaN centre is skipped too. A skipped frame keeps its
        // body, without a face.
        if (!(cy < 72)) continue;
        // Only the centre, two edge lengths and one angle are taken from the quad, so the face is
        // a turned rectangle and any skew is lost.
        const double w = std::hypot(q[0] - q[2], q[1] - q[3]);
        const double h = std::hypot(q[2] - q[4], q[3] - q[5]);
        const double left = static_cast<double>(i) * fw;
        g->save();
        // Set before the translation and rotation because it is in strip coordinates; it keeps a
        // tilted face from spilling into the neighbouring frame.
        g->clip(gfx::Rect{{left, height - 72.99 * k}, {fw, 72.99 * k}});
        g->translate(k * cx + left, height - k * cy);
        // Quad y runs down and this canvas's y runs up, hence the minus here and the height − k ×
        // cy above. Corner 0 level with corner 1 and to its right gives no rotation.
        g->rotate(-std::atan2(q[1] - q[3], q[0] - q[2]));
        g->drawImage(*face, {{-k * w / 2, -k * h / 2}, {k * w, k * h}});
        g->restore();
    }
    return g->makeImage();
}

}  // namespace tessaline
