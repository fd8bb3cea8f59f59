// librsvg is opened when the first symbol is drawn, not when the process starts: a fresh process
// (the test re-runs itself in one) has it mapped only once a symbol was asked for, and that
// symbol draws as usual.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/base/Bundle.h"
#include "platform/desk/SymbolImage.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(SymbolLoadingTest, LibrsvgComesIntoTheProcessWithTheFirstSymbolNotAtItsStart) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The exit code's bits: 1 librsvg was there at the start, 2 the symbol did not draw, 4
    // librsvg was not there after it.
    EXPECT_EXIT(
        {
            base::Bundle::main().resourcePath = testing_support::sourceDir() / "Resources";
            int faults = testing_support::libraryMapped("librsvg") ? 1 : 0;
            const auto symbol = desk::symbolImage("plus", {.pointSize = 16, .scale = 2});
            if (!symbol || !symbol->image || symbol->image->width() < 16) faults |= 2;
            if (!testing_support::libraryMapped("librsvg")) faults |= 4;
            std::exit(faults);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
