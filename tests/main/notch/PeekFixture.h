// The card tests' fixture: the manual clock, and the bundle's resources from the build tree
// (localisation tables, symbols, pet atlases, decoration packs), with the card's language
// tables forgotten before and after; on request a developer directory of the test's own, where
// the run log and the developer pictures go.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "main/infra/Localization.h"
#include "main/infra/Log.h"
#include "main/notch/PeekText.h"
#include "platform/base/Bundle.h"
#include "tests/support/TestSupport.h"

namespace tessaline::testing {

class PeekTest : public testing_support::ManualTimeTest {
  protected:
    void SetUp() override {
        ManualTimeTest::SetUp();
        savedResources_ = base::Bundle::main().resourcePath;
        base::Bundle::main().resourcePath = testing_support::buildDir() / "Resources";
        L10n::reloadForTesting();
        PeekText::resetForTesting();
    }
    void TearDown() override {
        if (devDir_) {
            base::Bundle::main().info.erase("QVDebugLogDir");
            Log::reloadForTesting();
            devDir_.reset();
        }
        PeekText::resetForTesting();
        base::Bundle::main().resourcePath = savedResources_;
        L10n::reloadForTesting();
        ManualTimeTest::TearDown();
    }

    // Turns developer features on with a fresh developer directory; its path.
    const std::filesystem::path& useDevDir() {
        devDir_ = std::make_unique<testing_support::TempDir>();
        base::Bundle::main().info.set("QVDebugLogDir", devDir_->path().string());
        Log::reloadForTesting();
        return devDir_->path();
    }
    std::vector<std::string> logLines() const {
        const auto url = Log::url();
        return url ? testing_support::logMessages(*url) : std::vector<std::string>{};
    }

  private:
    std::filesystem::path savedResources_;
    std::unique_ptr<testing_support::TempDir> devDir_;
};

}  // namespace tessaline::testing
