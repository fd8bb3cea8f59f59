// libFuzzer target: arbitrary bytes as a theme link.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "fuzz/ThemeChecks.h"

// Passes the raw bytes to the shared theme link check; a returned complaint is printed and the
// process aborts, which makes libFuzzer keep the input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (auto broken = tessaline::fuzzing::checkThemeLink(input)) {
        std::fprintf(stderr, "theme link: %s\n", broken->c_str());
        std::abort();
    }
    return 0;
}
