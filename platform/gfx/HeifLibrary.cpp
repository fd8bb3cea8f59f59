/*
 * Expands one macro list twice, to define the pointers and to find them in load(), so both uses
 * stay matched.
 */
#include "platform/gfx/HeifLibrary.h"

namespace gfx::libheif {

TESSALINE_HEIF_FUNCTIONS(TESSALINE_LATE_DEFINE)

base::Status load() {
    static base::LateLibrary::Once once;
    return once([] {
        return base::LateLibrary::load(
            {"libheif.so.1"}, "libheif",
            [](base::LateLibrary::Finder& find) { TESSALINE_HEIF_FUNCTIONS(TESSALINE_LATE_FIND) });
    });
}

}  // namespace gfx::libheif
