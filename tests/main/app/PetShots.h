// The pet tests' camera on the simulated desktop: the running application's pet of a kind,
// once it has arrived, and the stretch of the menu bar around it.
#pragma once

#include <algorithm>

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
