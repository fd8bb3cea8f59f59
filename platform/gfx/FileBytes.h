// Whole-file reads and atomic writes for the picture readers and writers, private to gfx.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "platform/base/Result.h"

namespace gfx::detail {

// A picture file, through the one read of files from outside (base::files, picture limit).
base::Result<std::vector<std::uint8_t>> readFileBytes(const std::filesystem::path& path);
// Through the one atomic replace of base::files: a reader, or the file after a crash, holds
// the old bytes or the new ones, never part of them.
base::Status writeFileAtomically(const std::filesystem::path& path,
                                 std::span<const std::uint8_t> bytes);

}  // namespace gfx::detail
