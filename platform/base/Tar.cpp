/*
 * Reads a tar archive held in memory into a list of members, then either writes them below a
 * folder or compares them with what is there. unpackTar and matchesTar both go through readTar
 * first, so a bad header anywhere stops them before the folder is touched. Members hold views into
 * the archive, whose memory must stay valid while they are in use. The first failure ends the work
 * and is passed up, with the entry's name where one is known.
 */
#include "platform/base/Tar.h"

#include <cstdint>
#include <optional>
#include <string>
#include <system_error>

#include "platform/base/Files.h"

namespace base {

namespace {

constexpr std::size_t kBlock = 512;

// An octal field, NUL- or space-terminated; none when it holds anything else.
std::optional<std::size_t> octal(std::string_view field) {
    // A blank field gives 0, not an error. "0000644" followed by NUL gives 6*64 + 4*8 + 4 = 420.
    std::size_t value = 0;
    bool any = false;
    for (const char c : field) {
        if (c == '\0' || c == ' ') {
            if (any) break;
            continue;
        }
        if (c < '0' || c > '7') return std::nullopt;
        // Up to this bound, times 8 plus 7 still fits in size_t; above it the multiplication would
        // wrap to a wrong size.
        if (value > (SIZE_MAX >> 3)) return std::nullopt;
        value = value * 8 + static_cast<std::size_t>(c - '0');
        any = true;
    }
    return value;
}

std::string_view cString(std::string_view field) {
    return field.substr(0, field.find('\0'));
}

// The sum counts the checksum's own eight bytes as spaces, since their value was not known when
// the writer added up. Bytes are added as unsigned, or those above 127 would subtract where char
// is signed.
bool checksumMatches(std::string_view header) {
    const auto stored = octal(header.substr(148, 8));
    if (!stored) return false;
    std::size_t sum = 0;
    for (std::size_t i = 0; i < kBlock; ++i)
        sum += (i >= 148 && i < 156) ? ' ' : static_cast<unsigned char>(header[i]);
    return sum == *stored;
}

// "a/b/c" with every component plain; a trailing "/" is allowed (folders).
Result<std::filesystem::path> relativePath(std::string_view name) {
    // "./a/b/" becomes "a/b"; a lone "/" becomes empty and is refused below.
    if (name.ends_with('/')) name.remove_suffix(1);
    while (name.starts_with("./")) name.remove_prefix(2);
    if (name.empty() || name.starts_with('/')) return fail("an absolute or empty path");
    std::filesystem::path out;
    while (!name.empty()) {
        const auto slash = name.find('/');
        const auto part = name.substr(0, slash);
        if (!files::isPlainName(part)) return fail("a path step that is not a plain name");
        out /= std::string(part);
        name = slash == std::string_view::npos ? std::string_view() : name.substr(slash + 1);
    }
    return out;
}

Status writeMember(const std::filesystem::path& target, const TarMember& member) {
    if (member.folder) return files::makeDirectories(target);
    // An archive may name a file before, or without, its folder.
    if (auto made = files::makeDirectories(target.parent_path()); !made) return made;
    // Stops a later entry from replacing an earlier one. A file left from before counts too, so
    // unpack where none of the archive's files exist yet.
    if (files::exists(target)) return fail("the entry is there twice");
    if (auto written = files::writeAtomically(target, member.data); !written) return written;
    if (member.executable) {
        std::error_code error;
        std::filesystem::permissions(target, std::filesystem::perms::owner_exec,
                                     std::filesystem::perm_options::add, error);
        if (error) return fail("cannot mark it executable: " + error.message());
    }
    return {};
}

Status compareMember(const std::filesystem::path& target, const TarMember& member) {
    if (member.folder) return files::isDirectory(target) ? Status{} : fail("the folder is missing");
    if (!files::exists(target) || files::isDirectory(target)) return fail("the file is missing");
    // One byte more than the archive holds tells a longer file from an equal one.
    auto bytes = files::readBytes(target, member.data.size() + 1);
    if (!bytes) return fail(bytes.error());
    const std::string_view held(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    if (held != member.data) return fail("the file's bytes differ");
    return {};
}

}  // namespace

Result<std::vector<TarMember>> readTar(std::string_view archive, const TarLimits& limits) {
    std::vector<TarMember> members;
    std::size_t at = 0;
    while (at + kBlock <= archive.size()) {
        const std::string_view header = archive.substr(at, kBlock);
        // One zero block is enough to end the list; what follows is not read.
        if (header.find_first_not_of('\0') == std::string_view::npos) return members;  // the end
        if (!checksumMatches(header)) return fail("a damaged header at byte " + std::to_string(at));
        std::string name(cString(header.substr(0, 100)));
        // The prefix field is read only under this magic; it carries the leading folders of a name
        // too long for 100 bytes.
        if (header.substr(257, 5) == "ustar") {
            const auto prefix = cString(header.substr(345, 155));
            if (!prefix.empty()) name = std::string(prefix) + "/" + name;
        }
        const auto size = octal(header.substr(124, 12));
        const auto mode = octal(header.substr(100, 8));
        // Older archives mark a regular file with NUL.
        const char type = header[156] == '\0' ? '0' : header[156];
        at += kBlock;
        // The loop's condition keeps the position within the archive here, so the subtraction
        // cannot wrap. Passing this check also means the data view below has its full size.
        if (!size || !mode || *size > archive.size() - at)
            return fail("entry \"" + name + "\": a size beyond the archive");
        if (members.size() >= limits.maxEntries)
            return fail("more than the allowed number of entries");
        if (type != '0' && type != '5')
            return fail("entry \"" + name + "\": only files and folders are taken");
        auto path = relativePath(name);
        if (!path) return fail("entry \"" + name + "\": " + path.error());
        members.push_back({.name = name,
                           .path = std::move(*path),
                           .folder = type == '5',
                           .data = archive.substr(at, *size),
                           .executable = (*mode & 0100) != 0});
        // Data is padded to whole blocks: 1000 bytes advance by (1000 + 511) / 512 * 512 = 1024,
        // and 0 bytes by none.
        at += (*size + kBlock - 1) / kBlock * kBlock;
    }
    // An empty or cut-off archive ends here, even when each member read so far was whole.
    return fail("the archive ends without its closing blocks");
}

Status unpackTar(std::string_view archive, const std::filesystem::path& folder,
                 const TarLimits& limits) {
    auto members = readTar(archive, limits);
    if (!members) return fail(members.error());
    if (auto made = files::makeDirectories(folder); !made) return made;
    for (const TarMember& member : *members) {
        if (auto written = writeMember(folder / member.path, member); !written)
            return fail("entry \"" + member.name + "\": " + written.error());
    }
    return {};
}

Status matchesTar(std::string_view archive, const std::filesystem::path& folder,
                  const TarLimits& limits) {
    auto members = readTar(archive, limits);
    if (!members) return fail(members.error());
    for (const TarMember& member : *members) {
        if (auto same = compareMember(folder / member.path, member); !same)
            return fail("entry \"" + member.name + "\": " + same.error());
    }
    return {};
}

}  // namespace base
