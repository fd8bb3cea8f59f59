// Files that a user or another program can put where the application reads: the settings, the
// previous run's log, theme files, the developer control file, manifests, pictures. Any of them
// may be a link to an endless device (/dev/zero), a named pipe, a folder, or far larger than
// ours ever are. Every whole-file read of Files.h (readBytes, readText) therefore opens without
// blocking (a named pipe never holds the caller in open()), reads only a regular file (a link
// counts as what it names), and the reads here add a limit per kind, named in the one table
// below: a file larger on the disk is refused before a byte is read, and no more than the limit
// and one byte is read of one that grows meanwhile. The error names the path and why: "cannot
// read PATH: not a regular file (a named pipe)", "cannot read PATH: larger than N bytes", or the
// system's reason. Plain functions, any thread.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "platform/base/Result.h"
#include "platform/base/Value.h"

namespace base::files {

// Each limit is far above what the application itself writes, far below what hurts the process.
enum class OutsideFile {
    settings,     // the user defaults (themes and looks kept inside: a few hundred kilobytes)
    runLog,       // the previous run's log (rotated above 3 MB, give or take 399 lines)
    themeFile,    // a shared theme (pretty-printed JSON of one record)
    controlFile,  // the developer control file and the files beside it
    manifest,     // a pet's, toy's or decoration's manifest.json
    picture,      // a picture file of any format the picture readers take
};

constexpr std::size_t sizeLimit(OutsideFile kind) {
    constexpr std::size_t kMegabyte = std::size_t{1} << 20;
    switch (kind) {
        case OutsideFile::settings:
        case OutsideFile::runLog:
            return 16 * kMegabyte;
        case OutsideFile::themeFile:
        case OutsideFile::controlFile:
            return kMegabyte;
        case OutsideFile::manifest:
            return 4 * kMegabyte;
        case OutsideFile::picture:
            // Dynamic desktop pictures run to a hundred megabytes.
            return 256 * kMegabyte;
    }
    return 0;
}

Result<Bytes> readOutsideFile(const std::filesystem::path& path, OutsideFile kind);
Result<std::string> readOutsideText(const std::filesystem::path& path, OutsideFile kind);

// Removes what writeAtomically (Files.h) left of `path` when its process was killed before
// the rename: the temporary files of its name pattern (".<name>.tmp-" and six characters) last
// changed before `startedAt` (seconds since 1970, the start of the calling process, so nothing
// written since is touched) and not locked by a process still writing them (writeAtomically
// holds a lock while it writes). Links are never followed. The number removed.
int removeStaleTemporaries(const std::filesystem::path& path, double startedAt);

}  // namespace base::files
