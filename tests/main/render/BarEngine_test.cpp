// The bar engine: device and status, library builds and their failures, one compilation per
// style, the minute before a failed style is tried again, stale results, hot reload.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <optional>

#include "main/model/RenderStyle.h"
#include "main/render/BarEngine.h"
#include "platform/base/Bundle.h"
#include "tests/main/render/EngineFixture.h"

namespace tessaline::testing {
namespace {

// Style 7 cannot be compiled with this source; every other style can.
std::string sourceWithBrokenStyleSeven() {
    // The block goes on at the end behind its own line break, so the directives start a line
    // whatever the source ends with. The error sits under a test of STYLE, so the library as a
    // whole still builds and the fault shows when style 7 itself is compiled.
    return EngineTest::shaderSource() + "\n#if STYLE == 7\n#error seven is broken\n#endif\n";
}

using BarEngineTest = EngineTest;

TEST_F(BarEngineTest, FindsTheDeviceAndBuildsTheLibrary) {
    writeSource(shaderSource());
    BarEngine& e = makeEngine();
    // These two checks come before settle() on purpose: they see the engine with its first build
    // still under way. After settle() the build has ended and its news has been counted.
    EXPECT_EQ(e.status(), "загружается");
    EXPECT_TRUE(e.canUseMetal()) << "usable while the first library builds";
    settle();
    EXPECT_TRUE(e.hasLibrary());
    EXPECT_EQ(e.status(), "ok");
    EXPECT_FALSE(e.failed());
    EXPECT_EQ(updated, 1);
    // "engine: library source in <n> ms on llvmpipe (…) (lowPower=yes)"
    const std::string head = "engine: library source in ";
    // The build time differs from run to run, so each line is taken apart: fixed head, digits,
    // fixed text, fixed tail. Counting the matches also catches a library that was built twice.
    int matches = 0;
    for (const auto& l : logLines()) {
        if (!l.starts_with(head) || !l.ends_with(" (lowPower=yes)")) continue;
        std::size_t i = head.size();
        while (i < l.size() && std::isdigit(static_cast<unsigned char>(l[i]))) ++i;
        // If i has not moved past the head, the line holds no number where the milliseconds
        // belong.
        EXPECT_GT(i, head.size()) << l;
        // 16 is the length of the compared text with both its outer spaces, so the number must be
        // followed directly by the unit and the device name.
        EXPECT_EQ(l.compare(i, 16, " ms on llvmpipe "), 0) << l;
        ++matches;
    }
    EXPECT_EQ(matches, 1);
}

TEST_F(BarEngineTest, WithoutADeviceNothingIsDrawnAndNothingPosted) {
    writeSource(shaderSource());
    // The false argument leaves the engine without a device. settle() still runs, so any news
    // posted late would be counted below.
    BarEngine& e = makeEngine(false);
    settle();
    EXPECT_FALSE(e.canUseMetal());
    EXPECT_TRUE(e.failed());
    EXPECT_EQ(e.status(), "нет видеокарты Metal");
    EXPECT_EQ(e.pipeline(0), nullptr);
    EXPECT_EQ(logCount("engine: no Metal device"), 1);
    // Both counters start at zero and only grow, so a zero sum means that neither kind of news was
    // posted.
    EXPECT_EQ(updated + failed, 0);
    EXPECT_EQ(e.renderStill({{}, RenderStyle::liquid, 1, {}, {}, false, 0, true, {}, {}}, {120, 24},
                            2, 1, 60),
              nullptr);
}

TEST_F(BarEngineTest, TwoLookupsBeforeTheCompilationEndsQueueOne) {
    writeSource(shaderSource());
    BarEngine& e = makeEngine();
    settle();
    // A lookup never waits: it answers null and queues the compilation. The second one finds the
    // style pending and adds nothing, which the pending count and the single log line after
    // settle() confirm.
    EXPECT_EQ(e.pipeline(6), nullptr);
    EXPECT_EQ(e.pipeline(6), nullptr);
    EXPECT_TRUE(e.isPending(6));
    EXPECT_EQ(e.pendingCount(), 1u);
    settle();
    EXPECT_FALSE(e.isPending(6));
    EXPECT_NE(e.pipeline(6), nullptr);
    EXPECT_EQ(logCount("engine: style 6 ready in "), 1);
    EXPECT_EQ(updated, 2);  // the library, then the style
}

// A bar asking for its style while the first library still builds (the launch) has it built
// with the library, on the render queue, without asking again: the style is ready by the time
// the library is announced.
TEST_F(BarEngineTest, AStyleAskedForWhileTheLibraryBuildsIsCompiledOnceItIsReady) {
    writeSource(shaderSource());
    BarEngine& e = makeEngine();
    // Without this the test could pass by the ordinary route, where the library is there before
    // the style is asked for.
    ASSERT_FALSE(e.hasLibrary());
    EXPECT_EQ(e.pipeline(6), nullptr);
    EXPECT_EQ(e.pipeline(6), nullptr);
    EXPECT_EQ(e.pendingCount(), 0u) << "nothing to compile from yet";
    // Holds the log count as it stood at the first news only. A style compiled after the library
    // was announced would give 0 here, while a count taken at the end would be 1 either way.
    std::optional<int> readyAtFirstNews;
    const auto token = base::NotificationCenter::shared().addObserver(
        barEngineUpdated, [&](const base::Notification&) {
            if (!readyAtFirstNews) readyAtFirstNews = logCount("engine: style 6 ready in ");
        });
    settle();
    EXPECT_EQ(readyAtFirstNews, 1) << "built with the library, not a turn later";
    ASSERT_TRUE(e.hasLibrary());
    EXPECT_EQ(logCount("engine: style 6 ready in "), 1) << "compiled once, unasked";
    EXPECT_EQ(e.pendingCount(), 0u);
    EXPECT_NE(e.pipeline(6), nullptr);
    EXPECT_EQ(updated, 2);  // the library, then the style
}

// The starfield draws its shooting star in an items pass: its pipeline is given once the
// items' pipeline, compiled right after it, is ready too.
TEST_F(BarEngineTest, AStyleWithAnItemsPassIsGivenOnceItsItemsAreReady) {
    writeSource(shaderSource());
    BarEngine& e = makeEngine();
    settle();
    const int starfield = RenderStyle(RenderStyle::starfield).index();
    // The items' pipeline is logged under the style's number and the layer's number joined by a
    // plus sign.
    const std::string items = std::to_string(starfield) + "+" + std::to_string(BarLayer::items);
    // This single lookup has to start both compilations, as the style is not asked for again until
    // both log lines are checked.
    EXPECT_EQ(e.pipeline(starfield), nullptr);
    settle();
    EXPECT_EQ(logCount("engine: style " + std::to_string(starfield) + " ready in "), 1);
    EXPECT_EQ(logCount("engine: style " + items + " ready in "), 1);
    EXPECT_NE(e.pipeline(starfield), nullptr);
    EXPECT_EQ(updated, 3);  // the library, the style, its items
}

TEST_F(BarEngineTest, AFailedStyleWaitsAMinuteBeforeTheNextAttempt) {
    writeSource(sourceWithBrokenStyleSeven());
    BarEngine& e = makeEngine();
    settle();
    // The broken branch must not stop the library build, or the test would see a failed engine
    // instead of a failed style.
    ASSERT_TRUE(e.hasLibrary());
    EXPECT_EQ(e.pipeline(7), nullptr);
    settle();
    EXPECT_EQ(logCount("engine: style 7 error: "), 1);
    EXPECT_FALSE(e.isPending(7));
    EXPECT_EQ(e.pipeline(8), nullptr);  // other styles compile as usual
    settle();
    EXPECT_NE(e.pipeline(8), nullptr);

    // Together the two steps make 60 s. At 59.9 s a lookup returns null and queues nothing; at 60
    // s the wait counts as over, so the limit itself is included.
    advance(59.9);
    EXPECT_EQ(e.pipeline(7), nullptr);
    EXPECT_FALSE(e.isPending(7)) << "no new attempt within the minute";
    advance(0.1);
    EXPECT_EQ(e.pipeline(7), nullptr);
    EXPECT_TRUE(e.isPending(7)) << "tried again at 60 s";
    settle();
    // The source has not changed, so the second attempt fails like the first and adds its own log
    // line.
    EXPECT_EQ(logCount("engine: style 7 error: "), 2);
}

TEST_F(BarEngineTest, ABrokenSourceFailsTheEngineWhenThereWasNeverALibrary) {
    // Both stage sections are present with their functions, so the build fails on the line of
    // plain words and not on a missing stage.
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
    // The engine is set up by hand so that it can point at a path where this test writes no file.
    // It goes into the fixture's own pointer.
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
    // The returned null is ignored: this call is here to queue style 3, and the next settle()
    // completes it.
    e.pipeline(3);
    settle();
    ASSERT_NE(e.pipeline(3), nullptr);
    writeSource("broken");
    e.load();
    settle();
    // status() tells how the latest build went, while failed() tells whether the engine is left
    // without a library. After a broken rebuild the two differ, and no failure news goes out.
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
    // There is no settle() between the lookup and this load(), so the compilation of style 5 is
    // still under way when the rebuild makes its result stale.
    e.load();
    settle();
    EXPECT_EQ(e.status(), "ошибка шейдера");
    // A pending style is not queued again, so a leftover entry would keep style 5 from ever being
    // compiled.
    EXPECT_FALSE(e.isPending(5)) << "the dropped result must not leave the style pending";
    EXPECT_EQ(e.pipeline(5), nullptr);
    EXPECT_TRUE(e.isPending(5)) << "compiled again with the library that stayed";
    settle();
    EXPECT_NE(e.pipeline(5), nullptr);
}

TEST_F(BarEngineTest, OnlyTheNewestOfOverlappingBuildsIsInstalled) {
    writeSource(shaderSource());
    BarEngine& e = makeEngine();
    // Two builds overlap here, but the superseded one leaves no trace: one log line and one piece
    // of news remain.
    e.load();  // supersedes the first build before it finished
    settle();
    EXPECT_EQ(logCount("engine: library source in "), 1);
    EXPECT_EQ(updated, 1);
}

TEST_F(BarEngineTest, HotReloadFollowsTheDevelopersSourceOnly) {
    writeSource(shaderSource());
    BarEngine& e = makeEngine();
    settle();
    // Hot reload depends on this mode; the second half of the test shows it refusing to start
    // without it.
    ASSERT_TRUE(e.devMode());
    e.startHotReload();
    EXPECT_TRUE(e.hotReloadRunning());
    advance(1);
    EXPECT_EQ(logCount("engine: library source in "), 1) << "unchanged file: no rebuild";
    // An extra line break changes the file but not what the shader does, so the rebuild is sure to
    // succeed.
    writeSource(shaderSource() + "\n");
    advance(1);
    settle();
    EXPECT_EQ(logCount("engine: library source in "), 2);

    // The bundle's own source is never watched.
    base::Bundle::main().resourcePath = dir->path();
    // With the resource path moved to the test's folder, the same source file now counts as the
    // bundle's own. The engine created before the move is not used again.
    BarEngine bundled({systemDevice(), source});
    EXPECT_FALSE(bundled.devMode());
    bundled.startHotReload();
    EXPECT_FALSE(bundled.hotReloadRunning());
    // Lets the second engine's first build finish before that engine goes out of scope.
    settle();
}

// ok decides how expected is read: on success the whole text must match, on failure the error
// merely has to contain it.
struct JoinCase {
    const char* what;
    const char* main;
    const char* expected;  // the joined text, or a piece of the error
    bool ok;
};

TEST_F(BarEngineTest, TheLoaderJoinsThePartsBesideTheSource) {
    {
        // Each stream is a temporary that closes at the end of its statement, so the parts are
        // fully written before the loader reads them.
        std::ofstream(*dir / "a.glsl") << "A1\n#pragma include \"b.glsl\"\nA2\n";
        std::ofstream(*dir / "b.glsl") << "B1\n";
    }
    // Each include line is replaced by the part's text, so a.glsl brings in A1, B1 and A2 between
    // M1 and M2. A last line without a line break gains one. A file that includes itself is
    // stopped by the limit on depth.
    const JoinCase cases[] = {
        {"a part and the part's part", "M1\n#pragma include \"a.glsl\"\nM2\n",
         "M1\nA1\nB1\nA2\nM2\n", true},
        {"no parts", "M1\nM2", "M1\nM2\n", true},
        {"a missing part", "M1\n#pragma include \"gone.glsl\"\n", "line 2: gone.glsl", false},
        {"a part outside the folder", "#pragma include \"../x.glsl\"\n", "bad part name", false},
        {"a part that includes itself", "#pragma include \"main.glsl\"\n", "too deep", false},
    };
    for (const JoinCase& c : cases) {
        std::ofstream(*dir / "main.glsl", std::ios::trunc) << c.main;
        std::vector<std::filesystem::path> files;
        const auto joined = BarEngine::joinSource(*dir / "main.glsl", &files);
        EXPECT_EQ(joined.ok(), c.ok) << c.what;
        if (c.ok)
            EXPECT_EQ(*joined, c.expected) << c.what;
        else
            EXPECT_NE(joined.error().find(c.expected), std::string::npos) << joined.error();
    }

    // A developer's edit of a part rebuilds the library; a broken part is a shader error.
    writeSource(shaderSource() + "#pragma include \"b.glsl\"\n");
    // b.glsl still holds the B1 written above, which breaks this first build and gives the later
    // edit something to mend.
    BarEngine& e = makeEngine();
    settle();
    ASSERT_EQ(logCount("engine: library source in "), 0) << "B1 is not GLSL";
    EXPECT_EQ(logCount("engine: shader error: "), 1);
    { std::ofstream(*dir / "b.glsl", std::ios::trunc) << "// a comment\n"; }
    // The time is set an hour ahead so that it clearly differs from the first write, even when
    // both fall within one step of the file system's clock.
    std::filesystem::last_write_time(
        *dir / "b.glsl", std::filesystem::file_time_type::clock::now() + std::chrono::hours(1));
    // Watching begins after the edit, so a change made before the start has to be noticed as well.
    e.startHotReload();
    advance(1);
    settle();
    EXPECT_EQ(logCount("engine: library source in "), 1);
}

}  // namespace
}  // namespace tessaline::testing
