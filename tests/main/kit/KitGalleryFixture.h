// A fixture for the kit's gallery sheets: the sound fixture's desktop with a bundle of the
// build's drawn 3D icons and the source's symbols, and hosts in either look at scale 2 that draw
// symbols, kept until the test ends.
#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "main/kit/UI2Icons3D.h"
#include "platform/views/DeskHosting.h"
#include "platform/views/Host.h"
#include "tests/main/kit/KitSoundFixture.h"

class KitGalleryTest : public KitSoundTest {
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
        hosts_.clear();
        tessaline::UI2Icons3D::resetForTesting();
        KitSoundTest::TearDown();
    }
    // A host of `root` in the dark or light look; the caller sizes it.
    views::Host& galleryHost(views::View root, bool dark) {
        hosts_.push_back(std::make_unique<views::Host>(
            std::move(root),
            views::HostOptions{.environment = views::Environment{}
                                                  .with(views::env::colorScheme,
                                                        dark ? views::ColorScheme::Dark : views::ColorScheme::Light)
                                                  .with(views::env::displayScale, 2.0),
                               .services = views::deskServices()}));
        return *hosts_.back();
    }

  private:
    std::vector<std::unique_ptr<views::Host>> hosts_;
    testing_support::TempDir bundle_;
};
