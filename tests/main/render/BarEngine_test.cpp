// The bar engine: device and status, library builds and their failures, one compilation per
// style, the minute before a failed style is tried again, stale results, hot reload.
#include <gtest/gtest.h>

#include <cctype>

#include "main/render/BarEngine.h"
#include "platform/base/Bundle.h"
#include "tests/main/render/EngineFixture.h"

namespace tessaline::testing {
namespace {

// Style 7 cannot be compiled with this source; every other style can.
std::string sourceWithBrokenStyleSeven() {
    return EngineTest::shaderSource() + "\n#if STYLE == 7\n#error seven is broken\n#endif\n";
}

using BarEngineTest = EngineTest;

TEST_F(BarEngineTest, FindsTheDeviceAndBuildsTheLibrary) {
    writeSource(shaderSource());
    BarEngine& e = makeEngine();
    EXPECT_EQ(e.status(), "загружается");
    EXPECT_TRUE(e.canUseMetal()) << "usable while the first library builds";
    settle();
    EXPECT_TRUE(e.hasLibrary());
    EXPECT_EQ(e.status(), "ok");
    EXPECT_FALSE(e.failed());
    EXPECT_EQ(updated, 1);
    // "engine: library source in <n> ms on llvmpipe (…) (lowPower=yes)"
    const std::string head = "engine: library source in ";
    int matches = 0;
    for (const auto& l : logLines()) {
        if (!l.starts_with(head) || !l.ends_with(" (lowPower=yes)")) continue;
        std::size_t i = head.size();
        while (i < l.size() && std::isdigit(static_cast<unsigned char>(l[i]))) ++i;
        EXPECT_GT(i, head.size()) << l;
        EXPECT_EQ(l.compare(i, 16, " ms on llvmpipe "), 0) << l;
        ++matches;
    }
    EXPECT_EQ(matches, 1);
}

TEST_F(BarEngineTest, WithoutADeviceNothingIsDrawnAndNothingPosted) {
    writeSource(shaderSource());
    BarEngine& e = makeEngine(false);
    settle();
    EXPECT_FALSE(e.canUseMetal());
    EXPECT_TRUE(e.failed());
    EXPECT_EQ(e.status(), "нет видеокарты Metal");
    EXPECT_EQ(e.pipeline(0), nullptr);
    EXPECT_EQ(logCount("engine: no Metal device"), 1);
    EXPECT_EQ(updated + failed, 0);
    EXPECT_EQ(e.renderStill({{}, RenderStyle::liquid, 1, {}, {}, false, 0, true, {}, {}}, {120, 24},
                            2, 1, 60),
              nullptr);
}

TEST_F(BarEngineTest, TwoLookupsBeforeTheCompilationEndsQueueOne) {
    writeSource(shaderSource());
    BarEngine& e = makeEngine();
    settle();
    EXPECT_EQ(e.pipeline(5), nullptr);
    EXPECT_EQ(e.pipeline(5), nullptr);
    EXPECT_TRUE(e.isPending(5));
    EXPECT_EQ(e.pendingCount(), 1u);
    settle();
    EXPECT_FALSE(e.isPending(5));
    EXPECT_NE(e.pipeline(5), nullptr);
    EXPECT_EQ(logCount("engine: style 5 ready in "), 1);
    EXPECT_EQ(updated, 2);  // the library, then the style
}

TEST_F(BarEngineTest, AFailedStyleWaitsAMinuteBeforeTheNextAttempt) {
    writeSource(sourceWithBrokenStyleSeven());
    BarEngine& e = makeEngine();
    settle();
    ASSERT_TRUE(e.hasLibrary());
    EXPECT_EQ(e.pipeline(7), nullptr);
    settle();
    EXPECT_EQ(logCount("engine: style 7 error: "), 1);
    EXPECT_FALSE(e.isPending(7));
    EXPECT_EQ(e.pipeline(8), nullptr);  // other styles compile as usual
    settle();
    EXPECT_NE(e.pipeline(8), nullptr);

    advance(59.9);
    EXPECT_EQ(e.pipeline(7), nullptr);
    EXPECT_FALSE(e.isPending(7)) << "no new attempt within the minute";
    advance(0.1);
    EXPECT_EQ(e.pipeline(7), nullptr);
    EXPECT_TRUE(e.isPending(7)) << "tried again at 60 s";
    settle();
    EXPECT_EQ(logCount("engine: style 7 error: "), 2);
}

TEST_F(BarEngineTest, ABrokenSourceFailsTheEngineWhenThereWasNeverALibrary) {
    writeSource(
        "precision highp float;\nthis is not glsl;\n#pragma stage bar_vertex\n"
        "void bar_vertex() {}\n#pragma stage bar_fragment\nvoid bar_fragment() {}\n");
    BarEngine& e = makeEngine();
    settle();
    EXPECT_TRUE(e.failed());
    EXPECT_FALSE(e.canUseMetal());
    EXPECT_EQ(e.status(), "ошибка шейдера");
    EXPECT_EQ(logCount("engine: shader error: "), 1);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(updated, 0);
}

TEST_F(BarEngineTest, AMissingSourceFailsWithItsOwnText) {
    BarEngine::Setup setup;
    setup.device = systemDevice();
    setup.sourceURL = *dir / "missing.glsl";
    engine = std::make_unique<BarEngine>(setup);
    settle();
    EXPECT_TRUE(engine->failed());
    EXPECT_EQ(logCount("engine: shader error: shader file not found"), 1);
    EXPECT_EQ(failed, 1);
}

TEST_F(BarEngineTest, ABrokenRebuildKeepsTheOldLibrary) {
    writeSource(shaderSource());
    BarEngine& e = makeEngine();
    settle();
    e.pipeline(3);
    settle();
    ASSERT_NE(e.pipeline(3), nullptr);
    writeSource("broken");
    e.load();
    settle();
    EXPECT_EQ(e.status(), "ошибка шейдера");
    EXPECT_FALSE(e.failed());
    EXPECT_TRUE(e.canUseMetal());
    EXPECT_NE(e.pipeline(3), nullptr);
    EXPECT_EQ(failed, 0);
}

TEST_F(BarEngineTest, AStaleCompileResultLeavesThePendingSet) {
    writeSource(shaderSource());
    BarEngine& e = makeEngine();
    settle();
    EXPECT_EQ(e.pipeline(5), nullptr);
    ASSERT_TRUE(e.isPending(5));
    // A developer rebuild starts while style 5 compiles, and fails.
    writeSource("broken");
    e.load();
    settle();
    EXPECT_EQ(e.status(), "ошибка шейдера");
    EXPECT_FALSE(e.isPending(5)) << "the dropped result must not leave the style pending";
    EXPECT_EQ(e.pipeline(5), nullptr);
    EXPECT_TRUE(e.isPending(5)) << "compiled again with the library that stayed";
    settle();
    EXPECT_NE(e.pipeline(5), nullptr);
}

TEST_F(BarEngineTest, OnlyTheNewestOfOverlappingBuildsIsInstalled) {
    writeSource(shaderSource());
    BarEngine& e = makeEngine();
    e.load();  // supersedes the first build before it finished
    settle();
    EXPECT_EQ(logCount("engine: library source in "), 1);
    EXPECT_EQ(updated, 1);
}

TEST_F(BarEngineTest, HotReloadFollowsTheDevelopersSourceOnly) {
    writeSource(shaderSource());
    BarEngine& e = makeEngine();
    settle();
    ASSERT_TRUE(e.devMode());
    e.startHotReload();
    EXPECT_TRUE(e.hotReloadRunning());
    advance(1);
    EXPECT_EQ(logCount("engine: library source in "), 1) << "unchanged file: no rebuild";
    writeSource(shaderSource() + "\n");
    advance(1);
    settle();
    EXPECT_EQ(logCount("engine: library source in "), 2);

    // The bundle's own source is never watched.
    base::Bundle::main().resourcePath = dir->path();
    BarEngine bundled({systemDevice(), source});
    EXPECT_FALSE(bundled.devMode());
    bundled.startHotReload();
    EXPECT_FALSE(bundled.hotReloadRunning());
    settle();
}

}  // namespace
}  // namespace tessaline::testing
