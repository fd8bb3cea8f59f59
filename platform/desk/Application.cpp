/*
 * Keeps the launch and termination state of one shared object and passes events to a delegate,
 * held as a plain pointer that may be null and is not owned. finishLaunching() and terminate() set
 * their flag before calling the delegate, so a nested or repeated call returns at once.
 */
#include "platform/desk/Application.h"

#include "platform/base/RunLoop.h"
#include "platform/desk/Backend.h"

namespace desk {

Application& Application::shared() {
    static Application app;
    return app;
}

void Application::setActivationPolicy(ActivationPolicy policy) {
    policy_ = policy;
}

void Application::activate() {
    backend().activateApplication();
}
bool Application::isActive() const {
    return backend().applicationIsActive();
}
std::int32_t Application::processIdentifier() const {
    return backend().processIdentifier();
}

void Application::finishLaunching() {
    if (launched_) return;
    launched_ = true;
    if (delegate_) delegate_->applicationDidFinishLaunching();
}

int Application::run() {
    finishLaunching();
    // A delegate that terminates while launching has already set the flag, so the loop is not
    // entered.
    if (!terminated_) base::RunLoop::main().run();
    return 0;
}

void Application::terminate() {
    if (terminated_) return;
    terminated_ = true;
    if (delegate_) delegate_->applicationWillTerminate();
    base::RunLoop::main().stop();
}

void Application::openURLs(const std::vector<std::string>& urls) {
    if (delegate_ && !urls.empty()) delegate_->applicationOpenURLs(urls);
}

bool Application::reopen(bool hasVisibleWindows) {
    // With no delegate the answer matches the delegate's own default.
    return delegate_ ? delegate_->applicationShouldHandleReopen(hasVisibleWindows) : true;
}

void Application::resetForTesting() {
    delegate_ = nullptr;
    policy_ = ActivationPolicy::Regular;
    launched_ = false;
    terminated_ = false;
}

}  // namespace desk
