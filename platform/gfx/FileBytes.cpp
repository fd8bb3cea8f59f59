#include "platform/gfx/FileBytes.h"

#include <fstream>
#include <iterator>
#include <string_view>

#include "platform/base/Files.h"

namespace gfx::detail {

base::Result<std::vector<std::uint8_t>> readFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return base::fail("cannot open " + path.string());
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    if (in.bad()) return base::fail("cannot read " + path.string());
    return bytes;
}

base::Status writeFileAtomically(const std::filesystem::path& path,
                                 std::span<const std::uint8_t> bytes) {
    return base::files::writeAtomically(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace gfx::detail
