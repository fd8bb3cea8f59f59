// A pet atlas as the generator describes it: a character, its frame geometry and its clips,
// each clip a pose function called once per frame. Writing an atlas renders every clip into a
// plain and a festive ("hat") strip, and again for every alternative skin of the character, and
// writes the manifest next to them:
//   <dir>/manifest.json, <dir>/plain/<clip>.png, <dir>/hat/<clip>.png,
//   <dir>/<skin>/plain/<clip>.png, <dir>/<skin>/hat/<clip>.png
// Owned by the generator; single thread.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <map>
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

struct Atlas;
// Per-frame data of a clip's manifest record (a robot's screen, a saucer's beam): one JSON value
// per frame, computed from the frame's pose.
using FrameData = std::function<base::Json(const Atlas&, const Pose&, const FrameTime&)>;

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
    std::map<std::string, FrameData> frameData;  // manifest key → per-frame value
    bool underground = false;  // nothing below the ground line shows (diving into a burrow)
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
    // The same character in other clothes: the manifest lists their names under "skins".
    struct Skin {
        std::string name;
        Character character;
    };
    std::vector<Skin> skins;
    std::map<std::string, FrameData> frameData;  // written for every clip
};

// The four base atlases: "cat", "capy", "duck" and "duckling".
Atlas catAtlas();
Atlas capybaraAtlas();
Atlas duckAtlas();
Atlas ducklingAtlas();
std::vector<Atlas> baseAtlases();
// The seven extra characters: "santa", "fox", "dragon", "rumpel", "krampus", "robot", "alien".
Atlas santaAtlas();
Atlas foxAtlas();
Atlas dragonAtlas();
Atlas rumpelAtlas();
Atlas krampusAtlas();
Atlas robotAtlas();
Atlas alienAtlas();
std::vector<Atlas> extraAtlases();
// All eleven, the base atlases first.
std::vector<Atlas> allAtlases();
// A clip under another name (a character's own word for a shared motion).
Clip renamed(Clip clip, std::string name);

// A point of a part in a pose, in sprite pixels of the frame (y from the top).
gfx::Point framePoint(const Atlas& atlas, const Pose& pose, const std::string& part,
                      gfx::Point local, bool atEnd = false);
// The clips every kind turns and lands with, from its standing pose.
Clip turnClip(const std::function<Pose()>& stand);
Clip landClip(const std::function<Pose()>& stand, double feetApart);

base::Json manifest(const Atlas& atlas);
// One clip's frames side by side, with or without the hat; `skin` indexes the atlas's skins
// (none: the character itself).
gfx::ImageRef renderStrip(const Atlas& atlas, const Clip& clip, bool hat,
                          std::optional<std::size_t> skin = std::nullopt);

// One clip's strips: its own pair, then a pair per skin in the atlas's skin order.
struct Strips {
    gfx::ImageRef plain;
    gfx::ImageRef hat;
    std::vector<Strips> skins;
};
Strips renderClip(const Atlas& atlas, const Clip& clip);
// Every clip's strips, in the atlas's clip order.
std::vector<Strips> renderStrips(const Atlas& atlas);
// One clip's files under the atlas folder `dir` (folders created as needed).
base::Status writeClip(const Atlas& atlas, const Clip& clip, const Strips& strips,
                       const std::filesystem::path& dir);
base::Status writeManifest(const Atlas& atlas, const std::filesystem::path& dir);

// The whole atlas folder under `dir` (created as needed).
base::Status writeAtlas(const Atlas& atlas, const std::filesystem::path& dir);
base::Status writeAtlas(const Atlas& atlas, const std::vector<Strips>& strips,
                        const std::filesystem::path& dir);
// The name tags of the contact sheet, one per clip. Text is drawn on the calling thread only;
// the sheet itself can then be put together on any thread.
std::vector<gfx::ImageRef> clipLabels(const Atlas& atlas);
// Every clip of the atlas in a row, plain above hat, enlarged `zoom` times, with its name; in
// the skin's strips when one is named.
gfx::ImageRef contactSheet(const Atlas& atlas, const std::vector<Strips>& strips,
                           const std::vector<gfx::ImageRef>& labels, int zoom,
                           std::optional<std::size_t> skin = std::nullopt);
// The same for the clips named in `only`.
gfx::ImageRef contactSheet(const Atlas& atlas, int zoom, const std::vector<std::string>& only);

}  // namespace petgen
