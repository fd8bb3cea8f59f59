// The scene render while a style is not ready to draw: it tries again 0.7 s later up to attempt
// 20 and then gives up with its line; a given-up sheet writes nothing, given-up strips keep
// those already written and write neither the rest nor their summary. The stills come from a
// stand-in of the engine that holds chosen styles back, on the manual clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "main/dev/SceneRender.h"
#include "platform/base/Value.h"
#include "platform/gfx/BitmapContext.h"
#include "tests/main/dev/DevFixture.h"

namespace tessaline::testing {
namespace {

namespace fs = std::filesystem;

class SceneRenderGiveUpTest : public DevTest {
  protected:
    // Plain grey stills for every style but those held back; every request is counted.
    void holdBack(std::set<std::string> styles) {
        held_ = std::move(styles);
        control().sceneStill = [this](const RenderJob&, const SceneSpec& spec, double,
                                      double) -> gfx::ImageRef {
            const std::string style(spec.style.rawValue());
            ++asked_[style];
            if (held_.contains(style)) return nullptr;
            auto pixels = gfx::BitmapContext::makePixels(8, 4);
            pixels->setFillColor(gfx::Color::rgba(0.5, 0.5, 0.5));
            pixels->fillRect(pixels->bounds());
            return pixels->makeImage();
        };
    }
    void release() { held_.clear(); }
    // Applies the control object (attempt 0) and sets the clock 0.05 s on, so that every later
    // step of 0.7 s lands just past the moment of the next retry.
    void startRender(const base::Dict& job) {
        apply(job);
        advance(0.05);
    }
    void retries(int n) {
        for (int i = 0; i < n; ++i) advance(SceneRender::kRetrySeconds);
    }
    int asked(RenderStyle style) const {
        const auto found = asked_.find(std::string(style.rawValue()));
        return found == asked_.end() ? 0 : found->second;
    }
    int askedInAll() const {
        int n = 0;
        for (const auto& [style, count] : asked_) n += count;
        return n;
    }
    std::vector<std::string> renderLines() const {
        std::vector<std::string> out;
        for (const std::string& line : logLines())
            if (line.starts_with("render ")) out.push_back(line);
        return out;
    }
    // Three themes of three styles: aiGlow, moon ("Луна") and pxCity.
    static base::Dict threeScenes() {
        return {{"renderScenes", base::Array{"aiglow", "moon", "pxcity"}},
                {"renderWidth", 40},
                {"renderHeight", 10}};
    }

  private:
    std::set<std::string> held_;
    std::map<std::string, int> asked_;
};

TEST_F(SceneRenderGiveUpTest, ASheetTriesTwentyOneTimesThenSaysHowManyWereReadyAndWritesNothing) {
    holdBack({"moon"});
    startRender(threeScenes());
    EXPECT_EQ(askedInAll(), 3) << "attempt 0 asks every scene once";
    advance(0.6);
    EXPECT_EQ(askedInAll(), 3) << "no retry before 0.7 s";
    advance(0.1);
    EXPECT_EQ(askedInAll(), 6) << "attempt 1, 0.7 s later";
    retries(18);
    EXPECT_EQ(askedInAll(), 3 * 20) << "attempts 0 to 19";
    EXPECT_TRUE(renderLines().empty()) << "no line while attempts remain";
    retries(1);
    EXPECT_EQ(askedInAll(), 3 * 21) << "attempt 20 is the last";
    EXPECT_EQ(renderLines(), std::vector<std::string>{"render scenes: only 2 of 3 ready"});
    EXPECT_FALSE(fs::exists(devDir() / "scenes.png")) << "no sheet with a scene missing";
    advance(10);
    EXPECT_EQ(askedInAll(), 3 * 21) << "given up: no further attempt";
    EXPECT_EQ(renderLines().size(), 1u);
}

TEST_F(SceneRenderGiveUpTest, ASheetWhoseStyleBecomesReadyInTimeIsWrittenWhole) {
    holdBack({"moon"});
    startRender(threeScenes());
    retries(4);
    release();
    retries(1);
    EXPECT_EQ(asked(RenderStyle::moon), 6) << "attempts 0 to 5";
    EXPECT_EQ(renderLines(), std::vector<std::string>{"render scenes: 3 themes -> scenes.png"});
    EXPECT_TRUE(fs::exists(devDir() / "scenes.png"));
    advance(10);
    EXPECT_EQ(asked(RenderStyle::moon), 6) << "done: no further attempt";
}

TEST_F(SceneRenderGiveUpTest, StripsStopAtTheSceneNotReadyAndKeepOnlyThoseBeforeIt) {
    holdBack({"moon"});
    base::Dict job = threeScenes();
    job.set("renderSeq", 2);
    job.set("renderFile", "seq/run.png");
    startRender(job);
    retries(SceneRender::kLastAttempt - 1);
    EXPECT_TRUE(renderLines().empty()) << "no line while attempts remain";
    retries(1);
    EXPECT_EQ(renderLines(), std::vector<std::string>{"render seq: Луна not ready"});
    EXPECT_EQ(asked(RenderStyle::aiGlow), 2 * 21) << "each attempt renders the first strip again";
    EXPECT_EQ(asked(RenderStyle::moon), 21) << "its first frame, once per attempt";
    EXPECT_EQ(asked(RenderStyle::pxCity), 0) << "the scenes after it are never asked";
    EXPECT_TRUE(fs::exists(devDir() / "seq/run_0.png"));
    EXPECT_FALSE(fs::exists(devDir() / "seq/run_1.png"));
    EXPECT_FALSE(fs::exists(devDir() / "seq/run_2.png"));
    advance(10);
    EXPECT_EQ(asked(RenderStyle::moon), 21) << "given up: no further attempt";
}

}  // namespace
}  // namespace tessaline::testing
