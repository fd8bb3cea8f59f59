// Fixtures for kit views. KitSoundTest, for views that click: a simulated desktop that records
// the sounds played, an empty bundle (the clicks are the synthesised ones) and the sound player
// forgotten around each test. KitIconsTest adds the build's drawn 3D icons and the source's
// symbols to that bundle, for views that show them.
#pragma once

#include <string>
#include <vector>

#include "main/kit/UI2Icons3D.h"
#include "main/kit/UI2Sound.h"
#include "platform/base/Bundle.h"
#include "tests/platform/desktop/DesktopFixture.h"

class KitSoundTest : public DesktopTest {
  protected:
    void SetUp() override {
        DesktopTest::SetUp();
        savedResources_ = base::Bundle::main().resourcePath;
        base::Bundle::main().resourcePath = emptyBundle_.path();
        tessaline::UI2Sound::resetForTesting();
        desktop_ = &load("macbook-notch.json");
    }
    void TearDown() override {
        tessaline::UI2Sound::resetForTesting();
        base::Bundle::main().resourcePath = savedResources_;
        DesktopTest::TearDown();
    }
    // The names of the sounds played so far ("ui_on", ...).
    std::vector<std::string> sounds() const {
        std::vector<std::string> names;
        for (const auto& s : desktop_->soundLog()) names.push_back(s.name);
        return names;
    }

    desktop::Desktop* desktop_ = nullptr;

  private:
    testing_support::TempDir emptyBundle_;
    std::filesystem::path savedResources_;
};

class KitIconsTest : public KitSoundTest {
  protected:
    void SetUp() override {
        KitSoundTest::SetUp();
        std::filesystem::create_directory_symlink(testing_support::buildDir() / "Resources" / "Icons",
                                                  bundle_.path() / "Icons");
        std::filesystem::create_directory_symlink(testing_support::sourceDir() / "Resources" / "Symbols",
                                                  bundle_.path() / "Symbols");
        base::Bundle::main().resourcePath = bundle_.path();
        tessaline::UI2Icons3D::resetForTesting();
    }
    void TearDown() override {
        tessaline::UI2Icons3D::resetForTesting();
        KitSoundTest::TearDown();
    }

  private:
    testing_support::TempDir bundle_;
};
