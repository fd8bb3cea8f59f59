// DevControl: the developer control file and its commands, active only in developer builds (a
// developer directory is configured). The application delegate creates it in every build, sets
// its hooks and starts it; without the developer directory it stays idle.
//
// This is the control's interface: start() does nothing yet in any build, the hooks are kept
// for it. Main thread only.
#pragma once

#include <functional>

namespace tessaline {

class BarModel;

class DevControl {
  public:
    explicit DevControl(BarModel& model) : model_(model) {}

    std::function<void()> closePanel;
    std::function<void()> onWave;
    std::function<void()> openPanel;
    std::function<void()> restartMusic;
    std::function<void()> snapshotPanel;
    std::function<void()> resetPanel;

    // The system's uptime in seconds (wall) and the process's user plus system processor
    // seconds (cpu), for the developer's cost figures.
    struct CPUSample {
        double wall = 0;
        double cpu = 0;
    };
    static CPUSample cpuNow();

    // Begins polling the control file once a second in developer builds.
    void start() { started_ = true; }
    bool started() const { return started_; }
    BarModel& model() const { return model_; }

  private:
    BarModel& model_;
    bool started_ = false;
};

}  // namespace tessaline
