// The developer's pet trial: its length, the build guard, timed steps, overlapping trials, the
// captures' file names, the banner and the simulations, and what the end puts back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "main/dev/PetDevTrial.h"
#include "main/infra/Log.h"
#include "main/model/BarModel.h"
#include "main/sensing/DevSim.h"
#include "main/stage/PetStage.h"
#include "platform/base/Bundle.h"
#include "tests/support/TestSupport.h"

namespace tessaline::testing {
namespace {

// Calls PetDevTrial::run directly, without a control file. Time is manual, so a trial's steps and
// its end come due when a test moves the clock with advance.
class PetDevTrialTest : public testing_support::ManualTimeTest {
  protected:
    void SetUp() override {
        ManualTimeTest::SetUp();
        config_ = std::make_unique<testing_support::TempDir>();
        dev_ = std::make_unique<testing_support::TempDir>();
        // Set before the model is made, so that anything looked up under the user's configuration
        // directory finds an empty temporary one.
        setenv("XDG_CONFIG_HOME", config_->path().c_str(), 1);
        base::Bundle::main().info.set("QVDebugLogDir", dev_->path().string());
        Log::reloadForTesting();
        DevSim::resetForTesting();
        PetDevTrial::resetForTesting();
        PetStage::resetRequestsForTesting();
        model_ = std::make_unique<BarModel>();
    }
    void TearDown() override {
        // The model goes before the static switches and requests are reset, and the temporary
        // directories go after the bundle key and the variable that name them. The log is reloaded
        // at the very end, when it no longer has a directory from this test.
        model_.reset();
        PetDevTrial::resetForTesting();
        PetStage::resetRequestsForTesting();
        DevSim::resetForTesting();
        base::Bundle::main().info.erase("QVDebugLogDir");
        unsetenv("XDG_CONFIG_HOME");
        dev_.reset();
        config_.reset();
        ManualTimeTest::TearDown();
        Log::reloadForTesting();
    }
    std::vector<std::string> lines() const {
        const auto url = Log::url();
        return url ? testing_support::logMessages(*url) : std::vector<std::string>{};
    }
    // Keeps the trial's own lines in log order, so that tests can compare the whole list without
    // other output getting in.
    std::vector<std::string> trialLines() const {
        std::vector<std::string> out;
        for (const auto& line : lines())
            if (line.starts_with("pet trial")) out.push_back(line);
        return out;
    }
    // Builds one entry of "steps": a two-element array of the seconds since the trial's start and
    // the command to run then.
    static base::Value step(double at, base::Dict command) {
        return base::Array{base::Value(at), base::Value(std::move(command))};
    }
    std::unique_ptr<testing_support::TempDir> config_;
    std::unique_ptr<testing_support::TempDir> dev_;
    std::unique_ptr<BarModel> model_;
};

// A given number is held between 2 and 25 s, while a missing length or one given as text falls
// back to 20 s.
TEST_F(PetDevTrialTest, ATrialLastsTwoToTwentyFiveSecondsAndPutsThePetBack) {
    struct Case {
        const char* sentence;
        base::Dict spec;
        double length;
    };
    const Case cases[] = {
        {"60 s runs 25 s", {{"pet", "cat"}, {"seconds", 60}}, 25},
        {"0 s runs 2 s", {{"pet", "cat"}, {"seconds", 0}}, 2},
        {"no length runs 20 s", {{"pet", "cat"}}, 20},
        {"a length of the wrong type runs 20 s", {{"pet", "cat"}, {"seconds", "5"}}, 20},
    };
    for (const auto& c : cases) {
        // Set anew in each round, so that the line and the end both have a pet to go back to that
        // differs from the trial's cat.
        model_->setPet(PetKind::fox);
        // The log grows over the rounds; this count is the index of the first line the coming
        // trial writes.
        const auto before = lines().size();
        PetDevTrial::run(c.spec, *model_);
        EXPECT_EQ(model_->pet(), PetKind::cat) << c.sentence;
        EXPECT_TRUE(DevSim::awake()) << c.sentence;
        EXPECT_EQ(
            lines().at(before),
            "pet trial: cat for " + std::to_string(static_cast<int>(c.length)) + " s (back to fox)")
            << c.sentence;
        // Stops 0.01 s short of the end, then steps 0.01 s past it: for 25 s, at 24.99 and 25.01.
        advance(c.length - 0.01);
        EXPECT_EQ(model_->pet(), PetKind::cat) << c.sentence;
        advance(0.02);
        EXPECT_EQ(model_->pet(), PetKind::fox) << c.sentence;
        EXPECT_FALSE(DevSim::awake()) << c.sentence;
        const std::string done = lines().back();
        // The CPU figure in the middle differs from run to run, so only the text before and after
        // it is compared.
        EXPECT_TRUE(done.starts_with("pet trial: done — back to fox | cat cpu ")) << done;
        EXPECT_TRUE(done.ends_with("% over " + std::to_string(static_cast<int>(c.length)) + " s"))
            << done;
    }
}

TEST_F(PetDevTrialTest, ABuildInProgressRefusesTheTrialAndChangesNothing) {
    model_->setPet(PetKind::fox);
    // The unnamed stream closes at the end of this statement, so the text is in the file before
    // run looks at it.
    std::ofstream(dev_->path() / "build.status") << "BUILDING since 16:40\n";
    PetDevTrial::run({{"pet", "cat"}}, *model_);
    EXPECT_EQ(trialLines(),
              (std::vector<std::string>{
                  "pet trial refused: build in progress (the app restarts after it)"}));
    EXPECT_EQ(model_->pet(), PetKind::fox);
    // Opening the file again truncates it, so OK replaces the BUILDING text instead of following
    // it.
    std::ofstream(dev_->path() / "build.status") << "OK";
    PetDevTrial::run({{"pet", "cat"}}, *model_);
    EXPECT_EQ(model_->pet(), PetKind::cat) << "a finished build lets it run";
}

// One trial names a pet that does not exist and the other names none. Both end before the first
// log line and before the awake switch is set.
TEST_F(PetDevTrialTest, AnUnknownPetDoesNothing) {
    PetDevTrial::run({{"pet", "unicorn"}}, *model_);
    PetDevTrial::run({{"seconds", 5}}, *model_);
    EXPECT_TRUE(trialLines().empty());
    EXPECT_FALSE(DevSim::awake());
}

TEST_F(PetDevTrialTest, AStepLaterThanTheTrialRunsAtItsEnd) {
    // The list mixes good and malformed entries: the step at 40 s is moved to the end at 10 s,
    // while the bare 3 and the one-element array are passed over. In the step at 2 s, the event of
    // the wrong type is dropped but the toy button beside it still works.
    PetDevTrial::run({{"pet", "cat"},
                      {"seconds", 10},
                      {"steps", base::Array{step(40, {{"event", "wave"}}), base::Value(3),
                                            base::Array{base::Value(1)},
                                            step(2, {{"event", 7}, {"toyButton", true}})}}},
                     *model_);
    advance(2.01);
    EXPECT_TRUE(PetStage::toyRequest);
    EXPECT_FALSE(PetStage::devCommand) << "an event of the wrong type is skipped";
    // Now at 9.99 s, just before the end; the next advance reaches 10.01 s and the late step runs.
    advance(7.98);
    EXPECT_FALSE(PetStage::devCommand);
    advance(0.02);
    EXPECT_EQ(PetStage::devCommand, "wave");
}

// On the clock, the first trial starts at 0 with a step due at 5 and its end at 10; the second
// starts at 3 and ends at 13. The checks fall at 6, 11 and 13.01 s, each just after one of those
// moments.
TEST_F(PetDevTrialTest, ASecondTrialCancelsTheFirstsStepsAndItsEndRestoresTheStart) {
    model_->setPet(PetKind::ducks);
    PetDevTrial::run(
        {{"pet", "cat"}, {"seconds", 10}, {"steps", base::Array{step(5, {{"banner", "first"}})}}},
        *model_);
    advance(3);
    PetDevTrial::run({{"pet", "capybara"}, {"seconds", 10}}, *model_);
    // The pet showing at this moment is the first trial's cat, yet the line names ducks: the pet
    // from before the first trial is carried over.
    EXPECT_EQ(trialLines().back(), "pet trial: capybara for 10 s (back to ducks)");
    advance(3);
    EXPECT_NE(model_->bannerText(), "first") << "the first trial's step does nothing";
    advance(5);
    EXPECT_EQ(model_->pet(), PetKind::capybara) << "nor does its end";
    advance(2.01);
    EXPECT_EQ(model_->pet(), PetKind::ducks);
}

TEST_F(PetDevTrialTest, CapturesTakeOnlyAPlainFileNameInsideTheDeveloperDirectory) {
    // The step at 1 s has two refused names, the one at 2 s a complete film, and the one at 3 s a
    // film with an unusable frame count and no interval.
    PetDevTrial::run(
        {{"pet", "cat"},
         {"steps",
          base::Array{step(1, {{"shot", "../outside.png"}, {"film", "a/b"}}),
                      step(2, {{"shot", "still.png"}, {"film", "walk"}, {"n", 5}, {"every", 0.25}}),
                      step(3, {{"film", "plain"}, {"n", 1e12}})}}},
        *model_);
    advance(1.01);
    // A refused name leaves its request slot empty, so there is nothing for the stage to pick up.
    EXPECT_FALSE(PetStage::devShot);
    EXPECT_FALSE(PetStage::devFilm);
    const auto refused = trialLines();
    // Searched for rather than compared by position, as the order of the two refusals is not part
    // of the test.
    EXPECT_NE(std::find(refused.begin(), refused.end(),
                        "pet trial: shot refused: \"../outside.png\" is not a plain file name"),
              refused.end());
    EXPECT_NE(std::find(refused.begin(), refused.end(),
                        "pet trial: film refused: \"a/b\" is not a plain file name"),
              refused.end());
    advance(1);
    EXPECT_EQ(PetStage::devShot, "still.png");
    // Asserted, because the film is dereferenced below.
    ASSERT_TRUE(PetStage::devFilm);
    EXPECT_EQ(PetStage::devFilm->name, "walk");
    EXPECT_EQ(PetStage::devFilm->n, 5);
    EXPECT_EQ(PetStage::devFilm->every, 0.25);
    advance(1);
    // The new film starts from the defaults, 20 frames and 0.4 s, and takes over neither the 5 nor
    // the 0.25 of the film before it.
    EXPECT_EQ(PetStage::devFilm->n, 20) << "a frame count that is not an integer is ignored";
    EXPECT_EQ(PetStage::devFilm->every, 0.4);
}

TEST_F(PetDevTrialTest, TheBannerAndTheSimulationsComeBackAndSayWhen) {
    // With no pet at the start, the trial has to go back to off, which its first line also says.
    model_->setPet(PetKind::off);
    model_->setBannerText("hello");
    model_->setBannerOn(true);
    PetDevTrial::run(
        {{"pet", "cat"},
         {"seconds", 10},
         {"steps", base::Array{step(1, {{"banner", ""}, {"notch", 32}, {"reduceMotion", true}})}}},
        *model_);
    advance(1.01);
    EXPECT_FALSE(model_->bannerOn()) << "an empty banner switches it off";
    EXPECT_EQ(DevSim::notchWidth(), 32);
    EXPECT_TRUE(DevSim::reduceMotion());
    // The model's own answer has to follow the simulated switch, not just DevSim's.
    EXPECT_TRUE(model_->reduceMotion());
    advance(7.5);  // 8.5 s: the simulations go back 1.5 s before the end
    EXPECT_FALSE(DevSim::notchWidth());
    EXPECT_FALSE(DevSim::reduceMotion());
    EXPECT_FALSE(model_->bannerOn()) << "the banner waits for the end";
    // Now at 10.01 s, past the end, where the banner's text and its switch both return.
    advance(1.5);
    EXPECT_EQ(model_->bannerText(), "hello");
    EXPECT_TRUE(model_->bannerOn());
    // The whole list in order: the banner step writes no line, while the notch and reduced motion
    // write one each. The closing line holds a varying CPU figure, so it is compared with itself
    // here to fix the number of lines, and its opening is checked below.
    EXPECT_EQ(trialLines(),
              (std::vector<std::string>{
                  "pet trial: cat for 10 s (back to off)", "pet trial: sim notch 32",
                  "pet trial: reduce motion true",
                  "pet trial: sim back (before the end) — notch off, reduce motion false",
                  trialLines().back()}));
    EXPECT_TRUE(trialLines().back().starts_with("pet trial: done"));
}

}  // namespace
}  // namespace tessaline::testing
