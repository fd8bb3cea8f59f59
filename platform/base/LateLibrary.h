// LateLibrary: a shared library opened when a feature first needs it instead of being linked, so
// that the dynamic loader does not map and relocate it (and everything it brings) at every
// launch. A platform layer lists the functions it calls (an X-macro list) and reaches each
// through a pointer of the function's own name in a namespace of its own:
//
//   MY_FUNCTIONS(TESSALINE_LATE_DECLARE)   // in the header: extern pointers
//   MY_FUNCTIONS(TESSALINE_LATE_DEFINE)    // in one source file: the pointers
//   base::Status load() {                  // opens the library once and finds them all
//       static base::LateLibrary::Once once;
//       return once([] {
//           return base::LateLibrary::load({"libmy.so.1"}, "libmy",
//                                          [](base::LateLibrary::Finder& find) {
//                                              MY_FUNCTIONS(TESSALINE_LATE_FIND)
//                                          });
//       });
//   }
//
// Handles are kept for the life of the process. Any thread.
#pragma once

#include <functional>
#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/Result.h"

#define TESSALINE_LATE_DECLARE(name) extern decltype(&::name) name;
#define TESSALINE_LATE_DEFINE(name) decltype(&::name) name = nullptr;
#define TESSALINE_LATE_FIND(name) find(#name, name);

namespace base {

class LateLibrary {
  public:
    // Opens the library `soname` (its dependencies with it) with its symbols kept to itself;
    // an error with the loader's text when it cannot be opened.
    static Result<LateLibrary> open(const char* soname);

    // The symbol `name` in this library or its dependencies; nullptr when there is none.
    void* find(const char* name) const;

    // Looks names up in a feature's libraries, the first that has one winning, and notes the
    // names none has.
    class Finder {
      public:
        explicit Finder(std::vector<LateLibrary> libraries) : libraries_(std::move(libraries)) {}
        template <class Function>
        void operator()(const char* name, Function*& pointer) {
            pointer = reinterpret_cast<Function*>(lookUp(name));
        }
        const std::string& missing() const { return missing_; }

      private:
        void* lookUp(const char* name);
        std::vector<LateLibrary> libraries_;
        std::string missing_;
    };

    // Opens `sonames` (a feature whose functions are spread over several libraries) and lets
    // `findAll` fill the feature's pointers; an error names `what` and the library that could not
    // be opened or the functions none of them has.
    static Status load(std::initializer_list<const char*> sonames, const std::string& what,
                       const std::function<void(Finder&)>& findAll);

    // Runs `open` the first time it is called, and gives that result then and ever after.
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
