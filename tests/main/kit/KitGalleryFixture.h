// A fixture for the kit's gallery sheets: the icons fixture's desktop and bundle, and hosts in
// either look at scale 2 that draw symbols, kept until the test ends.
#pragma once

#include <memory>
#include <vector>

#include "platform/views/DeskHosting.h"
#include "platform/views/Host.h"
#include "tests/main/kit/KitSoundFixture.h"

class KitGalleryTest : public KitIconsTest {
  protected:
    void TearDown() override {
        hosts_.clear();
        KitIconsTest::TearDown();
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
};
