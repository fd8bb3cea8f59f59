// A bar engine on the real device under manual time, its shader source in a temporary folder,
// with the run log and the engine's notifications recorded.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "main/render/BarEngine.h"
#include "platform/base/NotificationCenter.h"
#include "platform/gpu/Device.h"
#include "tests/support/TestSupport.h"

namespace tessaline::testing {

class EngineTest : public testing_support::ManualTimeTest {
  public:
    // The bundle's shader source, its parts joined in.
    static std::string shaderSource();

  protected:
    void SetUp() override;
    void TearDown() override;
    // Writes `text` as the source file (a later modification date each time).
    std::filesystem::path writeSource(const std::string& text);
    // An engine on the system device (or none) reading the source file, compiling with
    // `compiler` (none: the library's own).
    BarEngine& makeEngine(bool withDevice = true, BarEngine::Compiler compiler = {});
    static std::shared_ptr<gpu::Device> systemDevice();
    // Runs queued compilations and their results.
    void settle();
    // Lines of the run log without their time stamps.
    std::vector<std::string> logLines() const;
    int logCount(const std::string& prefix) const;

    std::unique_ptr<BarEngine> engine;
    std::unique_ptr<testing_support::TempDir> dir;
    std::filesystem::path source;
    int updated = 0;
    int failed = 0;

  private:
    base::ObserverToken updatedToken_;
    base::ObserverToken failedToken_;
    int writes_ = 0;
};

}  // namespace tessaline::testing
