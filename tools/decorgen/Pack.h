// A decoration pack as the generator describes it: the builder's manifest keys and the sprites,
// each a paint function called once per frame. Writing a pack renders every sprite into a PNG
// strip (frames side by side, 3 pixels a point) and writes "manifest.json" next to them:
//   <Decor>/<id>/manifest.json, <Decor>/<id>/<sprite>.png
// Owned by the generator; a pack is drawn on one thread, different packs on different threads.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/Json.h"
#include "platform/base/Result.h"
#include "platform/gfx/BitmapContext.h"
#include "platform/gfx/Image.h"

namespace decorgen {

// Every pack is drawn at this many image pixels per point.
inline constexpr double kPxPerPt = 3;

// Where a frame lies in its strip.
struct Frame {
    int i = 0;
    int n = 1;
    double phase = 0;  // i / n: loops lead from the last frame back into the first
};

// Draws one frame in points, origin at the frame's top-left corner, y growing downwards.
using PaintFn = std::function<void(gfx::BitmapContext&, const Frame&)>;

struct Sprite {
    std::string name;
    int w = 3;  // one frame in pixels
    int h = 3;
    double ax = 0.5;  // anchor, fractions of the frame from the top-left
    double ay = 0;
    int frames = 1;
    double fps = 12;
    base::Json info = base::Json::object();  // further keys of the sprite's entry
    // Writes "depth_pt" and "solid_depth_pt", measured from the pixels, into the entry.
    bool depths = false;
    PaintFn paint;

    double widthPt() const { return w / kPxPerPt; }
    double heightPt() const { return h / kPxPerPt; }
    // The anchor in frame points.
    gfx::Point anchorPt() const { return {ax * widthPt(), ay * heightPt()}; }
};

struct Pack {
    std::string id;                               // the folder under Decor
    base::Json keys = base::Json::object();       // the builder's keys, in manifest order
    std::vector<Sprite> sprites;
};

// The sprite with its frame size given in points (rounded to whole pixels).
Sprite sprite(std::string name, double wPt, double hPt, double ax, double ay, PaintFn paint);

// Points below the anchor to the lowest visible (alpha > 8) and solid (alpha ≥ 128) rows.
struct Depths {
    double any = 0;
    double solid = 0;
};
Depths measureDepths(const gfx::Image& strip, const Sprite& sprite);

gfx::ImageRef renderStrip(const Sprite& sprite);
std::vector<gfx::ImageRef> renderStrips(const Pack& pack);
base::Json manifest(const Pack& pack, const std::vector<gfx::ImageRef>& strips);
// The pack folder `dir` (created as needed) with every strip and the manifest.
base::Status writePack(const Pack& pack, const std::vector<gfx::ImageRef>& strips,
                       const std::filesystem::path& dir);

// The name tags of the contact sheet, one per sprite. Text is drawn on the calling thread only.
std::vector<gfx::ImageRef> spriteLabels(const Pack& pack);
// Every sprite of the pack in a row with its name: every frame at its real pixel size on a dark
// and a light band, and enlarged on a neutral one.
gfx::ImageRef contactSheet(const Pack& pack, const std::vector<gfx::ImageRef>& strips,
                           const std::vector<gfx::ImageRef>& labels);

// The twelve packs, in a fixed order.
Pack garlandPack();
Pack fairyPack();
Pack edisonPack();
Pack buntingPack();
Pack sakuraPack();
Pack leavesPack();
Pack baublesPack();
Pack starsPack();
Pack iciclesPack();
Pack neonPack();
Pack cablesPack();
Pack plasmaPack();
std::vector<Pack> allPacks();

}  // namespace decorgen
