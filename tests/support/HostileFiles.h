// Things a user or another program can put where the application expects one of its files: a
// link to the endless /dev/zero, a named pipe that nobody writes to, a folder, and 100 MB of
// data (a sparse file: nothing reaches the disk). Made on the spot; each goes with the words the
// refusal of the one file read (base::files) must contain. Header-only for every test folder.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace hostile {

enum class Planted { endlessDevice, namedPipe, folder, hundredMegabytes };

inline constexpr Planted kEveryPlanted[] = {Planted::endlessDevice, Planted::namedPipe,
                                            Planted::folder, Planted::hundredMegabytes};

inline constexpr long long kHundredMegabytes = 100LL * 1000 * 1000;

struct PlantedText {
    Planted what;
    const char* name;     // for test output
    const char* refusal;  // the words of the refusal
};
inline constexpr PlantedText kPlantedTexts[] = {
    {Planted::endlessDevice, "EndlessDevice", "not a regular file (a character device)"},
    {Planted::namedPipe, "NamedPipe", "not a regular file (a named pipe)"},
    {Planted::folder, "Folder", "not a regular file (a folder)"},
    {Planted::hundredMegabytes, "HundredMegabytes", "larger than"},
};

inline const PlantedText& plantedText(Planted what) {
    return kPlantedTexts[static_cast<int>(what)];
}
inline std::string plantedName(Planted what) {
    return plantedText(what).name;
}
inline std::string plantedRefusal(Planted what) {
    return plantedText(what).refusal;
}

// Puts `what` at `path` (its folder made as needed); false when it cannot.
inline bool plant(Planted what, const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    switch (what) {
        case Planted::endlessDevice:
            return ::symlink("/dev/zero", path.c_str()) == 0;
        case Planted::namedPipe:
            return ::mkfifo(path.c_str(), 0644) == 0;
        case Planted::folder:
            // Not empty: whatever a folder holds must stay.
            return std::filesystem::create_directories(path / "inside", ec);
        case Planted::hundredMegabytes: {
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (fd < 0) return false;
            const bool sized = ::ftruncate(fd, kHundredMegabytes) == 0;
            return ::close(fd) == 0 && sized;
        }
    }
    return false;
}

// Whether `what` is still at `path`, untouched.
inline bool stillPlanted(Planted what, const std::filesystem::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return false;
    switch (what) {
        case Planted::endlessDevice: {
            std::error_code ec;
            return S_ISLNK(st.st_mode) && std::filesystem::read_symlink(path, ec) == "/dev/zero";
        }
        case Planted::namedPipe:
            return S_ISFIFO(st.st_mode);
        case Planted::folder:
            return S_ISDIR(st.st_mode) && ::access((path / "inside").c_str(), F_OK) == 0;
        case Planted::hundredMegabytes:
            return S_ISREG(st.st_mode) && st.st_size == kHundredMegabytes;
    }
    return false;
}

}  // namespace hostile
