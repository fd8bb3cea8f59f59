// LateLibrary: a shared library opened when a feature first needs it instead of being linked, so
// that the dynamic loader does not map and relocate it (and everything it brings) at every
// launch. A platform layer lists the functions it calls and reaches each through a pointer that
// find() fills in. Handles are kept for the life of the process. Any thread.
#pragma once

#include <initializer_list>
#include <string>

#include "platform/base/Result.h"

namespace base {

class LateLibrary {
  public:
    // Opens the library `soname` (its dependencies with it) with its symbols kept to itself;
    // an error with the loader's text when it cannot be opened.
    static Result<LateLibrary> open(const char* soname);

    // The symbol `name` in this library or its dependencies; nullptr when there is none.
    void* find(const char* name) const;

    // Finds `name` in the first of `libraries` that has it and stores it in `pointer`; a name
    // none has is appended to `missing` (comma-separated).
    template <class Function>
    static void find(std::initializer_list<const LateLibrary*> libraries, const char* name,
                     Function*& pointer, std::string& missing) {
        void* found = nullptr;
        for (const LateLibrary* library : libraries)
            if ((found = library->find(name)) != nullptr) break;
        pointer = reinterpret_cast<Function*>(found);
        if (found == nullptr) missing += (missing.empty() ? "" : ", ") + std::string(name);
    }

  private:
    explicit LateLibrary(void* handle) : handle_(handle) {}
    void* handle_;
};

}  // namespace base
