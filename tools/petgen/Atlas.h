// A pet atlas as the generator describes it: a character, its frame geometry and its clips,
// each clip a pose function called once per frame. Writing an atlas renders every clip into a
// plain and a festive ("hat") strip and writes the manifest next to them:
//   <dir>/manifest.json, <dir>/plain/<clip>.png, <dir>/hat/<clip>.png
// Owned by the generator; single thread.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Json.h"
#include "platform/base/Result.h"
#include "platform/gfx/Image.h"
#include "tools/petgen/Rig.h"

namespace petgen {

// Where a frame lies in its clip.
struct FrameTime {
    int i = 0;
    int n = 1;
    double phase = 0;     // i / n: for loops, so the last frame leads back into the first
    double progress = 0;  // i / (n − 1): for one-shots, from the first pose to the last
};

struct Clip {
    std::string name;
    int n = 1;
    double fps = 10;
    bool loop = true;
    std::optional<double> speed;      // travel in sprite pixels per second
    bool mx = false;                  // write each frame's body offset (the pose's x) as "mx"
    std::optional<gfx::Point> grab;   // sprite pixels, y from the top
    std::optional<std::array<double, 3>> hit;  // frame, x, y (y from the top)
    std::optional<double> prop;
    std::function<Pose(const FrameTime&)> pose;
};

using PoseFn = std::function<Pose(const FrameTime&)>;
inline Clip looping(std::string name, int n, double fps, PoseFn pose) {
    return {.name = std::move(name), .n = n, .fps = fps, .loop = true, .pose = std::move(pose)};
}
inline Clip once(std::string name, int n, double fps, PoseFn pose) {
    return {.name = std::move(name), .n = n, .fps = fps, .loop = false, .pose = std::move(pose)};
}

struct Atlas {
    std::string name;  // the folder under Pets
    int width = 134;   // frame size in sprite pixels (strips are drawn 1:1)
    int height = 80;
    gfx::Point anchor{67, 77};  // y from the top
    double pxPerBar = 76;
    double bodyScale = 1;
    double widthScale = 1;
    Character character;
    std::vector<Clip> clips;
};

// The four base atlases: "cat", "capy", "duck" and "duckling".
Atlas catAtlas();
Atlas capybaraAtlas();
Atlas duckAtlas();
Atlas ducklingAtlas();
std::vector<Atlas> baseAtlases();

// A point of a part in a pose, in sprite pixels of the frame (y from the top).
gfx::Point framePoint(const Atlas& atlas, const Pose& pose, const std::string& part,
                      gfx::Point local, bool atEnd = false);
// The clips every kind turns and lands with, from its standing pose.
Clip turnClip(const std::function<Pose()>& stand);
Clip landClip(const std::function<Pose()>& stand, double feetApart);

base::Json manifest(const Atlas& atlas);
// One clip's frames side by side, with or without the hat.
gfx::ImageRef renderStrip(const Atlas& atlas, const Clip& clip, bool hat);

// Every clip's strips, in the atlas's clip order.
struct Strips {
    gfx::ImageRef plain;
    gfx::ImageRef hat;
};
std::vector<Strips> renderStrips(const Atlas& atlas);

// The whole atlas folder under `dir` (created as needed).
base::Status writeAtlas(const Atlas& atlas, const std::filesystem::path& dir);
base::Status writeAtlas(const Atlas& atlas, const std::vector<Strips>& strips,
                        const std::filesystem::path& dir);
// The name tags of the contact sheet, one per clip. Text is drawn on the calling thread only;
// the sheet itself can then be put together on any thread.
std::vector<gfx::ImageRef> clipLabels(const Atlas& atlas);
// Every clip of the atlas in a row, plain above hat, enlarged `zoom` times, with its name.
gfx::ImageRef contactSheet(const Atlas& atlas, const std::vector<Strips>& strips,
                           const std::vector<gfx::ImageRef>& labels, int zoom);
// The same for the clips named in `only`.
gfx::ImageRef contactSheet(const Atlas& atlas, int zoom, const std::vector<std::string>& only);

}  // namespace petgen
