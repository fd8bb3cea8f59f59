// Whole-file reads and atomic writes for the picture readers and writers, private to gfx.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "platform/base/Result.h"

namespace gfx::detail {

base::Result<std::vector<std::uint8_t>> readFileBytes(const std::filesystem::path& path);
// Writes beside the target and renames, so a reader never sees half a file.
base::Status writeFileAtomically(const std::filesystem::path& path,
                                 std::span<const std::uint8_t> bytes);

}  // namespace gfx::detail
