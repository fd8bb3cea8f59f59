// NotchPeek: the card that slides out of the camera notch (or the middle of the menu bar) with
// the music, the pet and quick choices. One shared controller, started by the application
// delegate after launch.
//
// This is the card's interface: started, it keeps the model and shows nothing yet. Main thread
// only.
#pragma once

#include <functional>

namespace tessaline {

class BarModel;

class NotchPeek {
  public:
    static NotchPeek& shared() {
        static NotchPeek peek;
        return peek;
    }
    void start(BarModel& model) { model_ = &model; }
    bool started() const { return model_ != nullptr; }
    // Called by the card when the control panel should open.
    std::function<void()> openPanel;

  private:
    BarModel* model_ = nullptr;
};

}  // namespace tessaline
