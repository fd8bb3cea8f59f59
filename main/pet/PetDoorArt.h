// PetDoorArt: the pets' doors drawn in code. One picture per style, animation frame, door
// size, hinge side, festive look and screen scale, cached by a key text built from all of them
// (the stage builds the same key and asks again only when it changes): the cat's swirling
// portal, the arched wooden door, the capybara's brick garage with its roll-up door, Santa's
// sack, the fox's burrow, the dragon's egg, Rumpelstiltskin's boulder, Krampus's chimney and the
// robot's teleporter hatch. The alien's saucer has no picture (a transparent frame). Also the
// developer contact sheet of every style.
//
// Each drawer paints the door box from (0, 0) to (w, h) in points, y up, into a canvas with a
// margin for glows, snow, smoke and sparks. Colours are written 0xRRGGBB. A case-less namespace
// of static functions; main thread only (the cache has no lock).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "main/pet/PetDoorState.h"
#include "main/stage/StagePet.h"
#include "platform/gfx/BitmapContext.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/Image.h"

namespace tessaline {

struct PetDoorArt {
    using Context = gfx::BitmapContext;

    // Opening steps (frames 0…12 show the open fraction n/12) and portal swirl frames (0…17).
    static constexpr int steps = 12;
    static constexpr int swirlFrames = 18;
    // The cache holds at most this many frames before it is emptied whole.
    static constexpr std::size_t cacheLimit = 240;

    // The frame of a door (PetDoorFrame: the picture, its size in points, the unit point that
    // sits on the door's placement point and how far above the base line that point lies),
    // cached; none for a box of 2 points or less either way or when the
    // bitmap cannot be made (nothing is cached then, so the next request tries again).
    static std::optional<PetDoorFrame> art(PetDoorStyle style, int frame, gfx::Size size,
                                           bool hingeRight, bool festive, double scale);
    // "door|0|20.0x30.0|false|false|2.0": the cache key of those inputs.
    static std::string key(PetDoorStyle style, int frame, gfx::Size size, bool hingeRight,
                           bool festive, double scale);
    // Every style's frames (the portal's full cycle and back to its first frame, the others
    // 0…12), plain then festive, each row on a dark band and again on a light band.
    static gfx::ImageRef sheet(const std::vector<std::pair<PetDoorStyle, gfx::Size>>& sizes,
                               double scale);
    // Lets the stage draw doors and write the developer sheet with this art.
    static void install();

    static std::size_t cacheSize();
    static void resetForTesting();

    // ---- colours and drawing helpers shared by the drawers ----
    static gfx::Color rgb(std::uint32_t hex, double alpha = 1, double shade = 1);
    // a + (b − a)·t per component (t clamped to 0…1), times shade; opaque.
    static gfx::Color mix(std::uint32_t a, std::uint32_t b, double t, double shade = 1);
    static gfx::Color mixRGB(const gfx::Color& a, const gfx::Color& b, double t);
    // A vertical gradient over the rect, `bottom` at its lower edge and `top` at its upper,
    // extended both ways, painted into the current clip.
    static void vgrad(Context& ctx, const gfx::Rect& rect, const gfx::Color& top,
                      const gfx::Color& bottom);
    // A soft radial light: the colour at alpha, 0.32·alpha and 0 at 0, 0.45 and 1 of the
    // radius; sy squashes it vertically about its centre.
    static void glow(Context& ctx, gfx::Point at, double radius, std::uint32_t color, double alpha,
                     double sy = 1);
    static void line(Context& ctx, gfx::Point a, gfx::Point b, const gfx::Color& color,
                     double width);
    // A cushion of snow lying along a to b.
    static void snowPile(Context& ctx, gfx::Point from, gfx::Point to, double bulge, double lw);
    // Fills and then strokes the path.
    static void fillStroke(Context& ctx, const gfx::Path& path, const gfx::Color& fill,
                           const gfx::Color& ink, double width);

    // ---- the drawers ----
    static void drawPortal(Context& ctx, double w, double h, double phase, bool festive);
    static void drawDoor(Context& ctx, double w, double h, double open, bool hingeRight,
                         bool festive);
    static void drawGarage(Context& ctx, double w, double h, double open, bool festive);
    static void drawSack(Context& ctx, double w, double h, double open, bool festive);
    static void drawBurrow(Context& ctx, double w, double h, double open, bool festive);
    static void drawEgg(Context& ctx, double w, double h, double open, bool festive);
    static void drawCrack(Context& ctx, double w, double h, double open, bool festive);
    static void drawChimney(Context& ctx, double w, double h, double open, bool festive);
    static void drawHatch(Context& ctx, double w, double h, double open, bool festive);
};

}  // namespace tessaline
