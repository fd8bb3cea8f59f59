#include "platform/base/LateLibrary.h"

#include <dlfcn.h>

namespace base {

Result<LateLibrary> LateLibrary::open(const char* soname) {
    void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        return fail(std::string("cannot open ") + soname + ": " + (why ? why : "?"));
    }
    return LateLibrary(handle);
}

void* LateLibrary::find(const char* name) const {
    return dlsym(handle_, name);
}

}  // namespace base
