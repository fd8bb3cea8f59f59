// Unpacking of uncompressed POSIX (ustar) tar archives, as the updater installs them. Only
// folders and regular files are taken, each at a plain relative path inside the target folder;
// links, devices, absolute paths and ".." are refused, so an archive can never write outside
// the folder it is unpacked into. Any thread.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>

#include "platform/base/Result.h"

namespace base {

struct TarLimits {
    std::size_t maxEntries = 20000;
};

// Unpacks `archive` into `folder` (created when missing). Files keep their owner-execute bit.
// On failure the error names the entry; what was written stays for the caller to remove.
Status unpackTar(std::string_view archive, const std::filesystem::path& folder,
                 const TarLimits& limits = {});

}  // namespace base
