/*
 * Opens a feature's libraries in order, lets the caller's callback resolve its functions through a
 * Finder, and turns every name not found into one error.
 */
#include "platform/base/LateLibrary.h"

#include <dlfcn.h>

namespace base {

Result<LateLibrary> LateLibrary::open(const char* soname) {
    // RTLD_NOW resolves undefined functions here, so an unmet dependency fails the open instead of
    // a later call.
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

void* LateLibrary::Finder::lookUp(const char* name) {
    for (const LateLibrary& library : libraries_)
        if (void* found = library.find(name)) return found;
    // Missing "a" then "b" gives "a, b"; the search goes on, so load reports both together.
    missing_ += (missing_.empty() ? "" : ", ") + std::string(name);
    return nullptr;
}

Status LateLibrary::load(std::initializer_list<const char*> sonames, const std::string& what,
                         const std::function<void(Finder&)>& findAll) {
    std::vector<LateLibrary> libraries;
    for (const char* soname : sonames) {
        auto library = open(soname);
        if (!library) return fail("cannot open " + what + ": " + library.error());
        libraries.push_back(*library);
    }
    Finder finder(std::move(libraries));
    findAll(finder);
    // On this failure, pointers already found stay set.
    if (!finder.missing().empty()) return fail(what + " lacks " + finder.missing());
    return Status::success();
}

}  // namespace base
