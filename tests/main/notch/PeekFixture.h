// The card tests' fixture: the manual clock, and the bundle's resources from the build tree
// (localisation tables, symbols, pet atlases, decoration packs), with the card's language
// tables forgotten before and after.
#pragma once

#include <filesystem>

#include "main/infra/Localization.h"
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
        PeekText::resetForTesting();
        base::Bundle::main().resourcePath = savedResources_;
        L10n::reloadForTesting();
        ManualTimeTest::TearDown();
    }

  private:
    std::filesystem::path savedResources_;
};

}  // namespace tessaline::testing
