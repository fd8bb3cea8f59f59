// A simulated desktop loaded from a scenario file and installed as desk's backend, under the
// manual clock.
#pragma once

#include <gtest/gtest.h>

#include "platform/desk/Application.h"
#include "platform/desk/Backend.h"
#include "platform/desktop/Desktop.h"
#include "platform/desktop/Scenario.h"
#include "tests/support/TestSupport.h"

class DesktopTest : public testing_support::ManualTimeTest {
  protected:
    // The timeline goes first because it was built on the desktop, and the backend is uninstalled
    // before our reference to the desktop is dropped. The base class cleans up last.
    void TearDown() override {
        timeline_.reset();
        desk::installBackend(nullptr);
        desktop_.reset();
        desk::Application::shared().resetForTesting();
        ManualTimeTest::TearDown();
    }

    // A file that fails to load fails the test but still installs an empty scenario, so the
    // returned reference is valid.
    desktop::Desktop& load(const std::string& name) {
        auto scenario = desktop::loadScenario(testing_support::sourceDir() / "desktops" / name);
        EXPECT_TRUE(scenario.ok()) << scenario.error();
        scenario_ = scenario.valueOr({});
        return install(scenario_);
    }
    // The timeline is only prepared here. Scripted changes wait for startTimeline, so a test can
    // add its observers first.
    desktop::Desktop& install(const desktop::Scenario& scenario) {
        desktop_ = desktop::Desktop::fromScenario(scenario, home() / "user");
        desktop::Desktop::install(desktop_);
        timeline_ = std::make_unique<desktop::Timeline>(*desktop_, scenario.timeline);
        return *desktop_;
    }
    void startTimeline() { timeline_->start(); }

    desktop::Scenario scenario_;
    std::shared_ptr<desktop::Desktop> desktop_;
    std::unique_ptr<desktop::Timeline> timeline_;
};
