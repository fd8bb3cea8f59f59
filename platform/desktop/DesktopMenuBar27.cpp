// The macOS 27 side of the simulated menu bar: the menu-bar agent that owns the overflow
// chevron, and the menu-bar client framework whose restrictions hide other applications'
// status items.
#include "platform/desktop/Desktop.h"

namespace desktop {

using Lock = std::lock_guard<std::recursive_mutex>;

namespace {
constexpr const char* kFrameworkPath =
    "/System/Library/PrivateFrameworks/MenuBarClientCore.framework/MenuBarClientCore";
constexpr int kFirstMajorWithService = 27;
}  // namespace

void Desktop::setOSVersion(desk::OperatingSystemVersion version) {
    {
        Lock lock(mutex_);
        osVersion_ = version;
    }
    updateMenuBarAgent();
}

void Desktop::setMenuBarService(MenuBarServiceSpec spec) {
    {
        Lock lock(mutex_);
        menuBarSpec_ = std::move(spec);
        // The running service was built from the old spec. updateMenuBarAgent() only builds one
        // when none exists, so the old one has to go first.
        menuBar27_.reset();
    }
    updateMenuBarAgent();
}

// Brings the agent and the service in line with the system version, and may be called repeatedly:
// what is already there is kept.
void Desktop::updateMenuBarAgent() {
    const bool on = osVersion_.major >= kFirstMajorWithService;
    {
        Lock lock(mutex_);
        if (on && application(kMenuBarAgentBundle) == nullptr) {
            AppSpec agent;
            agent.bundleIdentifier = kMenuBarAgentBundle;
            agent.name = "MenuBarAgent";
            agent.policy = desk::ActivationPolicy::Prohibited;
            addApplication(agent);
        }
        if (!on) {
            menuBar27_.reset();
        } else if (!menuBar27_) {
            menuBar27_ = std::make_shared<MenuBarService>(menuBarSpec_);
            // Callers of openPrivateFramework() share ownership of the service, so it can outlive
            // the desktop. The weak flag turns a late change into a no-op.
            menuBar27_->onChange = [this, alive = std::weak_ptr<bool>(alive_)] {
                if (auto a = alive.lock(); a && *a) placeStatusItems();
            };
        }
    }
    placeStatusItems();
}

std::shared_ptr<desk::mbclient::Framework> Desktop::openPrivateFramework(const std::string& path) {
    Lock lock(mutex_);
    // Gives null for another path, below version 27, or when the spec leaves the framework out.
    if (path != kFrameworkPath || !menuBar27_ || !menuBarSpec_.framework) return nullptr;
    return menuBar27_;
}

}  // namespace desktop
