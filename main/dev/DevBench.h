// DevBench: the heavy developer tools behind "gpuCost" and "benchmark". The cost table measures
// the GPU time per frame of every built-in theme and logs it in one entry; the benchmark runs
// settings variants ("theme" or "theme@key=value,…") one after another, logs one line per
// variant and finally puts the settings from before it back. The pure parts (reading a variant,
// a theme's cost line) are here for tests; the chains live in DevControl.
//
// Main thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "main/model/BarShape.h"
#include "main/model/Effect.h"
#include "main/model/GlassMode.h"
#include "main/model/Mode.h"

namespace tessaline {

class BarModel;

// The settings a benchmark changes, as they were before it.
struct BenchRestore {
    std::string preset;
    EffectSet effects;
    GlassMode glass = GlassMode::off;
    BarShape shape = BarShape::full;
    Mode mode = Mode::theme;
    std::optional<double> fps;
    bool gpu = false;
    bool enabled = true;
    double renderScale = 1;

    static BenchRestore of(const BarModel& model);
    void putBack(BarModel& model) const;
};

namespace DevBench {

inline constexpr double kSettleSeconds = 2.0;
inline constexpr double kSampleSeconds = 0.5;
inline constexpr double kCostRetrySeconds = 1.0;
inline constexpr int kLastAttempt = 20;
// The longest "benchSeconds" taken.
inline constexpr double kMostSeconds = 3600;

// One variant: the theme part ("idle" switches the bar off) and its options, key and value.
struct Variant {
    std::string theme;
    std::vector<std::pair<std::string, std::string>> options;
};
// None when the text gives no theme part (an empty text, or one that begins with "@").
std::optional<Variant> parse(std::string_view text);
// Sets the model for a variant; `restore` gives the settings each variant starts from.
void applyVariant(const Variant& variant, const BenchRestore& restore, BarModel& model);

// "gpu cost per theme (<w>x<h>pt, <gpu>):" and one line per theme, two spaces in.
std::string costEntry(double width, double height, const std::string& gpu,
                      const std::vector<std::string>& lines);

}  // namespace DevBench

}  // namespace tessaline
