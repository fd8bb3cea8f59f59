// The pet tests' camera on the simulated desktop: the running application with the build's
// pets, its pet of a kind once it has arrived, the stretch of the menu bar around it (or a
// close-up at twice the size), and the run log's pet lines for failure messages.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include "main/app/TessalineIcon.h"
#include "main/infra/Log.h"
#include "main/model/BarModel.h"
#include "main/pet/PetOnStage.h"
#include "main/stage/PetHooks.h"
#include "tests/main/app/MenuBarShots.h"

namespace tessaline::testing {

class PetShotsTest : public MenuBarShotsTest {
  protected:
    void TearDown() override {
        PetHooks::shared() = {};
        MenuBarShotsTest::TearDown();
    }
    // Launches the application on the simulated MacBook with the build's pets, their draws
    // from a generator seeded with `seed`, the menu-bar icon at hand for the alien's beam.
    AppDelegate& launch(std::uint64_t seed) {
        usePetAtlases();
        load("macbook-notch.json");
        AppDelegate& app = makeDelegate();
        app_ = &app;
        auto engine = std::make_shared<std::mt19937_64>(seed);
        app.setPetFactory(PetOnStage::factory(
            [engine] { return std::uniform_real_distribution<double>(0, 1)(*engine); }));
        PetOnStage::installHooks([] { return TessalineIcon::menuBar(2); });
        finishLaunching();
        drain();
        return app;
    }
    // Chooses the kind and waits until the pet has come out of its door and stands idle.
    PetBrain& settled(PetKind kind) {
        app_->model()->setPet(kind);
        run(1.5);
        auto* pet = dynamic_cast<PetOnStage*>(PetStage::peekBrain());
        EXPECT_NE(pet, nullptr);
        PetBrain& brain = pet->brain();
        EXPECT_TRUE(runUntil(
            [&] { return !brain.hidden && !brain.inDoor && brain.mode == PetBrain::Mode::ambient; },
            6))
            << brain.debugState();
        return brain;
    }
    // 200 pt of the bar and the stage's hang around stage x `middle`, at scale 2.
    gfx::ImageRef closeUp(double middle) {
        PetStage* stage = app_->overlays().at(0)->stage();
        const desk::Rect frame = desktop_->screenSpecs()[0].frame;
        const double height = desktop_->screenSpecs()[0].menuBarHeight + stage->hang();
        const double x = stage->panel().frame().minX() + middle - frame.minX();
        const double x0 = std::clamp(x - 100, 0.0, frame.width() - 200);
        auto context = gfx::BitmapContext::make({200, height}, 2);
        EXPECT_NE(context, nullptr);
        if (!context) return nullptr;
        context->translate(-x0, height - frame.height());
        desktop::Compositor(*desktop_).drawScreen(*context, 0, base::mediaTime());
        return context->makeImage();
    }
    // The run log's pet lines, one per line, for failure messages.
    static std::string petLines() {
        std::string text;
        if (const auto url = Log::url())
            for (const auto& line : testing_support::logMessages(*url))
                if (line.starts_with("pet")) text += "\n  " + line;
        return text;
    }
    // Chooses the kind and gives the pet 4 s to arrive.
    PetBrain& start(PetKind kind) {
        app_->model()->setPet(kind);
        run(4);
        auto* pet = dynamic_cast<PetOnStage*>(PetStage::peekBrain());
        EXPECT_NE(pet, nullptr);
        return pet->brain();
    }
    // The 240 points of the bar and the stage's hang around the pet.
    gfx::ImageRef around(const PetBrain& brain) {
        PetStage* stage = app_->overlays().at(0)->stage();
        const double barH = desktop_->screenSpecs()[0].menuBarHeight;
        const double x = stage->panel().frame().minX() + brain.body->x();
        const auto whole = strip(barH + stage->hang());
        const int x0 = std::max(0, static_cast<int>(x) - 120);
        return gfx::crop(*whole, {x0, 0, std::min(240, whole->width() - x0), whole->height()});
    }
    AppDelegate* app_ = nullptr;
};

}  // namespace tessaline::testing
