// Where the yuzu sits on the capybara's head: for every frame of the clips during which the
// capybara can carry it, the fruit's centre in the capybara's sprite pixels (y down), resting
// on the crown of the head, and its tilt, which follows the head's own turn. Taken from the
// capybara rig, so the fruit moves exactly as the drawn head does.
#include <cmath>
#include <numbers>

#include "tools/petgen/Atlas.h"
#include "tools/petgen/CapyRig.h"
#include "tools/toygen/ToyArt.h"

namespace toygen {

namespace {

constexpr const char* kCarryClips[] = {"idle",    "sniff", "sit",  "sit_down", "chew",
                                       "walk",    "turn",  "loaf", "lie_down", "sleep",
                                       "look_up", "yawn",  "shake"};
// The crown of the head and a point to each side of it, in the head's own space.
constexpr gfx::Point kCrown{9.5, 16.2};
constexpr gfx::Point kBack{0, 14.5};
constexpr gfx::Point kFront{19, 14.5};
// The capybara's pixels per point at its standard size (the toy unit's reference scale).
constexpr double kPixelsPerPoint = 1 / 0.4884;

double tidy(double v) {
    return std::round(v * 10) / 10;
}

// The head's turn in degrees, counter-clockwise in character space.
double headTurn(const petgen::Atlas& atlas, const petgen::Pose& pose) {
    const gfx::Point back = petgen::locate(atlas.character, pose, "head", kBack);
    const gfx::Point front = petgen::locate(atlas.character, pose, "head", kFront);
    return std::atan2(front.y - back.y, front.x - back.x) * 180 / std::numbers::pi;
}

}  // namespace

base::Json headTrack(double yuzuRadiusPt) {
    const petgen::Atlas capy = petgen::capybaraAtlas();
    // The fruit sinks a pixel into the fur.
    const double lift = yuzuRadiusPt * kPixelsPerPoint - 1;
    const double rest = headTurn(capy, petgen::capy::stand());
    base::Json clips = base::Json::object();
    for (const char* name : kCarryClips) {
        for (const petgen::Clip& clip : capy.clips) {
            if (clip.name != name) continue;
            base::Json centers = base::Json::array(), tilts = base::Json::array();
            for (int i = 0; i < clip.n; ++i) {
                const petgen::Pose pose =
                    clip.pose({.i = i,
                               .n = clip.n,
                               .phase = double(i) / clip.n,
                               .progress = clip.n > 1 ? double(i) / (clip.n - 1) : 1.0});
                const gfx::Point crown = petgen::framePoint(capy, pose, "head", kCrown);
                const gfx::Point above =
                    petgen::framePoint(capy, pose, "head", {kCrown.x, kCrown.y + 1});
                // Straight up out of the crown, whatever way the head is turned.
                const double dx = above.x - crown.x, dy = above.y - crown.y;
                const double length = std::max(1e-6, std::hypot(dx, dy));
                centers.push_back(
                    {tidy(crown.x + dx / length * lift), tidy(crown.y + dy / length * lift)});
                tilts.push_back(tidy(-(headTurn(capy, pose) - rest)));
            }
            clips[name] = {{"yuzu_center", centers}, {"tilt_deg", tilts}};
        }
    }
    return {{"clips", clips}};
}

}  // namespace toygen
