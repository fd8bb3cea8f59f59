/*
 * One function list defines the pointers and fills them in load(), so a name added to it gets
 * both.
 */
#include "platform/desk/RsvgLibrary.h"

namespace desk::librsvg {

TESSALINE_RSVG_FUNCTIONS(TESSALINE_LATE_DEFINE)

base::Status load() {
    static base::LateLibrary::Once once;
    return once([] {
        return base::LateLibrary::load(
            {"librsvg-2.so.2"}, "librsvg",
            [](base::LateLibrary::Finder& find) { TESSALINE_RSVG_FUNCTIONS(TESSALINE_LATE_FIND) });
    });
}

}  // namespace desk::librsvg
