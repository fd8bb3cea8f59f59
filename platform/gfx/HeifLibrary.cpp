#include "platform/gfx/HeifLibrary.h"

#include <string>

#include "platform/base/LateLibrary.h"

namespace gfx::libheif {

#define TESSALINE_HEIF_POINTER(name) decltype(&::name) name = nullptr;
TESSALINE_HEIF_FUNCTIONS(TESSALINE_HEIF_POINTER)
#undef TESSALINE_HEIF_POINTER

namespace {

base::Status open() {
    auto library = base::LateLibrary::open("libheif.so.1");
    if (!library) return base::fail("cannot open libheif: " + library.error());
    std::string missing;
#define TESSALINE_HEIF_FIND(name) base::LateLibrary::find({&*library}, #name, name, missing);
    TESSALINE_HEIF_FUNCTIONS(TESSALINE_HEIF_FIND)
#undef TESSALINE_HEIF_FIND
    if (!missing.empty()) return base::fail("libheif lacks " + missing);
    return base::Status::success();
}

}  // namespace

base::Status load() {
    static base::LateLibrary::Once once;
    return once(open);
}

}  // namespace gfx::libheif
