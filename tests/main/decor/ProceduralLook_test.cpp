// Pictures of the five procedural decorations on a wide bar, a moment after the build and
// later, for a person to look at: shots/decor/procedural-look.png.
#include <gtest/gtest.h>

#include "platform/base/Clock.h"
#include "tests/main/decor/ProceduralFixture.h"

namespace tessaline::testing {
namespace {

class ProceduralLook : public ProceduralTest {};

TEST_F(ProceduralLook, FiveDecorationsOnAWideBar) {
    std::vector<gfx::ImageRef> rows;
    for (BarDecor kind : {BarDecor(BarDecor::neon), BarDecor(BarDecor::cables), BarDecor(BarDecor::plasma),
                          BarDecor(BarDecor::scanner), BarDecor(BarDecor::pixels)}) {
        const double t0 = base::mediaTime();
        auto host = build(kind, 700, 31.5);
        for (double t : {2.5, 4.3, 6.0}) rows.push_back(picture(*host, 2, t0 + t));
    }
    sheet(rows, "procedural-look");
}

}  // namespace
}  // namespace tessaline::testing
