/*
 * Builds the application around a simulated desktop and takes it apart again for each test. A
 * launch loads a scenario, makes the delegate unless the test already did, finishes launching and
 * then drains the main queue. The delegate gets its engine through a callback, so an engine must
 * be set before the launch asks for it. State shared by the whole process is reset before and
 * after each test, and the log helpers read the current run log afresh on each call.
 */
#include "tests/main/app/AppFixture.h"

#include <algorithm>
#include <fstream>

#include "main/app/HotKeys.h"
#include "main/infra/Localization.h"
#include "main/infra/Log.h"
#include "main/model/Welcome.h"
#include "main/notch/NotchPeek.h"
#include "main/render/MetalBarView.h"
#include "main/sensing/AXMenus.h"
#include "main/sensing/DevSim.h"
#include "main/sensing/MenuBarZones.h"
#include "main/settings/Updates.h"
#include "main/stage/PetAtlas.h"
#include "main/stage/PetStage.h"
#include "main/window/AppWindow.h"
#include "platform/base/Bundle.h"
#include "platform/base/RunLoop.h"
#include "platform/desk/Application.h"
#include "platform/gpu/Device.h"

namespace tessaline::testing {

namespace {

void resetProcessState() {
    Updates::setShared(nullptr);
    Log::reloadForTesting();
    L10n::reloadForTesting();
    AXMenus::resetForTesting();
    MenuBarZones::resetForTesting();
    DevSim::resetForTesting();
    Welcome::resetForTesting();
    MetalBarView::presented = 0;
    MetalBarView::onBattery = false;
    MetalBarView::holdScale = false;
    HotKeys::shared().resetForTesting();
    base::Bundle::main().info.erase("QVDebugLogDir");
    PetAtlas::all().clear();
    PetStage::resetRequestsForTesting();
}

}  // namespace

void AppTest::usePetAtlases() {
    base::Bundle::main().resourcePath = testing_support::buildDir() / "Resources";
    // Drops atlases loaded under the earlier resource path.
    PetAtlas::all().clear();
}

void AppTest::SetUp() {
    DesktopTest::SetUp();
    // Also undoes the path that usePetAtlases may have set in an earlier test.
    base::Bundle::main().resourcePath = testing_support::sourceDir() / "Resources";
    resetProcessState();
}

void AppTest::TearDown() {
    // The application holds a plain pointer to the delegate, so it is cleared before the delegate
    // is destroyed. The engine goes after the delegate, whose callback hands it out.
    desk::Application::shared().setDelegate(nullptr);
    AppWindow::resetForTesting();  // the window holds the delegate's model
    NotchPeek::resetSharedForTesting();  // the card's windows belong to this desktop
    delegate_.reset();
    engine_.reset();
    shaderDir_.reset();
    DesktopTest::TearDown();
    resetProcessState();
}

AppDelegate& AppTest::makeDelegate() {
    delegate_ = std::make_unique<AppDelegate>();
    // Reads engine_ when called, not now, so useEngine may follow makeDelegate. Without an engine
    // it gives null.
    delegate_->setEngineSource([this]() -> BarEngine* { return engine_.get(); });
    desk::Application::shared().setDelegate(delegate_.get());
    return *delegate_;
}

void AppTest::finishLaunching() {
    desk::Application::shared().finishLaunching();
}

AppDelegate& AppTest::launch(const std::string& scenario) {
    load(scenario);
    if (!delegate_) makeDelegate();
    finishLaunching();
    drain();
    return *delegate_;
}

BarEngine& AppTest::useEngine(bool brokenShader) {
    BarEngine::Setup setup{.device = gpu::Device::systemDefault()};
    if (brokenShader) {
        // Kept as a member so that the shader file stays until teardown.
        shaderDir_ = std::make_unique<testing_support::TempDir>();
        const auto file = *shaderDir_ / "Quorvel.glsl";
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the engine is built.
        std::ofstream(file) << "this is not a shader\n";
        setup.sourceURL = file;
    } else {
        setup.sourceURL = testing_support::sourceDir() / "Resources" / "Quorvel.glsl";
    }
    engine_ = std::make_unique<BarEngine>(std::move(setup));
    return *engine_;
}

void AppTest::drain() {
    base::RunLoop::main().drain();
}

std::vector<std::string> AppTest::logLines() const {
    auto url = Log::url();
    return url ? testing_support::logMessages(*url) : std::vector<std::string>{};
}

int AppTest::countLogged(const std::string& line) const {
    // Compares whole lines, unlike the prefix match in `logged`.
    auto lines = logLines();
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

std::vector<std::string> AppTest::logged(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& line : logLines()) {
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    }
    return out;
}

}  // namespace tessaline::testing
