// The private per-user folder and the files created in it without a race: see Files.h.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/base/Files.h"
#include "platform/base/Paths.h"

namespace base::files {
namespace {

// The default for `err` is read at the call, before the string building in the body can change
// errno; a caller that did other work after the failure passes the value it saved.
Error errnoFail(const std::string& what, const fs::path& path, int err = errno) {
    return fail(what + " " + path.string() + ": " + std::strerror(err));
}

// A write may take only part of the bytes, so the view shrinks by what was taken: 10 bytes with 4
// accepted leave 6 for the next round. Empty input succeeds without a write.
bool writeEvery(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

fs::path privateRoot() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // An empty or relative value is passed over and the next choice is tried.
    if (runtime && runtime[0] == '/') return runtime;
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache && cache[0] == '/') return cache;
    return homeDirectory() / ".cache";
}

}  // namespace

Result<fs::path> privateDirectory(std::string_view name) {
    if (!isPlainName(name)) return fail("not a plain folder name: " + std::string(name));
    const fs::path root = privateRoot();
    if (auto made = makeDirectories(root); !made) return fail(made.error());
    const fs::path folder = root / std::string(name);
    // An entry that already exists is no error yet: the checks below decide whether it can be
    // used.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return errnoFail("cannot create", folder);
    }
    struct stat st {};
    // lstat examines the entry itself, so a symbolic link fails the folder test even when it
    // points to a folder.
    if (::lstat(folder.c_str(), &st) != 0) return errnoFail("cannot examine", folder);
    if (!S_ISDIR(st.st_mode)) return fail("not a folder of its own: " + folder.string());
    if (st.st_uid != ::getuid()) return fail("folder belongs to someone else: " + folder.string());
    if ((st.st_mode & 0777) != 0700 && ::chmod(folder.c_str(), 0700) != 0) {
        return errnoFail("cannot narrow", folder);
    }
    return folder;
}

Result<fs::path> createUnique(const fs::path& folder, std::string_view prefix,
                              std::string_view suffix, std::string_view bytes,
                              std::uint64_t first) {
    // At most 1000 numbers are tried: with `first` 5, those are 5 to 1004.
    for (std::uint64_t n = first; n < first + 1000; ++n) {
        const fs::path path =
            folder / (std::string(prefix) + std::to_string(n) + std::string(suffix));
        // O_EXCL makes the test for a free name and the creation one step: of two processes trying
        // the same number, one gets EEXIST and moves on.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                              0600);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return errnoFail("cannot create", path);
        const bool written = writeEvery(fd, bytes);
        // Saved here because close and unlink may overwrite the errno of a failed write.
        const int err = errno;
        if (::close(fd) != 0 || !written) {
            ::unlink(path.c_str());
            return errnoFail("cannot write", path, err);
        }
        return path;
    }
    return fail("no free name in " + folder.string());
}

bool isRegularFileIn(const fs::path& path, const fs::path& folder) {
    if (path.empty() || !path.is_absolute()) return false;
    if (path.lexically_normal().parent_path() != folder.lexically_normal()) return false;
    if (!isPlainName(path.filename().string())) return false;
    struct stat st {};
    // With lstat, a symbolic link to a regular file does not count as one.
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace base::files
