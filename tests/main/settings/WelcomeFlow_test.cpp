// The welcome flow as the user goes through it: a fresh installation out of season completed
// without touching anything, each step drawn (shots/settings/welcome-step-N-*.png), the skip and
// back buttons, the look rows that change the bar and mark the chosen look, the pet cards, the
// setup switches' starting positions, and the look rows' gradients while there is no still.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

#include "main/infra/Log.h"
#include "main/kit/UI2PanelBackground.h"
#include "main/kit/UI2Root.h"
#include "main/model/Presets.h"
#include "main/render/BarEngine.h"
#include "platform/gpu/Device.h"
#include "main/model/Welcome.h"
#include "main/settings/WelcomeFlow.h"
#include "main/settings/WideThumbs.h"
#include "platform/views/Primitives.h"
#include "main/stage/PetKindInfo.h"
#include "main/themes/Welcome.h"
#include "tests/main/settings/SettingsViewFixture.h"

namespace tessaline::testing {
namespace {

// The panel's part: the step in view state, and what finishing does.
struct WelcomeHost {
    // Not owned. body dereferences it, so it must be set before the host is mounted.
    BarModel* model = nullptr;
    std::function<void()> finished;
    struct State {
        // Counted from 0, while the flow shows it counted from 1: step 0 reads as step 1 of 3. The
        // flow moves it through the binding made in body.
        int step = 0;
    };
    views::View body(views::Ctx<WelcomeHost>& ctx) const {
        return ui2Root(views::ZStack({views::View(UI2PanelBackground{.solid = true}),
                                      views::View(WelcomeFlow{.model = model,
                                                              .step = ctx.binding(&State::step),
                                                              .finish = finished})}),
                       *model);
    }
};

class WelcomeFlowTest : public SettingsViewTest {
  protected:
    void SetUp() override {
        SettingsViewTest::SetUp();
        // Welcome keeps its state outside the fixture, so it is reset both before and after each
        // test; otherwise one test could decide whether the next sees a fresh installation.
        Welcome::resetForTesting();
        // No usable engine: the rows show their gradients.
        WideThumbs::setSharedForTesting(std::make_unique<WideThumbs>(
            UI2Stills{.canRender = [] { return false; }, .render = {}}));
    }
    void TearDown() override {
        // Drops whatever cache the test installed, the gradient-only one from SetUp or one of its
        // own, before the base fixture goes down.
        WideThumbs::setSharedForTesting(nullptr);
        SettingsViewTest::TearDown();
        Welcome::resetForTesting();
    }
    // Every mount starts a flow at its first step with the fixture's model, and finishing it adds
    // one to finished_, so a test can tell completing from merely moving between steps.
    views::Host& mountFlow(bool dark = true) {
        return mount(views::View(WelcomeHost{.model = &model(), .finished = [this] { ++finished_; }}),
                     364, 640, dark);
    }
    std::vector<std::string> welcomeLines() const {
        std::vector<std::string> out;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test: a line that has the words further in is not counted.
        for (const auto& line : testing_support::logMessages(*Log::url()))
            if (line.rfind("welcome done: ", 0) == 0) out.push_back(line);
        return out;
    }
    // The host as tall as the flow's step.
    void fit() {
        // The step just clicked to has to be laid out before it is measured. The width stays 364
        // and the height is left open, so the flow reports the height it needs; the second settle
        // lays it out at that size.
        settle();
        host_->setSize({364, host_->sizeThatFits(views::Proposal{364, std::nullopt}).height});
        settle();
    }
    int finished_ = 0;
};

TEST_F(WelcomeFlowTest, AFreshInstallOutOfSeasonCompletedUntouchedKeepsTheCatAndTheGlow) {
    ASSERT_FALSE(Welcome::inSeason(base::wallTime())) << "the manual clock stands in June";
    // Called for its effect: freshness is asserted on the next line, so the model has to exist by
    // then.
    model();  // the bootstrap sees a new installation
    ASSERT_TRUE(Welcome::fresh());
    // The second pass mounts the flow anew in the light appearance and so begins at step 1 again,
    // though the dark one was left at step 3.
    for (const bool dark : {true, false}) {
        mountFlow(dark);
        for (int step = 1; step <= 3; ++step) {
            EXPECT_NE(find(L("Шаг %lld из %lld", step, 3)), nullptr) << shownTexts();
            fit();
            const auto image =
                shoot("welcome-step-" + std::to_string(step) + (dark ? "-dark.png" : "-light.png"));
            ASSERT_NE(image, nullptr);
            // The last step is not clicked past, so the light flow is still on step 3 when the
            // loop ends, and the checks below go on from there.
            if (step < 3) {
                ASSERT_TRUE(click("Дальше")) << shownTexts();
            }
        }
    }
    // Back to the pet, then on again.
    ASSERT_TRUE(click("Назад"));
    EXPECT_NE(find(L("Шаг %lld из %lld", 2, 3)), nullptr);
    ASSERT_TRUE(click("Дальше"));
    // The setup step starts with the login switch on and New Year off, out of season.
    const std::string setup = shownTexts();
    EXPECT_NE(setup.find("Открывать при входе в систему"), std::string::npos) << setup;
    EXPECT_NE(setup.find("Новогодний режим"), std::string::npos);
    EXPECT_FALSE(model().festive());
    ASSERT_TRUE(click("Начать"));
    EXPECT_EQ(finished_, 1);
    // Comparing the whole vector also demands that there is just one line: the dark flow was
    // walked to its last step but never finished, and it must not have written any.
    EXPECT_EQ(welcomeLines(), std::vector<std::string>{
                                  "welcome done: pet=cat mode=theme preset=aiglow login=true "
                                  "festive=false"});
    EXPECT_TRUE(model().launchAtLogin()) << "the untouched login switch registers the application";
    EXPECT_FALSE(model().festive());
}

TEST_F(WelcomeFlowTest, SkipGoesToTheSetupWithoutCompletingAndBackReturnsStepByStep) {
    mountFlow();
    EXPECT_EQ(find("Назад"), nullptr) << "no way back from the first step";
    ASSERT_TRUE(click("Пропустить"));
    EXPECT_NE(find(L("Шаг %lld из %lld", 3, 3)), nullptr);
    // Skipping only moves the step. Neither the finish callback nor the log line may come before
    // the start button is pressed.
    EXPECT_EQ(finished_, 0);
    EXPECT_TRUE(welcomeLines().empty());
    EXPECT_NE(find("Начать"), nullptr);
    EXPECT_EQ(find("Пропустить"), nullptr);
    // Back goes to step 2, which the skip had jumped over, and not to step 1 where the skip was
    // pressed.
    ASSERT_TRUE(click("Назад"));
    EXPECT_NE(find(L("Шаг %lld из %lld", 2, 3)), nullptr);
    ASSERT_TRUE(click("Назад"));
    EXPECT_NE(find("Пропустить"), nullptr);
}

TEST_F(WelcomeFlowTest, ALookRowChangesTheBarAtOnceAndMarksItself) {
    mountFlow();
    // A row is found by its whole label, the title and the subtitle joined by a comma, so both
    // parts have to match the flow's own texts.
    const std::string valley = tr("Долина") + ", " + tr("Солнце и луна — как сейчас за окном");
    const std::string city = tr("Пиксельный город") + ", " + tr("Окна загораются по одному");
    ASSERT_NE(find(valley), nullptr) << shownTexts();
    EXPECT_FALSE(find(valley)->has(views::kAxSelected));
    ASSERT_TRUE(click(valley));
    // The two rows set different parts of the model: the valley switches to the time-of-day mode
    // and picks a variant, while the city switches to the theme mode and picks a preset.
    EXPECT_EQ(model().mode(), Mode::timeOfDay);
    EXPECT_EQ(model().todVariant(), TodVariant::valley);
    EXPECT_TRUE(find(valley)->has(views::kAxSelected));
    ASSERT_TRUE(click(city));
    EXPECT_EQ(model().mode(), Mode::theme);
    EXPECT_EQ(model().presetID(), "pxcity");
    EXPECT_TRUE(find(city)->has(views::kAxSelected));
    EXPECT_FALSE(find(valley)->has(views::kAxSelected));
    // One sound for each click, and none from mounting the flow.
    EXPECT_EQ(sounds(), (std::vector<std::string>{"ui_select", "ui_select"}));
}

TEST_F(WelcomeFlowTest, WithoutAStillALookRowShowsTheGradientOfItsColours) {
    mountFlow();
    const auto row = host_->frameOf("welcome.look.aiglow");
    ASSERT_TRUE(row.has_value());
    const auto image = shoot("welcome-look-rows.png");
    ASSERT_NE(image, nullptr);
    // The thumbnail is 118 pt wide from 7 pt into the row; its first and last tenth show the
    // palette's first and last colours.
    const std::vector<RGB> palette = WelcomeFlow::spec("aiglow").palette;
    const double y = row->midY();
    // The samples lie a little inside the edges, where the gradient has already moved off its end
    // colours, so each channel may differ by up to 0.12.
    auto near = [](const gfx::Color& shown, const RGB& want) {
        return std::fabs(shown.r - want.r) < 0.12 && std::fabs(shown.g - want.g) < 0.12 &&
               std::fabs(shown.b - want.b) < 0.12;
    };
    // Points are doubled to get the shot's pixels. The first sample is 2 pt inside the thumbnail
    // (9 - 7) and the last 2 pt before its right edge (7 + 116 = 123 of 125). With a row starting
    // at 20, they fall at pixels 58 and 286.
    const gfx::Color first = image->color(static_cast<int>((row->minX() + 9) * 2), static_cast<int>(y * 2));
    const gfx::Color last = image->color(static_cast<int>((row->minX() + 7 + 116) * 2), static_cast<int>(y * 2));
    EXPECT_TRUE(near(first, palette.front())) << first.r << " " << first.g << " " << first.b;
    EXPECT_TRUE(near(last, palette.back())) << last.r << " " << last.g << " " << last.b;
    // Nothing was cached, so the colours above cannot have come from a still.
    EXPECT_EQ(WideThumbs::shared().count(), 0u);
}

TEST_F(WelcomeFlowTest, APetCardPutsThatPetOnTheBar) {
    // Set before mounting, so that the cat's card is the marked one and choosing no pet is a real
    // change.
    model().setPet(PetKind::cat);
    mountFlow();
    // The pet cards are on the second step.
    ASSERT_TRUE(click("Дальше"));
    ASSERT_NE(find(tr("Без питомца")), nullptr) << shownTexts();
    EXPECT_TRUE(find(PetKindInfo::title(PetKind::cat))->has(views::kAxSelected));
    ASSERT_TRUE(click(tr("Без питомца")));
    EXPECT_EQ(model().pet(), PetKind::off);
    EXPECT_TRUE(find(tr("Без питомца"))->has(views::kAxSelected));
}

// With the engine on this machine's device, each look's still is rendered once (the styles
// that still compile are asked again every 0.6 s) and the rows show the stills
// (shots/settings/welcome-stills.png).
TEST_F(WelcomeFlowTest, WithTheEngineEachLookGetsOneStillAndTheRowsShowIt) {
    BarEngine engine({.device = gpu::Device::systemDefault(),
                      .sourceURL = testing_support::sourceDir() / "Resources" / "Quorvel.glsl"});
    if (!engine.canUseMetal()) GTEST_SKIP() << "no device to draw with";
    std::map<std::string, int> accepted;  // renders the engine took, by style
    const UI2Stills direct = UI2Stills::of(engine);
    WideThumbs::setSharedForTesting(std::make_unique<WideThumbs>(UI2Stills{
        .canRender = direct.canRender,
        .render = [&](const UI2StillJob& job, std::function<void(gfx::ImageRef)> done) {
            // Only accepted requests are counted. A refused one is asked again later, and counting
            // it would make a look whose style is still compiling seem rendered several times.
            const bool took = direct.render(job, std::move(done));
            if (took) ++accepted[std::string(job.spec.style.rawValue())];
            return took;
        }}));
    mountFlow();
    // At most 100 rounds of 0.6 s, one retry interval each, so 60 s on the test's clock; the loop
    // ends early once all four stills are in.
    for (int i = 0; i < 100 && WideThumbs::shared().count() < 4; ++i) {
        advance(0.6);
        settle();
    }
    ASSERT_EQ(WideThumbs::shared().count(), 4u) << "every look's still arrived";
    EXPECT_EQ(accepted.size(), 4u);
    for (const auto& [style, n] : accepted) EXPECT_EQ(n, 1) << style;
    // Another 1.8 s, three retry intervals, give the rows the chance to ask again; the counts must
    // stay at one.
    for (int i = 0; i < 3; ++i) {
        advance(0.6);
        settle();
    }
    for (const auto& [style, n] : accepted) EXPECT_EQ(n, 1) << style << ": kept, not rendered again";
    fit();
    const auto image = shoot("welcome-stills.png");
    ASSERT_NE(image, nullptr);
    // The still, not the gradient: the glow's still is dark in its middle, where the gradient
    // of its colours is bright.
    const auto row = host_->frameOf("welcome.look.aiglow");
    ASSERT_TRUE(row.has_value());
    // 59 is half the thumbnail's 118 pt, added to its 7 pt inset, so the sample is its centre.
    const gfx::Color middle = image->color(static_cast<int>((row->minX() + 7 + 59) * 2),
                                           static_cast<int>(row->midY() * 2));
    // The sum of three channels can reach 3, so 1.2 means an average below 0.4.
    EXPECT_LT(middle.r + middle.g + middle.b, 1.2) << middle.r << " " << middle.g << " " << middle.b;
}

struct PrepareCase {
    const char* sentence;
    bool fresh;
    bool inSeason;
    bool modelFestive;
    bool festive;
};

TEST(WelcomeFlowPreparation, TheLoginSwitchStartsOnAndNewYearFollowsTheSeasonOnlyWhenFresh) {
    // The model's value is opposite to the expected one in both fresh cases, and the season's is
    // opposite in the first repeated case, so reading the wrong source fails the test.
    const std::vector<PrepareCase> cases{
        {"a new installation out of season starts with New Year off", true, false, true, false},
        {"a new installation in season starts with New Year on", true, true, false, true},
        {"a welcome asked for again starts at the model's New Year", false, true, false, false},
        {"... also when the model has it on", false, false, true, true},
    };
    for (const auto& c : cases) {
        BarModel model;
        model.setFestive(c.modelFestive);
        const WelcomeFlow::State s = WelcomeFlow::prepared(model, c.fresh, c.inSeason);
        EXPECT_TRUE(s.login) << c.sentence;
        EXPECT_EQ(s.festive, c.festive) << c.sentence;
        EXPECT_TRUE(s.prepared) << c.sentence;
    }
}

TEST_F(WelcomeFlowTest, CompletingWithTheModelsOwnValuesChangesNothingButStillWritesTheLine) {
    model().setLaunchAtLogin(true);
    model().setFestive(true);
    model().setPet(PetKind::fox);
    // Called directly, without a mounted flow. The arguments equal what the model already holds,
    // so the line must come from completing as such and not from a change.
    WelcomeFlow::complete(model(), true, true);
    EXPECT_TRUE(model().festive());
    EXPECT_EQ(welcomeLines(), std::vector<std::string>{
                                  "welcome done: pet=fox mode=theme preset=aiglow login=true "
                                  "festive=true"});
}

}  // namespace
}  // namespace tessaline::testing
