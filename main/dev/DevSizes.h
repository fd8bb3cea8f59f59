// DevSizes: the one check for the picture sizes, frame counts and seconds that the developer
// control file leaves to its reader ("decorSheetW", the render sizes, "decorFilmN",
// "gpuCostSize", "benchSeconds", …). A size is taken only when it is finite and gives a pixel
// side from 1 to kMaxSide; a count or a span of seconds only when it is finite and within the
// command's own limit. A refusal is one log line, "control: <key> refused: <why>", and the
// command then writes nothing. Plain functions; main thread (they log).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Result.h"

namespace tessaline::DevSizes {

// The longest side of any picture a developer command makes, in pixels.
inline constexpr int kMaxSide = 16384;

// The whole part of `points` × `scale` as a pixel side (1 … kMaxSide), or why not.
base::Result<int> side(double points, double scale = 1);
// `rows` rows of `row` pixels plus `extra` pixels as one side (1 … kMaxSide), or why not.
base::Result<int> stacked(std::int64_t rows, int row, int extra = 0);
// A whole count from `value` (its whole part) within 0 … `most`, or why not.
base::Result<std::int64_t> count(double value, std::int64_t most);
// Seconds within 0 … `most`, or why not.
base::Result<double> seconds(double value, double most);

// Logs "control: <key> refused: <why>".
void refuse(std::string_view key, std::string_view why);

// `result`'s value, or none after logging the refusal under `key`.
template <typename T>
std::optional<T> taken(std::string_view key, const base::Result<T>& result) {
    if (result) return result.value();
    refuse(key, result.error());
    return std::nullopt;
}

}  // namespace tessaline::DevSizes
