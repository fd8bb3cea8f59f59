// Fuzzing target: any bytes as an update archive, unpacked as the updater unpacks it. The promise
// is the reader's own: whatever the archive says, nothing is written outside the folder it is
// unpacked into, and no link is made; and a folder an archive was unpacked into matches that
// archive, as the start-up checks of an installed version expect.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "fuzz/FuzzSupport.h"
#include "platform/base/Tar.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using tessaline::fuzzing::broken;
    const fs::path box = tessaline::fuzzing::scratch() / "tar";
    const fs::path folder = box / "into";
    std::error_code error;
    fs::remove_all(box, error);
    fs::create_directories(box, error);
    const auto archive = tessaline::fuzzing::text(data, size);
    const base::Status unpacked = base::unpackTar(archive, folder, {.maxEntries = 200});
    if (unpacked && !base::matchesTar(archive, folder, {.maxEntries = 200}))
        broken("tar", "an unpacked folder does not match its archive");
    for (const auto& entry : fs::directory_iterator(box, error)) {
        if (entry.path() != folder) broken("tar", "an entry was written beside the target folder");
    }
    if (fs::exists(folder, error)) {
        for (const auto& entry : fs::recursive_directory_iterator(folder, error)) {
            if (entry.is_symlink(error)) broken("tar", "the archive made a link");
            if (!entry.is_directory(error) && !entry.is_regular_file(error))
                broken("tar", "the archive made something other than a file or folder");
        }
    }
    fs::remove_all(box, error);
    return 0;
}
