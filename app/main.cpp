// Entry point of the tessaline executable. It takes the platform options, which the
// application itself never sees, builds the simulated desktop the application runs on and
// installs it behind desk, then hands control to the application object with the application's
// delegate, showing the desktop in a window (with a display) or running headless.
//
//   --desktop FILE   a scenario (default: desktops/macbook-notch.json)
//   --headless       no window even when a display is present
//   --shots DIR      write screen-N.png of every screen when the run ends
//   --seconds N      quit after N seconds of media time
//   --relaunch-delay N  wait N seconds (real time) before starting: the application starts itself
//                    again this way, so that the instance that quits is gone first
//   --clock manual   deterministic time: the clock jumps from deadline to deadline, and the
//                    serial queues' work runs on the main run loop in order, so work handed
//                    to a queue (shader builds, frame presentation, zone measurement) is done
//                    before the clock moves on
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "main/app/AppDelegate.h"
#include "main/app/TessalineIcon.h"
#include "main/infra/Relaunch.h"
#include "main/kit/UI2PetAtlas.h"
#include "main/pet/PetOnStage.h"
#include "main/settings/UpdateHandOver.h"
#include "platform/base/Bundle.h"
#include "platform/base/Clock.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Paths.h"
#include "platform/base/RunLoop.h"
#include "platform/desk/Application.h"
#include "platform/desktop/Compositor.h"
#include "platform/desktop/Desktop.h"
#include "platform/desktop/Presenter.h"
#include "platform/desktop/Scenario.h"
#include "platform/mpris/Notifications.h"

namespace fs = std::filesystem;

namespace {

struct Options {
    std::optional<fs::path> desktop;
    bool headless = false;
    std::optional<fs::path> shots;
    std::optional<double> seconds;
    bool manualClock = false;
    std::optional<double> relaunchDelay;
};

void usage() {
    std::fputs(
        "usage: tessaline [--desktop FILE] [--headless] [--shots DIR] [--seconds N] "
        "[--clock manual] [--relaunch-delay N]\n",
        stderr);
}

std::optional<Options> parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string(argv[++i]);
        };
        if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--desktop" || arg == "--shots" || arg == "--seconds" ||
                   arg == "--clock" || arg == tessaline::Relaunch::kDelayFlag) {
            auto v = value();
            if (!v) return std::nullopt;
            if (arg == "--desktop") o.desktop = *v;
            if (arg == "--shots") o.shots = *v;
            if (arg == "--clock") {
                if (*v != "manual" && *v != "real") return std::nullopt;
                o.manualClock = *v == "manual";
            }
            if (arg == "--seconds" || arg == tessaline::Relaunch::kDelayFlag) {
                char* end = nullptr;
                double s = std::strtod(v->c_str(), &end);
                if (end == v->c_str() || *end != '\0' || !(s >= 0) || !std::isfinite(s))
                    return std::nullopt;
                (arg == "--seconds" ? o.seconds : o.relaunchDelay) = s;
            }
        } else {
            return std::nullopt;
        }
    }
    return o;
}

// The default scenario: beside the working folder, else in the source tree the executable was
// built from (build/<preset>/app/tessaline).
fs::path defaultScenario() {
    fs::path name = fs::path("desktops") / "macbook-notch.json";
    if (fs::exists(name)) return name;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path candidate = exe.parent_path() / ".." / ".." / ".." / name;
        if (fs::exists(candidate)) return candidate.lexically_normal();
    }
    return name;
}

// The machine's notification service, when its session bus has one, takes the application's
// notifications; without one they stay on the simulated desktop.
std::unique_ptr<mpris::Notifier> systemNotifications(desktop::Desktop& simulated) {
    const auto icon = base::Bundle::main().iconFile();
    auto notifier = mpris::Notifier::open("Tessaline", icon ? icon->string() : "tessaline");
    if (!notifier) {
        std::fprintf(stderr, "tessaline: notifications stay on the simulated desktop: %s\n",
                     notifier.error().c_str());
        return nullptr;
    }
    mpris::Notifier* post = notifier->get();
    simulated.setSystemNotifications([post](const std::string& title, const std::string& message) {
        post->post(title, message);
        return true;
    });
    return std::move(*notifier);
}

}  // namespace

int main(int argc, char** argv) {
    base::Bundle::main().info.set("CFBundleShortVersionString", std::string(TESSALINE_VERSION));
    // A newer version that the updater installed and that still is what was signed runs in
    // this one's place; this call returns only when this version stays.
    (void)tessaline::UpdateHandOver::atProcessStart(argc, argv, TESSALINE_VERSION);
    auto options = parse(argc, argv);
    if (!options) {
        usage();
        return 2;
    }
    if (options->relaunchDelay) {
        std::this_thread::sleep_for(std::chrono::duration<double>(*options->relaunchDelay));
    }
    if (options->manualClock) {
        base::DispatchQueue::setInlineForTesting(true);
        base::RealClock real;
        base::setClock(std::make_shared<base::ManualClock>(1000.0, real.wallTime()));
    }
    auto& loop = base::RunLoop::main();

    fs::path file = options->desktop.value_or(defaultScenario());
    auto scenario = desktop::loadScenario(file);
    if (!scenario) {
        std::fprintf(stderr, "tessaline: %s\n", scenario.error().c_str());
        return 1;
    }
    // The simulated user's home folder, beside the Library the application uses.
    fs::path home = base::libraryDirectory().parent_path() / "Desktop Home";
    auto simulated = desktop::Desktop::fromScenario(*scenario, home);
    desktop::Desktop::install(simulated);
    desktop::Timeline timeline(*simulated, scenario->timeline);
    timeline.start();

    // The delegate lives until the process ends (its windows are in the screenshots); the
    // application object only borrows it.
    auto delegate = std::make_unique<tessaline::AppDelegate>();
    delegate->setPetFactory(tessaline::PetOnStage::factory());
    tessaline::PetOnStage::installHooks([] { return tessaline::TessalineIcon::menuBar(2); });
    tessaline::UI2PetAtlas::installHook();
    auto& app = desk::Application::shared();
    app.setDelegate(delegate.get());
    app.setActivationPolicy(desk::ActivationPolicy::Accessory);

    std::unique_ptr<desktop::Presenter> presenter;
    if (!options->headless) {
        presenter = desktop::Presenter::open(*simulated);
        if (!presenter) std::fputs("tessaline: no display, running headless\n", stderr);
        if (presenter) presenter->setIcon(tessaline::TessalineIcon::application());
    }
    // Sounds reach the machine's speakers only while the desktop is shown in a window, and
    // notifications its notification service.
    simulated->setAudible(presenter != nullptr);
    auto notifier = presenter ? systemNotifications(*simulated) : nullptr;
    // The presenter shows what changes as it changes, and sleeps while nothing does.
    if (presenter) presenter->start([&] { app.terminate(); });
    if (options->seconds) loop.post([&] { app.terminate(); }, *options->seconds);

    int status = app.run();

    if (options->shots) {
        desktop::Compositor compositor(*simulated);
        auto written = compositor.writeScreenshots(*options->shots, base::mediaTime());
        if (!written) {
            std::fprintf(stderr, "tessaline: %s\n", written.error().c_str());
            return 1;
        }
        for (const auto& path : *written) std::printf("tessaline: wrote %s\n", path.c_str());
    }
    simulated->setSystemNotifications(nullptr);
    notifier.reset();
    presenter.reset();
    app.setDelegate(nullptr);
    delegate.reset();
    desk::installBackend(nullptr);
    return status;
}
