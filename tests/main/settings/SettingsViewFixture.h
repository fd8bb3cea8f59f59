// A fixture for the settings page and the welcome flow as the user sees them: the kit's gallery
// desktop and bundle with the localisation tables and the build's pet atlases, Russian texts, a
// fresh settings model, one host at a time that the test clicks through by accessibility
// label, and the pictures it renders into the build's shots folder.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "main/infra/Localization.h"
#include "main/infra/Log.h"
#include "main/model/BarModel.h"
#include "platform/base/Bundle.h"
#include "platform/base/RunLoop.h"
#include "platform/base/UserDefaults.h"
#include "platform/gfx/ImageIO.h"
#include "platform/views/Accessibility.h"
#include "tests/main/kit/KitGalleryFixture.h"

namespace tessaline::testing {

class SettingsViewTest : public KitGalleryTest {
  protected:
    void SetUp() override {
        KitGalleryTest::SetUp();
        const auto bundle = base::Bundle::main().resourcePath;
        std::filesystem::create_directory_symlink(
            testing_support::sourceDir() / "Resources" / "Localization", bundle / "Localization");
        std::filesystem::create_directory_symlink(testing_support::buildDir() / "Resources" / "Pets",
                                                  bundle / "Pets");
        base::UserDefaults::standard().set("AppleLanguages", base::Array{base::Value("ru")});
        L10n::reloadForTesting();
        Log::reloadForTesting();  // the run log of this test's home
    }
    void TearDown() override {
        host_ = nullptr;
        model_.reset();
        KitGalleryTest::TearDown();
        L10n::reloadForTesting();
        Log::reloadForTesting();
    }

    // The model, made on first use (its bootstrap reads the defaults as they are then).
    BarModel& model() {
        if (!model_) model_ = std::make_unique<BarModel>();
        return *model_;
    }
    views::Host& mount(views::View root, double width, double height, bool dark = true) {
        host_ = &galleryHost(std::move(root), dark);
        host_->setSize({width, height});
        host_->setVisible(true);
        settle();
        return *host_;
    }
    // Lets the host and the main queue catch up.
    void settle() {
        host_->update();
        base::RunLoop::main().drain();
        host_->update();
    }
    const views::AxElement* find(const std::string& label) {
        tree_ = host_->accessibility();
        return tree_.find(label);
    }
    // The switch with that label (its row's text comes first by label alone).
    const views::AxElement* findSwitch(const std::string& label) {
        tree_ = host_->accessibility();
        const views::AxElement* found = nullptr;
        std::function<void(const views::AxElement&)> look = [&](const views::AxElement& e) {
            if (!found && e.role == views::AxRole::Switch && e.label == label) found = &e;
            for (const auto& child : e.children) look(child);
        };
        look(tree_);
        return found;
    }
    bool clickSwitch(const std::string& label) {
        const views::AxElement* e = findSwitch(label);
        if (e == nullptr) return false;
        const views::Point at = e->frame.center();
        host_->mouseDown(at);
        host_->mouseUp(at);
        settle();
        return true;
    }
    std::string shownTexts() {
        tree_ = host_->accessibility();
        return tree_.dump();
    }
    // A click in the middle of the element with that label; false when there is none.
    bool click(const std::string& label) {
        const views::AxElement* e = find(label);
        if (e == nullptr) return false;
        host_->mouseDown(e->frame.center());
        host_->mouseUp(e->frame.center());
        settle();
        advance(0.05);
        settle();
        return true;
    }
    // The host's picture, written to shots/settings/<name>; the picture.
    gfx::ImageRef shoot(const std::string& name) {
        settle();
        gfx::ImageRef image = host_->render(2);
        if (image) {
            EXPECT_TRUE(gfx::writePNG(*image, testing_support::shotsDir("settings") / name).ok())
                << name;
        }
        return image;
    }

    views::Host* host_ = nullptr;
    views::AxElement tree_;
    std::unique_ptr<BarModel> model_;
};

}  // namespace tessaline::testing
