/*
 * Wraps POSIX calls and std::filesystem so that a failure comes back as an Error, false, an empty
 * optional or a shorter list. Whole-file reads meet in readAll, which checks the open descriptor
 * and enforces the size cap. writeAtomically fills a locked temporary file, syncs it, renames it
 * over the target and syncs the folder. removeStaleTemporaries relies on the same name pattern and
 * the same lock to tell abandoned temporary files from live ones, so the two must change together.
 * move falls back to copy and then remove when a rename cannot cross file systems.
 */
#include "platform/base/Files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <limits>
#include <system_error>

#include "platform/base/OutsideFiles.h"

namespace base::files {
namespace {

// The default argument reads errno at the moment of the call, before the message is built. A
// caller that runs other system calls in between must save errno first and pass it as `err`, as
// move and discard do.
Error errnoError(const std::string& what, const fs::path& path, int err = errno) {
    return fail(what + " " + path.string() + ": " + std::strerror(err));
}

// For std::filesystem calls, which report through an error_code rather than errno.
Error codeError(const std::string& what, const fs::path& path, const std::error_code& ec) {
    return fail(what + " " + path.string() + ": " + ec.message());
}

// Closes a descriptor on every path out of a function.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() { close(); }
    // A copy would close the same descriptor number twice, the second time perhaps after it had
    // been given to another file.
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Returns the result of ::close so a writer can report a late error, which the destructor
    // drops. Setting fd_ to -1 makes a second call, or the destructor after an explicit close, do
    // nothing and return 0.
    int close() {
        const int result = fd_ >= 0 ? ::close(fd_) : 0;
        fd_ = -1;
        return result;
    }

  private:
    int fd_;
};

// The temporary files of writeAtomically for `path`: ".<name>.tmp-" and six characters.
std::string temporaryPrefix(const fs::path& path) {
    // Built piece by piece: g++ 12 at -O3 warns falsely on "." + string here.
    std::string hidden = path.filename().string();
    // For "state.json" the result is ".state.json.tmp-"; the leading dot makes it a hidden file,
    // which enumerate skips when skipHidden is set.
    hidden.insert(hidden.begin(), '.');
    hidden.append(".tmp-");
    return hidden;
}

// A single write may take fewer bytes than offered: if 60 of 100 are taken, the view shrinks to
// the last 40 and the loop goes on. A call interrupted by a signal is repeated. On false, errno
// still holds the reason, which the callers put into their message.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Makes the renames in a folder durable: after a crash of the machine the folder lists the
// renamed file, not the one it replaced.
void syncFolder(const fs::path& folder) {
    // Best effort: the rename has already taken place, so a folder that cannot be opened or synced
    // is not reported to the caller.
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.valid()) ::fsync(dir.get());
}

// What a file that is not a regular one is, for the error.
const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "of an unknown kind";
}

Error tooLarge(const fs::path& path, std::size_t maxBytes) {
    return fail("cannot read " + path.string() + ": larger than " + std::to_string(maxBytes) +
                " bytes");
}

// The one whole-file read (see OutsideFiles.h): non-blocking open, regular files only, never
// more than maxBytes + 1 bytes read.
template <class Container>
Result<Container> readAll(const fs::path& path,
                          std::size_t maxBytes = std::numeric_limits<std::size_t>::max()) {
    // Without O_NONBLOCK, opening a named pipe that has no writer would wait here, before the kind
    // check below could refuse it. fstat then asks the descriptor, not the path, so the check and
    // the read concern the same file even if the path is replaced meanwhile.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid()) return errnoError("cannot open", path);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return errnoError("cannot read", path);
    if (!S_ISREG(st.st_mode)) {
        return fail("cannot read " + path.string() + ": not a regular file (" + kindOf(st.st_mode) +
                    ")");
    }
    // The declared size allows an early refusal and one allocation, but the loop still reads to
    // the end of the file, because the size can change or be reported as 0 for generated files.
    const auto declared = static_cast<std::uintmax_t>(st.st_size);
    if (declared > maxBytes) return tooLarge(path, maxBytes);
    Container out;
    out.reserve(static_cast<std::size_t>(declared));
    char buffer[65536];
    for (;;) {
        // One byte past the cap tells a file that grew while it was read.
        const std::size_t room = maxBytes - out.size();
        // With maxBytes 100 and 100 bytes already held, room is 0 and one byte is asked for: a
        // read of 0 means the file fits exactly, a read of 1 means it is too large. The addition
        // happens only when room is below the buffer size, so it cannot overflow with the default
        // cap.
        const std::size_t want = room < sizeof buffer ? room + 1 : sizeof buffer;
        const ssize_t n = ::read(fd.get(), buffer, want);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errnoError("cannot read", path);
        }
        if (n == 0) break;
        if (static_cast<std::size_t>(n) > room) return tooLarge(path, maxBytes);
        out.insert(out.end(), buffer, buffer + n);
    }
    return out;
}

}  // namespace

bool exists(const fs::path& path) {
    std::error_code ec;
    // Looks at the link itself, so a link whose target is missing still counts as existing. move
    // and remove depend on this.
    return fs::exists(fs::symlink_status(path, ec));
}

bool isDirectory(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

Status makeDirectories(const fs::path& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec) return codeError("cannot create folder", path, ec);
    // Success must mean that a folder stands at the path, so a file found there is reported as
    // ENOTDIR. The code is passed by hand because errno was not set by this test.
    if (!fs::is_directory(path, ec)) return errnoError("cannot create folder", path, ENOTDIR);
    return {};
}

Status move(const fs::path& from, const fs::path& to) {
    // RENAME_NOREPLACE lets the kernel test for `to` and rename in one step, so a file created at
    // that moment by another process is not overwritten.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return {};
    }
    // Saved at once, since the calls below can change errno.
    const int err = errno;
    if (err == EEXIST) return errnoError("cannot move onto existing", to, err);
    if (err == EINVAL || err == ENOSYS) {
        // A file system without no-replace renames: check, then rename.
        if (files::exists(to)) return errnoError("cannot move onto existing", to, EEXIST);
        if (::rename(from.c_str(), to.c_str()) == 0) return {};
        // EXDEV falls through to the copy below, as it does when renameat2 itself reports it.
        if (errno != EXDEV) return errnoError("cannot move", from);
    } else if (err != EXDEV) {
        return errnoError("cannot move", from, err);
    }
    // The source is removed only after the copy has succeeded, so a failed copy leaves `from` in
    // place. If the removal fails, both exist and its error is returned.
    if (Status copied = files::copy(from, to); !copied) return copied;
    return files::remove(from);
}

Status copy(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    // Links are copied as links, not as the files they point to. No overwrite option is given, so
    // an existing target file is an error.
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    if (ec) return codeError("cannot copy", from, ec);
    return {};
}

Status remove(const fs::path& path) {
    // remove_all treats a missing path as success with nothing removed, so that case is turned
    // into an error first.
    if (!files::exists(path)) return errnoError("cannot remove", path, ENOENT);
    std::error_code ec;
    fs::remove_all(path, ec);
    if (ec) return codeError("cannot remove", path, ec);
    return {};
}

Result<Bytes> readBytes(const fs::path& path) {
    return readAll<Bytes>(path);
}

Result<std::string> readText(const fs::path& path) {
    return readAll<std::string>(path);
}

Result<Bytes> readBytes(const fs::path& path, std::size_t maxBytes) {
    return readAll<Bytes>(path, maxBytes);
}

Result<Bytes> readOutsideFile(const fs::path& path, OutsideFile kind) {
    return readAll<Bytes>(path, sizeLimit(kind));
}

Result<std::string> readOutsideText(const fs::path& path, OutsideFile kind) {
    return readAll<std::string>(path, sizeLimit(kind));
}

Status writeAtomically(const fs::path& path, std::string_view bytes) {
    // A bare file name has no parent path; "." keeps the temporary file in the current folder,
    // beside its target. Rename replaces a file in one step only within one file system.
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    std::string tempName = (folder / temporaryPrefix(path)).string() + "XXXXXX";
    // mkostemp overwrites the six X characters in place, so from here on tempName holds the real
    // name that rename and unlink need.
    FileDescriptor fd(::mkostemp(tempName.data(), O_CLOEXEC));
    if (!fd.valid()) return errnoError("cannot create temporary file for", path);
    // Held until the descriptor closes, by a kill too: a locked temporary file is live, and
    // removeStaleTemporaries leaves it alone.
    ::flock(fd.get(), LOCK_EX);

    // Keep the permissions of the file being replaced; a new file gets the usual 0644.
    struct stat old {};
    // The mask drops the file type bits: 0100640 becomes 0640. mkostemp creates the file as 0600,
    // so the mode has to be set explicitly.
    const mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    ::fchmod(fd.get(), mode);

    // Keeps the errno of the failed step before close and unlink can change it, then removes the
    // temporary file. `path` has not been touched.
    auto discard = [&](const char* what) {
        const int err = errno;
        fd.close();
        ::unlink(tempName.c_str());
        return errnoError(what, path, err);
    };
    if (!writeAll(fd.get(), bytes)) return discard("cannot write");
    // The data must reach the disk before the rename; otherwise a crash could leave the new name
    // pointing at incomplete contents.
    if (::fsync(fd.get()) != 0) return discard("cannot sync");
    // Closed before the rename so that an error reported only at close still leaves the old file
    // in place.
    if (fd.close() != 0) return discard("cannot close");
    if (::rename(tempName.c_str(), path.c_str()) != 0) return discard("cannot replace");
    syncFolder(folder);
    return {};
}

// Deletes temporary files left by interrupted writes to `path` and returns how many went.
// `startedAt` is in seconds since 1970, and only files last changed before it qualify. Files that
// cannot be opened, checked or locked are skipped.
int removeStaleTemporaries(const fs::path& path, double startedAt) {
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    const std::string prefix = temporaryPrefix(path);
    int removed = 0;
    for (const std::string& name : list(folder)) {
        // mkostemp's six characters follow the prefix.
        if (name.size() != prefix.size() + 6 || !name.starts_with(prefix)) continue;
        const fs::path temp = folder / name;
        // O_NOFOLLOW makes the open fail on a link, and O_NONBLOCK keeps a named pipe from holding
        // up the scan.
        FileDescriptor fd(::open(temp.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
        struct stat st {};
        if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        const double changed =
            static_cast<double>(st.st_mtim.tv_sec) + static_cast<double>(st.st_mtim.tv_nsec) / 1e9;
        if (changed >= startedAt) continue;
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) continue;  // still being written
        if (::unlink(temp.c_str()) == 0) ++removed;
    }
    return removed;
}

Status replace(const fs::path& from, const fs::path& to) {
    // Unlike move, this has no copy fallback: across file systems the rename fails and the error
    // is returned.
    if (::rename(from.c_str(), to.c_str()) != 0) return errnoError("cannot move", from);
    syncFolder(to.has_parent_path() ? to.parent_path() : fs::path("."));
    return {};
}

Status append(const fs::path& path, std::string_view bytes) {
    // O_APPEND puts each write at the current end of the file, even if another process has added
    // to it since the open. After a failure part-way, the bytes already written stay.
    FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644));
    if (!fd.valid()) return errnoError("cannot open", path);
    if (!writeAll(fd.get(), bytes)) return errnoError("cannot append to", path);
    if (fd.close() != 0) return errnoError("cannot close", path);
    return {};
}

std::optional<std::uintmax_t> size(const fs::path& path) {
    struct stat st {};
    // Links are followed, and a folder gives nothing rather than the size of its directory entry.
    if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return std::nullopt;
    return static_cast<std::uintmax_t>(st.st_size);
}

std::optional<double> modificationDate(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return static_cast<double>(st.st_mtim.tv_sec) + static_cast<double>(st.st_mtim.tv_nsec) / 1e9;
}

std::optional<double> creationDate(const fs::path& path) {
    struct statx st {};
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME, &st) != 0) return std::nullopt;
    // statx can succeed without supplying a birth time; the returned mask tells whether the field
    // was filled in.
    if ((st.stx_mask & STATX_BTIME) == 0) return std::nullopt;
    return static_cast<double>(st.stx_btime.tv_sec) +
           static_cast<double>(st.stx_btime.tv_nsec) / 1e9;
}

std::vector<std::string> list(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // The error_code forms keep the iterator from throwing. An unreadable folder gives an empty
    // list, and an error part-way gives the names read so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        names.push_back(it->path().filename().string());
    }
    // Directory order is unspecified; sorting makes enumerate return the same order, and cut off
    // at the same entries, on each run over an unchanged tree.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<fs::path> enumerate(const fs::path& folder, const EnumerationLimits& limits) {
    std::vector<fs::path> files;
    // Files directly in `folder` are at depth 0; folders deeper than maxDepth are not entered.
    std::function<void(const fs::path&, int)> walk = [&](const fs::path& dir, int depth) {
        for (const std::string& name : list(dir)) {
            // Only files found count towards the limit, not folders visited. Once it is reached,
            // each outer level returns at its next name too.
            if (files.size() >= limits.maxEntries) return;
            if (limits.skipHidden && name.starts_with('.')) continue;
            const fs::path path = dir / name;
            std::error_code ec;
            // Takes the type of the entry itself, so a link to a folder is not entered and cannot
            // cause a cycle. The second status call follows links, so a link to a regular file is
            // listed under the link's own path.
            const fs::file_status own = fs::symlink_status(path, ec);
            if (ec) continue;
            if (fs::is_directory(own)) {
                // With maxDepth 1, files in folder/a are listed (depth 1) but folder/a/b is not
                // entered.
                if (depth < limits.maxDepth) walk(path, depth + 1);
            } else if (fs::is_regular_file(fs::status(path, ec))) {
                files.push_back(path);
            }
        }
    };
    walk(folder, 0);
    return files;
}

std::optional<fs::path> realPath(const fs::path& path) {
    std::error_code ec;
    // canonical needs the whole path to exist; any failure, not only a missing file, gives an
    // empty result.
    fs::path resolved = fs::canonical(path, ec);
    if (ec) return std::nullopt;
    return resolved;
}

bool isPlainName(std::string_view name) {
    // The length 2 is given explicitly because a view built from the literal alone would stop at
    // the NUL and search only for "/".
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

}  // namespace base::files
