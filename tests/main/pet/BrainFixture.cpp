/*
 * Sets up a quiet simulated desktop for each test and gives the tests the means to build a pet
 * brain, drive it and read its plans. Clip text becomes a manifest, the manifest an atlas, and the
 * atlas a body that the brain steers. Nothing moves by itself: a test runs frames by hand and then
 * compares the current and queued steps as text. The resource path is shared by the whole process,
 * so it is changed before each test and put back after it.
 */
#include "tests/main/pet/BrainFixture.h"

#include "main/infra/Log.h"
#include "main/stage/PetManifest.h"
#include "platform/base/Bundle.h"

namespace tessaline::testing {

void BrainTest::SetUp() {
    DesktopTest::SetUp();
    desktop::Scenario quiet;
    quiet.userActive = false;  // an active user counts as typing all the time
    install(quiet);
    advance(2);  // the last key went down when the desktop started
    Log::reloadForTesting();
    // The toys the build draws.
    savedResources_ = base::Bundle::main().resourcePath;
    base::Bundle::main().resourcePath = testing_support::buildDir() / "Resources";
    PetToy::resetForTesting();
}

// Undoes the setup in reverse, with the desktop last. Without restoring the path, later tests in
// the process would go on using the build's Resources folder.
void BrainTest::TearDown() {
    PetToy::resetForTesting();
    base::Bundle::main().resourcePath = savedResources_;
    DesktopTest::TearDown();
}

std::string BrainTest::clipMembers(std::span<const ClipEntry> table,
                                   const std::set<std::string>& without) {
    std::string out;
    for (const ClipEntry& clip : table) {
        if (without.contains(clip.name)) continue;
        // The comma goes before each kept member except the first, so leaving out a clip at either
        // end never leaves a stray one. Without "walk", a table of idle, walk and run gives idle,
        // a comma, then run.
        if (!out.empty()) out += ",\n";
        out += std::string("\"") + clip.name + "\": " + clip.body;
    }
    return out;
}

// Bare members with no comma at the end, so that text starting with a comma, such as duoClips(),
// can be appended directly.
std::string BrainTest::catClips() {
    return R"(
        "idle": {"n": 4, "fps": 8, "loop": true},
        "walk": {"n": 8, "fps": 10, "loop": true, "speed": 40},
        "run": {"n": 6, "fps": 12, "loop": true, "speed": 120},
        "turn": {"n": 4, "fps": 10, "loop": false},
        "sit_down": {"n": 4, "fps": 10, "loop": false},
        "lie_down": {"n": 5, "fps": 10, "loop": false},
        "land": {"n": 3, "fps": 10, "loop": false},
        "shake": {"n": 6, "fps": 12, "loop": false},
        "dance": {"n": 8, "fps": 10, "loop": true},
        "sleep": {"n": 4, "fps": 4, "loop": true},
        "scruff": {"n": 1, "fps": 1, "loop": true, "grab": [60, 20]},
        "look_up": {"n": 4, "fps": 10, "loop": false},
        "stretch_yawn": {"n": 6, "fps": 10, "loop": false},
        "wave": {"n": 6, "fps": 10, "loop": false},
        "meow": {"n": 5, "fps": 10, "loop": false},
        "groom": {"n": 8, "fps": 10, "loop": true})";
}

PetAtlas::Ref BrainTest::atlas(const std::string& clips) {
    auto manifest = PetManifest::decode(
        R"({"frame": [100, 80], "anchor": [50, 60], "pxPerBar": 40, "clips": {)" + clips + "}}");
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one. A bad manifest fails the test and yields null.
    EXPECT_TRUE(manifest.ok()) << manifest.error();
    if (!manifest.ok()) return nullptr;
    return std::make_shared<PetAtlas>(std::move(*manifest), "/nonexistent/Pets/test");
}

PetEnv BrainTest::bar(std::vector<BarGeometry::Range> zones) {
    PetEnv env;
    env.width = 1000;
    env.height = 24;
    env.zones = std::move(zones);
    return env;
}

// The position is shared, so copies of the returned function continue one sequence instead of each
// starting over. The values {0.2, 0.7} give 0.2, 0.7, 0.2 and so on; the list needs at least one
// value.
PetBrain::Random BrainTest::script(std::vector<double> values) {
    auto at = std::make_shared<std::size_t>(0);
    return [values = std::move(values), at] {
        const double value = values[*at % values.size()];
        ++*at;
        return value;
    };
}

std::unique_ptr<PetBrain> BrainTest::make(PetKind kind, PetAtlas::Ref atlasRef, PetEnv env,
                                          double s, PetBrain::Random random) {
    auto body = std::make_shared<PetBody>(std::move(atlasRef));
    // The scale is set before the brain is constructed, so the brain never sees the body at
    // another size.
    body->s = s;
    return std::make_unique<PetBrain>(body, kind, std::move(env), std::move(random));
}

void BrainTest::frames(PetBrain& brain, int n, double dt) {
    for (int i = 0; i < n; ++i) brain.update(dt, brain.env);
}

// The mode is checked before each frame, so a brain that is already ambient runs none and `each`
// is not called. Reaching the limit is not reported; a test that cares has to check the mode
// afterwards.
void BrainTest::runChain(PetBrain& brain, double limit, const std::function<void()>& each) {
    for (double t = 0; t < limit && brain.mode != PetBrain::Mode::ambient; t += 1.0 / 30) {
        frames(brain, 1);
        if (each) each();
    }
}

std::vector<std::string> BrainTest::queued(const PetBrain& brain) {
    std::vector<std::string> out;
    for (const auto& step : brain.queue) out.push_back(step.description());
    return out;
}

// Matches by prefix, so a posture step is dropped whatever follows the clip's name in its
// description.
std::vector<std::string> BrainTest::plan(const PetBrain& brain) {
    std::vector<std::string> out;
    for (const auto& step : queued(brain))
        if (!step.starts_with("play(sit_down") && !step.starts_with("play(lie_down"))
            out.push_back(step);
    return out;
}

// The first entry is always the current step, "-" if there is none, so queued steps start at index
// 1.
std::vector<std::string> BrainTest::steps(const PetBrain& brain) {
    std::vector<std::string> out{brain.cur ? brain.cur->description() : "-"};
    for (const auto& step : queued(brain)) out.push_back(step);
    return out;
}

std::vector<std::string> BrainTest::logLines() const {
    auto url = Log::url();
    return url ? testing_support::logMessages(*url) : std::vector<std::string>{};
}

}  // namespace tessaline::testing
