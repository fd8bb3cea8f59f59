// File operations in the manner of the platform's file manager: every call reports failure as a
// value and never throws.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"
#include "platform/base/Value.h"

namespace base::files {

namespace fs = std::filesystem;

bool exists(const fs::path& path);
bool isDirectory(const fs::path& path);
// Creates the folder and every missing parent; an existing folder is success.
Status makeDirectories(const fs::path& path);
// Renames, falling back to copy-and-remove across file systems. Fails if `to` exists.
Status move(const fs::path& from, const fs::path& to);
Status copy(const fs::path& from, const fs::path& to);
// Removes a file or a whole folder.
Status remove(const fs::path& path);

Result<Bytes> readBytes(const fs::path& path);
Result<std::string> readText(const fs::path& path);
// As readBytes, failing as soon as the file holds more than `maxBytes` (files from outside:
// a huge file or an endless device is never read whole).
Result<Bytes> readBytes(const fs::path& path, std::size_t maxBytes);
// The one way every file the application keeps is written: a temporary file in the same
// folder, flushed to the disk, renamed over `path`, and the folder flushed too. Whenever the
// process or the machine stops, `path` holds the old bytes or the new ones, whole.
Status writeAtomically(const fs::path& path, std::string_view bytes);
// Renames `from` over `to` in one step (whatever `to` held is gone at the same moment, never
// before) and flushes the folder; both must be in one file system. The run log's rotation.
Status replace(const fs::path& from, const fs::path& to);
// Appends, creating the file when missing.
Status append(const fs::path& path, std::string_view bytes);

std::optional<std::uintmax_t> size(const fs::path& path);
// Modification time, seconds since 1970.
std::optional<double> modificationDate(const fs::path& path);
// Creation (birth) time, seconds since 1970; nothing when the file system does not keep one.
std::optional<double> creationDate(const fs::path& path);

// The entries of a folder (names only), sorted.
std::vector<std::string> list(const fs::path& folder);

struct EnumerationLimits {
    int maxDepth = 8;
    std::size_t maxEntries = 10000;
    bool skipHidden = true;
};
// Files (not folders) below `folder`, depth-first in sorted order, within the limits; links are
// not followed.
std::vector<fs::path> enumerate(const fs::path& folder, const EnumerationLimits& limits = {});

// The path with links and dots resolved; empty when it does not exist.
std::optional<fs::path> realPath(const fs::path& path);

// Whether `name` is one plain path component, safe to join to a folder: not empty, not "." or
// "..", without "/" or NUL. Names that come from outside pass this before they become files.
bool isPlainName(std::string_view name);

// A folder only this user may enter (mode 0700) named `name` under $XDG_RUNTIME_DIR, else under
// the user's cache folder (~/.cache): created when missing; an existing one must be a real
// folder (not a link) owned by this user, and is narrowed to 0700. Files that pass between this
// process and its children live here, never at guessable paths in a shared temporary folder.
Result<fs::path> privateDirectory(std::string_view name);

// Creates `folder`/`prefix` + a number + `suffix` that did not exist before (exclusive create,
// mode 0600, links not followed) holding `bytes`, and returns its path. The number starts at
// `first` and counts up past names already taken.
Result<fs::path> createUnique(const fs::path& folder, std::string_view prefix,
                              std::string_view suffix, std::string_view bytes,
                              std::uint64_t first);

// Whether `path` names a regular file (a link does not count) that lies directly in `folder`.
bool isRegularFileIn(const fs::path& path, const fs::path& folder);

}  // namespace base::files
