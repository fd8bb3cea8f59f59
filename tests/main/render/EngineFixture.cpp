/*
 * Prepares and clears the surroundings of each engine test: manual time, the run log, a temporary
 * shader file and counters fed by the engine's notifications. A test may call writeSource before
 * makeEngine to have the engine read that file, then settle to run the queued work before it looks
 * at the counters or the log.
 */
#include "tests/main/render/EngineFixture.h"

#include <fstream>

#include "main/infra/Log.h"
#include "platform/base/Bundle.h"
#include "platform/base/Files.h"
#include "platform/base/RunLoop.h"
#include "platform/gpu/Device.h"

namespace tessaline::testing {

void EngineTest::SetUp() {
    ManualTimeTest::SetUp();
    Log::reloadForTesting();
    base::Bundle::main().resourcePath = testing_support::sourceDir() / "Resources";
    dir = std::make_unique<testing_support::TempDir>();
    // Only the path is set here; the file does not exist until writeSource is called.
    source = *dir / "Quorvel.glsl";
    auto& center = base::NotificationCenter::shared();
    updatedToken_ =
        center.addObserver(barEngineUpdated, [this](const base::Notification&) { ++updated; });
    failedToken_ =
        center.addObserver(barEngineFailed, [this](const base::Notification&) { ++failed; });
}

void EngineTest::TearDown() {
    // The engine goes first, while its source folder and the observers are still there. The device
    // switch is global, so it is put back for later tests.
    engine.reset();
    gpu::Device::setDisabledForTesting(false);
    updatedToken_.reset();
    failedToken_.reset();
    dir.reset();
    ManualTimeTest::TearDown();
    Log::reloadForTesting();
}

std::string EngineTest::shaderSource() {
    auto text = BarEngine::joinSource(testing_support::sourceDir() / "Resources" / "Quorvel.glsl");
    // EXPECT lets the test go on, so a failed join yields an empty string and the missing value is
    // never read.
    EXPECT_TRUE(text) << text.error();
    return text ? *text : std::string();
}

std::filesystem::path EngineTest::writeSource(const std::string& text) {
    {
        // The inner block closes the stream before the time is set, as a later flush would change
        // it again.
        std::ofstream out(source, std::ios::binary | std::ios::trunc);
        out << text;
    }
    // File times move on with every write, however fast the writes come.
    ++writes_;
    std::filesystem::last_write_time(
        source, std::filesystem::file_time_type::clock::now() + std::chrono::seconds(writes_));
    return source;
}

std::shared_ptr<gpu::Device> EngineTest::systemDevice() {
    return gpu::Device::systemDefault();
}

BarEngine& EngineTest::makeEngine(bool withDevice, BarEngine::Compiler compiler) {
    // Must precede systemDefault() below, and holds until the next makeEngine or TearDown.
    gpu::Device::setDisabledForTesting(!withDevice);
    BarEngine::Setup setup;
    setup.compiler = std::move(compiler);
    setup.device = gpu::Device::systemDefault();
    if (base::files::exists(source)) setup.sourceURL = source;
    // Replaces an earlier engine, which ends the references returned for it.
    engine = std::make_unique<BarEngine>(setup);
    return *engine;
}

void EngineTest::settle() {
    // Running work may queue more, so this drains until a pass finds nothing, with at most eight
    // passes to keep self-renewing work from hanging the test.
    for (int i = 0; i < 8 && base::RunLoop::main().drain() > 0; ++i) {
    }
}

std::vector<std::string> EngineTest::logLines() const {
    auto url = Log::url();
    return url ? testing_support::logMessages(*url) : std::vector<std::string>{};
}

int EngineTest::logCount(const std::string& prefix) const {
    int n = 0;
    for (const auto& l : logLines())
        if (l.starts_with(prefix)) ++n;
    return n;
}

}  // namespace tessaline::testing
