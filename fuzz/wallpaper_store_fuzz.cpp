// Fuzzing target: any bytes as the system's wallpaper store. The reader finds the latest
// desktop choice, its references (the property lists nested inside as data included) and the
// files they name, and the one-line outline the log shows of a store without a choice.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "main/sensing/WallpaperStore.h"
#include "platform/base/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tessaline::fuzzing;
    namespace store = tessaline::WallpaperStore;
    auto value = base::plist::parse(bytes(data, size));
    if (!value) return 0;
    (void)store::shape(*value);
    std::vector<std::string> strings;
    store::collectStrings(*value, strings);
    auto choice = store::storeChoice(*value);
    if (!choice) return 0;
    for (const std::string& reference : choice->references) {
        auto path = store::filePath(reference);
        if (path && !path->is_absolute()) broken("wallpaper store", "relative path " + reference);
        if (path && path->string().find('\0') != std::string::npos) {
            broken("wallpaper store", "a path holding NUL from " + reference);
        }
    }
    return 0;
}
