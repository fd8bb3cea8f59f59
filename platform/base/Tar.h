// Unpacking of uncompressed POSIX (ustar) tar archives, as the updater installs them. Only
// folders and regular files are taken, each at a plain relative path inside the target folder;
// links, devices, absolute paths and ".." are refused, so an archive can never write outside
// the folder it is unpacked into. Any thread.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"

namespace base {

struct TarLimits {
    std::size_t maxEntries = 20000;
};

// One folder or regular file of an archive; `data` points into the archive.
struct TarMember {
    std::string name;            // as the archive writes it (for messages)
    std::filesystem::path path;  // plain relative steps
    bool folder = false;
    std::string_view data;
    bool executable = false;  // the owner-execute bit
};

// Reads the whole archive's headers; fails, naming the entry, on anything unpackTar refuses
// (nothing is written).
Result<std::vector<TarMember>> readTar(std::string_view archive, const TarLimits& limits = {});

// Unpacks `archive` into `folder` (created when missing). Files keep their owner-execute bit.
// On failure the error names the entry; what was written stays for the caller to remove.
Status unpackTar(std::string_view archive, const std::filesystem::path& folder,
                 const TarLimits& limits = {});

// Whether `folder` still holds what unpacking `archive` wrote there: every folder, and every
// file with exactly its bytes. Files the archive does not name are not looked at. The error
// names the first entry that differs.
Status matchesTar(std::string_view archive, const std::filesystem::path& folder,
                  const TarLimits& limits = {});

}  // namespace base
