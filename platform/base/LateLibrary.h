// LateLibrary: a shared library opened when a feature first needs it instead of being linked, so
// that the dynamic loader does not map and relocate it (and everything it brings) at every
// launch. A platform layer lists the functions it calls and reaches each through a pointer that
// find() fills in. Handles are kept for the life of the process. Any thread.
#pragma once

#include <initializer_list>
#include <mutex>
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

    // Runs `open` (which opens a feature's libraries and finds its functions) the first time it
    // is called, and gives that result then and ever after.
    class Once {
      public:
        Status operator()(Status (*open)()) {
            std::call_once(once_, [&] { status_ = open(); });
            return status_;
        }

      private:
        std::once_flag once_;
        Status status_;
    };

  private:
    explicit LateLibrary(void* handle) : handle_(handle) {}
    void* handle_;
};

}  // namespace base
