// DevControl: the developer control file of developer builds. A developer steers the running
// application by writing one JSON object into "control.json" in the developer directory; the
// control looks at the file once a second and applies every new content once, in the fixed
// order of its commands (DevCommands.h), whatever order the keys have in the file; a file it
// may not read (not a regular file, or over its limit in OutsideFiles.h) gives one line instead.
// Without a developer directory it is still made at launch but never touches a file.
//
// The application delegate owns the one instance, installs its six actions and calls start()
// once. It carries the state of the developer tools that outlive one application of the file:
// the scene render's job, the cost table's size and the benchmark's variants and the settings
// it puts back. It also answers the system load probes (processor time of this process and of the
// window server, graphics utilisation) that the developer tools read.
//
// Main thread only: the poll is a main-run-loop timer, and every command runs in its tick.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "main/dev/DevBench.h"
#include "main/dev/SceneRender.h"
#include "platform/base/OutsideFiles.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Value.h"
#include "platform/base/WeakFactory.h"

namespace tessaline {

class BarModel;

// The remembered state of the poll and its rule, as a function of what the file shows and
// the wall time, so the rule is testable at any moment.
struct ControlPoll {
    // A larger file is not read: a control file is a few lines.
    static constexpr std::size_t kMaxBytes =
        base::files::sizeLimit(base::files::OutsideFile::controlFile);
    // The same content again within this many seconds is not applied again.
    static constexpr double kSameBodySeconds = 3;
    // A file found at the first look that is older than this is remembered, not applied.
    static constexpr double kStaleSeconds = 30;

    std::optional<double> lastStamp;
    base::Bytes lastBody;
    std::optional<double> lastBodyAt;

    // One look: `modified` is the file's modification date (none: no file or no date),
    // `read` gives its bytes, `now` is the wall time. The bytes to apply, or none.
    std::optional<base::Bytes> look(std::optional<double> modified,
                                    const std::function<base::Bytes()>& read, double now);
};

class DevControl {
  public:
    // Keeps the model and takes the control file's location from the developer directory.
    explicit DevControl(BarModel& model);
    ~DevControl();
    DevControl(const DevControl&) = delete;
    DevControl& operator=(const DevControl&) = delete;

    // Installed by the owner before start(); an action left empty is skipped.
    std::function<void()> closePanel;
    std::function<void()> onWave;
    std::function<void()> openPanel;
    std::function<void()> restartMusic;
    std::function<void()> snapshotPanel;
    std::function<void()> resetPanel;

    // Starts the one-second poll; nothing without a developer directory.
    void start();
    bool started() const { return timer_ != nullptr; }
    // One look at the control file (the timer's tick).
    void check();
    // Applies one control object with the model: every command in the fixed order.
    void apply(const base::Dict& control, BarModel& model);

    BarModel& model() const { return model_; }
    // "control.json" in the developer directory; none without one.
    const std::optional<std::filesystem::path>& url() const { return url_; }
    const ControlPoll& poll() const { return poll_; }

    // The scene render last asked for; kept after it ran, replaced by the next one.
    std::optional<RenderJob> renderJob;
    // Where its stills come from: the bar engine unless replaced.
    SceneRender::Still sceneStill = SceneRender::engineStill;
    // Renders `renderJob` into the developer directory, trying again 0.7 s later while styles
    // are not ready (attempts counted from 0).
    void renderScenes(int attempt);

    // The GPU cost table: the measuring size (points) and scale when the command gave them.
    std::optional<std::pair<double, double>> costSize;
    std::optional<double> costScale;
    // Measures every built-in theme and logs the table, trying again 1 s later while styles
    // are not ready (attempts counted from 0).
    void gpuCost(int attempt);

    // The benchmark: variants still to run, seconds measured per variant, and the settings
    // to put back (present exactly while a benchmark runs).
    std::vector<std::string> bench;
    double benchSeconds = 8;
    std::optional<BenchRestore> restore;
    // Runs the next variant, or ends the benchmark and puts the settings back.
    void nextBench();
    // Opens the panel, shows nine themes 0.8 s apart from 2 s on, puts the theme back at
    // 10.7 s and closes the panel.
    void exercisePanel(BarModel& model);

    // ---- System load probes. No state; they fail soft and never log.
    struct CPUSample {
        double wall = 0;  // seconds since the system started
        double cpu = 0;   // user plus system processor seconds of this process
    };
    static CPUSample cpuNow();
    // The process lister's processor time ("[[dd-]hh:]mm:ss[.ff]") in seconds; none when a
    // piece does not read as a number.
    static std::optional<double> parsePSTime(std::string_view text);
    // The window server's processor seconds so far, from the process lister.
    static std::optional<double> windowServerSeconds();
    // The window server's line in the process lister's "time=,comm=" output, read.
    static std::optional<double> windowServerSecondsIn(std::string_view listing);
    // The graphics processor's utilisation in percent, the largest any accelerator reports.
    static std::optional<int> gpuUtilization();
    // The largest whole "Device Utilization %" (else "GPU Activity(%)") of the statistics.
    static std::optional<int> largestUtilization(const std::vector<base::Dict>& statistics);

  private:
    BarModel& model_;
    std::optional<std::filesystem::path> url_;
    base::TimerHandle timer_;
    ControlPoll poll_;
    void measure(const std::string& variant, double seconds);

    base::WeakFactory<DevControl> weak_{this};
};

}  // namespace tessaline
