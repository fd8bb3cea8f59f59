/*
 * Gives the fuzzing targets a private folder on disk and one way to stop. The first call to
 * scratch makes the folder and redirects the environment, so it has to come before any decoder
 * that reads those variables. put writes beneath that folder, and failures on either path end in
 * broken, which doesn't return.
 */
#include "fuzz/FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

#include "platform/base/Files.h"

namespace tessaline::fuzzing {

namespace {

std::filesystem::path scratchParent() {
    // An empty TMPDIR counts as unset.
    if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp) return tmp;
    if (base::files::isDirectory("/dev/shm")) return "/dev/shm";
    return "/tmp";
}

void removeScratch() {
    std::error_code ec;
    std::filesystem::remove_all(scratch(), ec);
}

std::filesystem::path makeScratch() {
    std::string name = (scratchParent() / "tessaline-fuzz-XXXXXX").string();
    // mkdtemp replaces the X characters inside `name` itself, so the string must be writable and
    // holds the real path afterwards.
    if (::mkdtemp(name.data()) == nullptr) broken("scratch", "cannot make a folder " + name);
    ::setenv("TESSALINE_HOME", (std::filesystem::path(name) / "home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (std::filesystem::path(name) / "config").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (std::filesystem::path(name) / "run").c_str(), 1);
    return name;
}

}  // namespace

const std::filesystem::path& scratch() {
    static const std::filesystem::path folder = [] {
        auto made = makeScratch();
        std::atexit(removeScratch);
        return made;
    }();
    return folder;
}

void put(const std::filesystem::path& file, std::string_view bytes) {
    // Keep `file` relative: an absolute path would replace the scratch folder in this join.
    const std::filesystem::path path = scratch() / file;
    auto status = base::files::makeDirectories(path.parent_path());
    if (status) status = base::files::writeAtomically(path, bytes);
    if (!status) broken("scratch", status.error());
}

void broken(std::string_view target, std::string_view what) {
    // The views need not end in a zero byte, hence the explicit lengths.
    std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(target.size()), target.data(),
                 static_cast<int>(what.size()), what.data());
    std::fflush(stderr);
    std::abort();
}

}  // namespace tessaline::fuzzing
