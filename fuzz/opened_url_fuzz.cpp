// Fuzzing target: any bytes as a URL opened with the application, turned into the path of the
// theme file it names. The promises: only a "file://" URL or an absolute path names a file, and
// the file is an absolute path without a NUL; every path named comes back unchanged through
// its "file://" URL, fully percent-escaped (slashes too), with and without "localhost".
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "main/themes/ThemeImport.h"
#include "platform/base/Http.h"

namespace {

using tessaline::fuzzing::broken;

void roundTrip(const std::string& path) {
    // Every byte after the leading "/" but the unreserved ones escaped, slashes too.
    const std::string escaped = base::urlEncode(path.substr(1));
    for (const char* prefix : {"file:///", "file://localhost/"}) {
        const auto back = tessaline::ThemeStore::openedFilePath(prefix + escaped);
        if (!back || back->string() != path)
            broken("opened_url", "a path did not come back unchanged through its file URL");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view url = tessaline::fuzzing::text(data, size);
    const auto path = tessaline::ThemeStore::openedFilePath(url);
    if (!path) return 0;
    if (!url.starts_with("/") && !url.starts_with("file://"))
        broken("opened_url", "a URL of another scheme named a file");
    const std::string& text = path->native();
    if (!path->is_absolute()) broken("opened_url", "a relative path was named");
    if (text.find('\0') != std::string::npos) broken("opened_url", "a path with a NUL was named");
    roundTrip(text);
    return 0;
}
