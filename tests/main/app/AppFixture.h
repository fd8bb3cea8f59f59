// The application on the simulated desktop under manual time: a scenario, a fresh run log, the
// launch run through the application object, and either the fallback bar (no engine) or the
// GPU engine on this machine's device with the bundle's shader source (or a broken one).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "main/app/AppDelegate.h"
#include "main/render/BarEngine.h"
#include "tests/platform/desktop/DesktopFixture.h"

namespace tessaline::testing {

class AppTest : public DesktopTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The scenario's desktop, then the delegate made and launched; the turn's queued work runs.
    AppDelegate& launch(const std::string& scenario);
    // Made, not launched (set the engine or queue URLs first).
    AppDelegate& makeDelegate();
    void finishLaunching();
    // The GPU engine the next overlays draw with; `brokenShader` builds from a source that
    // does not compile, so the engine fails.
    BarEngine& useEngine(bool brokenShader = false);
    // The bundle's resources become the build's, which hold the pet atlases it draws.
    void usePetAtlases();
    // Runs the main queue's current work.
    void drain();

    std::vector<std::string> logLines() const;
    int countLogged(const std::string& line) const;
    // Lines that start with `prefix`, in order.
    std::vector<std::string> logged(const std::string& prefix) const;

    std::unique_ptr<AppDelegate> delegate_;
    std::unique_ptr<BarEngine> engine_;
    std::unique_ptr<testing_support::TempDir> shaderDir_;
};

}  // namespace tessaline::testing
