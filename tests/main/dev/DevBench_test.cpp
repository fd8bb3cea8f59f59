// The benchmark and the GPU cost table: how variants read, that a variant without a theme is
// skipped, that the settings come back once at the end, and the cost table's heading.
#include <gtest/gtest.h>

#include "main/dev/DevBench.h"
#include "main/model/Presets.h"
#include "platform/base/RunLoop.h"
#include "tests/main/dev/DevFixture.h"

namespace tessaline::testing {
namespace {

// The cost table measures with the build's shaders.
class DevBenchTest : public DevTest {
  protected:
    void SetUp() override {
        DevTest::SetUp();
        useBuildResources();
    }
};
using Options = std::vector<std::pair<std::string, std::string>>;

TEST(DevBenchVariants, AVariantIsAThemeAndItsKeyValueOptions) {
    struct Case {
        const char* text;
        std::optional<std::string> theme;  // none: skipped
        Options options;
    };
    // Options are split at commas and keep their order, while a "+" stays inside its value. A
    // piece without exactly one "=" and a value after it is dropped: "fx=", "glass=frosted=x" and
    // the empty pieces of ",,fps=10,". With nothing before the "@" there is no variant at all,
    // even if its options are well formed.
    const Case cases[] = {
        {"moon", "moon", {}},
        {"moon@glass=frosted,fps=30,fx=glow+rim", "moon",
         {{"glass", "frosted"}, {"fps", "30"}, {"fx", "glow+rim"}}},
        {"aiglow@fx=", "aiglow", {}},
        {"aiglow@glass=frosted=x,gpu=yes", "aiglow", {{"gpu", "yes"}}},
        {"idle@,,fps=10,", "idle", {{"fps", "10"}}},
        {"@fx=glow", std::nullopt, {}},
        {"@", std::nullopt, {}},
        {"", std::nullopt, {}},
    };
    for (const auto& c : cases) {
        const auto got = DevBench::parse(c.text);
        ASSERT_EQ(got.has_value(), c.theme.has_value()) << c.text;
        // A skipped variant has no theme or options to compare, and reading them from an empty
        // optional would be undefined.
        if (!got) continue;
        EXPECT_EQ(got->theme, *c.theme) << c.text;
        EXPECT_EQ(got->options, c.options) << c.text;
    }
}

TEST_F(DevBenchTest, ABenchmarkRunsItsVariantsSkipsOneWithoutAThemeAndRestoresOnce) {
    // These starting values all differ from what the last variant sets, so the checks at the end
    // can tell a real restore from settings that were never touched.
    model().select(Presets::byID("moon"));
    model().setGlass(GlassMode::clear);
    model().setFpsOverride(std::nullopt);
    apply({{"benchmark", base::Array{"idle", "@fx=glow", "aiglow@glass=frosted,fps=30,gpu=on"}},
           {"benchSeconds", 8.7}});
    // The count includes the variant that will be skipped, and the log shows 8.7 s as whole
    // seconds.
    EXPECT_TRUE(logged("bench start: 3 variants × 8s"));
    EXPECT_FALSE(model().enabled()) << "idle switches the bar off";
    // One slot is 2 s plus the 8.7 s asked for; the extra 0.1 s steps past its end. The skipped
    // variant takes no slot of its own, so aiglow is already running after this single advance.
    advance(2.0 + 8.7 + 0.1);
    EXPECT_TRUE(logged("bench skip: @fx=glow"));
    EXPECT_TRUE(model().enabled());
    EXPECT_EQ(model().presetID(), "aiglow");
    EXPECT_EQ(model().glass(), GlassMode::frosted);
    EXPECT_EQ(model().fpsOverride(), 30);
    EXPECT_TRUE(model().gpuComposite());
    advance(2.0 + 8.7 + 0.1);
    EXPECT_EQ(countLogged("bench done, settings restored"), 1);
    EXPECT_EQ(model().presetID(), "moon");
    EXPECT_EQ(model().glass(), GlassMode::clear);
    EXPECT_FALSE(model().fpsOverride().has_value());
    EXPECT_FALSE(model().gpuComposite());
    EXPECT_TRUE(model().enabled());
    // Each comparison adds 0 or 1, so the sum is the number of result lines: one for idle, one for
    // aiglow, none for the skipped variant.
    int lines = 0;
    for (const std::string& line : logLines()) lines += line.starts_with("bench idle cpu=") ||
                                                       line.starts_with("bench aiglow@glass=");
    EXPECT_EQ(lines, 2);
    // The saved settings are cleared once they are put back; a later benchmark then saves afresh.
    EXPECT_FALSE(control().restore.has_value());
}

// When the second benchmark starts, the model already shows aiglow from the first. Saving the
// settings again at that point would bring back aiglow at the end instead of moon.
TEST_F(DevBenchTest, ASecondStartKeepsTheSettingsFromBeforeTheFirst) {
    model().select(Presets::byID("moon"));
    apply({{"benchmark", base::Array{"aiglow"}}, {"benchSeconds", 1}});
    apply({{"benchmark", base::Array{"pxcity"}}, {"benchSeconds", 1}});
    ASSERT_TRUE(control().restore.has_value());
    EXPECT_EQ(control().restore->preset, "moon");
    advance(10);
    EXPECT_EQ(model().presetID(), "moon");
}

TEST_F(DevBenchTest, BenchSecondsThatAreNotFiniteOrTooLongStartNothing) {
    apply({{"benchmark", base::Array{"aiglow"}}, {"benchSeconds", 1e12}});
    EXPECT_TRUE(logged("control: benchSeconds refused: 1e+12 s is over 3600 s"));
    // The refusal comes before any settings are saved, so there is nothing to restore.
    EXPECT_FALSE(control().restore.has_value());
    EXPECT_EQ(countLogged("bench start: 1 variants × 1000000000000s"), 0);
}

TEST_F(DevBenchTest, ThePanelExerciseShowsNineThemesAndPutsTheThemeBack) {
    model().select(Presets::byID("pxcity"));
    int opened = 0;
    int closed = 0;
    control().openPanel = [&opened] { ++opened; };
    control().closePanel = [&closed] { ++closed; };
    apply({{"panelExercise", true}});
    EXPECT_EQ(opened, 1);
    // The first theme shows at 2.0 s and the next eight follow 0.8 s apart: 2.0 + 8 × 0.8 = 8.4 s
    // for the ninth.
    advance(2.0);
    EXPECT_EQ(model().presetID(), "moon");
    advance(0.8 * 8);
    EXPECT_EQ(model().presetID(), "aiglow") << "the ninth at 8.4 s";
    // This reaches 10.6 s, just short of the end: the ninth theme must still show and the panel
    // must still be open.
    advance(2.2);
    EXPECT_EQ(model().presetID(), "aiglow");
    EXPECT_EQ(closed, 0);
    advance(0.1);
    EXPECT_EQ(model().presetID(), "pxcity") << "put back at 10.7 s";
    EXPECT_EQ(closed, 1);
}

TEST_F(DevBenchTest, TheCostTableWithoutAScreenMeasuresAtTheMenuBarsDefaultSize) {
    apply({{"gpuCost", true}});
    std::string entry;
    // The engine builds its pipelines on the main run loop while the table retries 1 s apart.
    for (int i = 0; i < 25 && entry.empty(); ++i) {
        base::RunLoop::main().drain();
        advance(1.0);
        for (const std::string& line : logLines())
            if (line.starts_with("gpu cost per theme (")) entry = line;
    }
    ASSERT_FALSE(entry.empty());
    EXPECT_TRUE(entry.starts_with("gpu cost per theme (1440x24pt, ")) << entry.substr(0, 80);
    // The log writes the entry's line feeds as "\n": one line per theme, two spaces in.
    EXPECT_NE(entry.find("\\n  " + Presets::all().front().id + " "), std::string::npos)
        << entry.substr(0, 300);
    std::size_t themes = 0;
    // Searching on from one past the last match keeps the loop from finding the same line feed
    // forever. The heading has no line feed before it, so only theme lines count.
    for (auto at = entry.find("\\n  "); at != std::string::npos; at = entry.find("\\n  ", at + 1))
        ++themes;
    EXPECT_EQ(themes, Presets::all().size()) << "every built-in theme is measured";
}

TEST_F(DevBenchTest, ACostSizeOverTheLargestSideIsRefused) {
    // The limit applies to points times scale: the width gives 2e9 pixels, while the height of 48
    // alone would pass. One side over the limit is enough to stop the whole table.
    apply({{"gpuCost", true}, {"gpuCostSize", base::Array{1e9, 24}}, {"gpuCostScale", 2}});
    EXPECT_TRUE(logged("control: gpuCostSize refused: 1e+09 x 2 is over 16384 pixels"));
    for (const std::string& line : logLines()) EXPECT_FALSE(line.starts_with("gpu cost per theme"));
}

}  // namespace
}  // namespace tessaline::testing
