// SceneRender: the developer render of bar scenes. The control command "renderScenes" turns
// its options into a RenderJob (read), and the control renders it with the bar engine into the
// developer directory: one labelled sheet with a still of every scene, or one strip of
// consecutive frames per scene (frame 0 at the top). While a style's pipeline is not ready the
// control tries again 0.7 s later, up to attempt 20. The stills come from a Still function,
// the bar engine's unless the owner hands in another.
//
// Sizes are refused with a log line ("control: renderScenes refused: <why>") when a pixel side
// is not finite or exceeds DevSizes::kMaxSide; nothing is written then. Success lines follow
// only writes that worked; a strip that was not written is not counted.
//
// Main thread only; the engine calls block while the GPU draws each still.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "main/model/SceneDescription.h"
#include "platform/gfx/Image.h"

namespace tessaline {

class DevContext;

struct RenderJob {
    std::vector<std::pair<std::string, SceneSpec>> list;
    std::string file = "scenes.png";
    double time = 7;
    double width = 1440;
    double height = 30;
    int shape = 0;
    int text = 0;  // 1 light, 2 dark
    std::optional<double> day;
    double scale = 2;
    int seq = 0;  // 0 or less: a sheet of stills
    double fps = 20;
};

namespace SceneRender {

inline constexpr double kRetrySeconds = 0.7;
inline constexpr int kLastAttempt = 20;
// The most frames of one strip (its height stays within DevSizes::kMaxSide all the same).
inline constexpr std::int64_t kMostFrames = 1000;

// The job of a "renderScenes" command: the scenes it names (all built-in themes unless a list
// of texts), the palette override and the options of the file.
RenderJob read(const DevContext& control);

// Sets all six overrides of the engine's stills from "renderWave", "renderFest",
// "renderIslands", "renderNotch", "renderBeat" and "renderOpacity"; a key that is absent or
// does not fit clears its override. They stay until the next "renderScenes".
void setOverrides(const DevContext& control);

// One still of a scene of the job at a scale and an animation time; nothing while the scene's
// style is not ready to draw (its pipeline still compiling).
using Still = std::function<gfx::ImageRef(const RenderJob& job, const SceneSpec& spec,
                                          double scale, double time)>;
// The bar engine's still, waiting for the GPU.
gfx::ImageRef engineStill(const RenderJob& job, const SceneSpec& spec, double scale, double time);

enum class Outcome { done, retry, givenUp };
// One attempt at the job into `dir`. A scene without a still makes the attempt a retry, or
// from attempt kLastAttempt on gives the render up with its line: the sheet then writes
// nothing; the strips keep those already written and write neither the rest nor their line.
Outcome run(const RenderJob& job, const std::filesystem::path& dir, int attempt,
            const Still& still = engineStill);

}  // namespace SceneRender

}  // namespace tessaline
