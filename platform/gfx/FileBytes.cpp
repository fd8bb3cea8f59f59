/*
 * Passes picture reads and writes to base::files, naming the picture kind for reads and viewing
 * the bytes as characters for writes.
 */
#include "platform/gfx/FileBytes.h"

#include <string_view>

#include "platform/base/Files.h"
#include "platform/base/OutsideFiles.h"

namespace gfx::detail {

base::Result<std::vector<std::uint8_t>> readFileBytes(const std::filesystem::path& path) {
    return base::files::readOutsideFile(path, base::files::OutsideFile::picture);
}

base::Status writeFileAtomically(const std::filesystem::path& path,
                                 std::span<const std::uint8_t> bytes) {
    // The view carries an explicit length, so zero bytes inside the picture do not end it.
    return base::files::writeAtomically(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace gfx::detail
