// The application object: activation policy, activation, termination and the delegate that
// hears about launch, termination, URLs opened with the application and reopen requests.
// run() finishes launching and runs the main run loop until terminate().
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/desk/Workspace.h"

namespace desk {

class ApplicationDelegate {
  public:
    virtual ~ApplicationDelegate() = default;
    virtual void applicationDidFinishLaunching() {}
    virtual void applicationWillTerminate() {}
    // Files (as paths) and links handed to the application, in the order received.
    virtual void applicationOpenURLs(const std::vector<std::string>& urls) { (void)urls; }
    virtual bool applicationShouldHandleReopen(bool hasVisibleWindows) {
        (void)hasVisibleWindows;
        return true;
    }
};

class Application {
  public:
    static Application& shared();

    void setDelegate(ApplicationDelegate* delegate) { delegate_ = delegate; }
    ApplicationDelegate* delegate() const { return delegate_; }

    void setActivationPolicy(ActivationPolicy policy);
    ActivationPolicy activationPolicy() const { return policy_; }

    void activate();
    bool isActive() const;
    std::int32_t processIdentifier() const;

    // Tells the delegate that launching finished (once).
    void finishLaunching();
    bool isRunning() const { return launched_; }
    // Finishes launching, then runs the main run loop until terminate(). Returns 0.
    int run();
    // Tells the delegate and stops the main run loop.
    void terminate();
    bool isTerminated() const { return terminated_; }

    // Desktop side: URLs opened with the application and the reopen request.
    void openURLs(const std::vector<std::string>& urls);
    bool reopen(bool hasVisibleWindows);

    // Tests: back to the state before launch.
    void resetForTesting();

  private:
    ApplicationDelegate* delegate_ = nullptr;
    ActivationPolicy policy_ = ActivationPolicy::Regular;
    bool launched_ = false;
    bool terminated_ = false;
};

}  // namespace desk
