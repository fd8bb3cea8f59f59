// The shell's three quick handlers on the simulated Mac: another application's activation
// re-measures every overlay's bar 0.35 s and 0.9 s later (this application's own does nothing),
// a space switch puts a drifted overlay back at once, and the accessibility display options,
// with the developer's simulations, reach the model with one log line.
#include "main/model/BarModel.h"
#include "main/sensing/AXMenus.h"
#include "main/sensing/DevSim.h"
#include "platform/desk/Application.h"
#include "platform/desk/Workspace.h"
#include "tests/main/app/AppFixture.h"

namespace tessaline::testing {
namespace {

// Both remeasuring tests watch a counter instead of the bars: countMeasurements installs a font
// measure that bumps it, activate posts the notification, and the simulated clock decides when the
// handler's timers fire.
class ShellHandlersTest : public AppTest {
  protected:
    // Counts the bar measurements: every one estimates the menus' end once, measuring the
    // application's name in bold.
    void countMeasurements() {
        // The lambda captures its own copy of the shared pointer, so the counter stays alive for
        // as long as the installed measure does. Widths are 7 per byte whatever the font, so
        // "File" measures 28 on any machine.
        AXMenus::setMeasureForTesting(MenuFontMeasure{
            .fontName = "Counting", .pointSize = 13,
            .width = [count = measurements](std::string_view text, bool bold) {
                // Regular text gets a width but is not counted, otherwise the total would depend
                // on how many strings one estimate measures.
                if (bold) ++*count;
                return 7.0 * static_cast<double>(text.size());
            }});
    }
    void activate(std::int64_t pid) {
        desk::workspaceCenter().post(desk::kDidActivateApplication, base::Dict{{"pid", pid}});
    }

    std::shared_ptr<int> measurements = std::make_shared<int>(0);
};

// One activation must add two measurements per moment, one for each overlay. The checks fall at
// 0.34, 0.36, 0.88 and 0.90 s, on both sides of each due time, so a timer that is early, late or
// missing changes a count.
TEST_F(ShellHandlersTest, AnotherAppsActivationRemeasuresEveryOverlayAfterAThirdAndNineTenths) {
    AppDelegate& app = launch("two-screens.json");
    ASSERT_EQ(app.overlays().size(), 2u);
    countMeasurements();
    advance(3);  // the launch's own measurements are over
    const int before = *measurements;
    // Adding 1000 to this process's own pid gives a number that cannot equal it, which is all this
    // test needs of the other application.
    activate(desk::Application::shared().processIdentifier() + 1000);
    advance(0.34);
    EXPECT_EQ(*measurements, before) << "not yet";
    advance(0.02);
    EXPECT_EQ(*measurements, before + 2) << "both overlays at 0.35 s";
    advance(0.52);
    EXPECT_EQ(*measurements, before + 2);
    advance(0.02);
    EXPECT_EQ(*measurements, before + 4) << "and again at 0.9 s";
}

TEST_F(ShellHandlersTest, ThisApplicationsOwnActivationSchedulesNothing) {
    AppDelegate& app = launch("macbook-notch.json");
    ASSERT_EQ(app.overlays().size(), 1u);
    countMeasurements();
    advance(3);
    activate(desk::Application::shared().processIdentifier());
    // The periodic checks measure too, so look at the two moments another app's would.
    advance(0.34);
    // The baseline is read again just before each 0.02 s window, so a periodic measurement in the
    // long stretch before it cannot be taken for a reaction to the activation.
    int before = *measurements;
    advance(0.02);
    EXPECT_EQ(*measurements, before) << "nothing at 0.35 s";
    advance(0.52);
    before = *measurements;
    advance(0.02);
    EXPECT_EQ(*measurements, before) << "nothing at 0.9 s";
}

TEST_F(ShellHandlersTest, ASpaceSwitchPutsEveryDriftedOverlayBackAtOnce) {
    AppDelegate& app = launch("two-screens.json");
    ASSERT_EQ(app.overlays().size(), 2u);
    std::vector<desk::Rect> home;
    for (const auto& overlay : app.overlays()) {
        home.push_back(overlay->panel().frame());
        // The copy leaves the saved frame untouched; just the vertical origin moves, so the size
        // and the horizontal position stay right.
        desk::Rect moved = home.back();
        moved.origin.y -= 300;
        overlay->panel().setFrame(moved, false);
    }
    // No advance or drain follows, so the frames must already be back when this call returns; a
    // handler that waited for a timer would fail below.
    desktop_->spaceChanged();
    for (std::size_t i = 0; i < home.size(); ++i) {
        EXPECT_EQ(app.overlays()[i]->panel().frame(), home[i]) << "overlay " << i << ", no waiting";
        EXPECT_TRUE(app.overlays()[i]->panel().isVisible());
    }
    // Two overlays drifted, so two lines. The second switch finds both in place and must leave the
    // total at 2.
    EXPECT_EQ(static_cast<int>(logged("overlay drifted to ").size()), 2);
    desktop_->spaceChanged();
    EXPECT_EQ(static_cast<int>(logged("overlay drifted to ").size()), 2)
        << "an overlay in place is only brought to the front";
}

// Each row pairs the inputs with the three values the model must hold. Motion and transparency are
// true when either the Mac's option or its simulation is on; contrast has no simulation and
// follows the option alone.
struct AccessibilityCase {
    const char* when;
    desktop::Options options;
    bool simMotion, simTransparency;
    bool motion, transparency, contrast;
};

// All rows run on one launched application. Each sets both simulations and the whole options
// value, so nothing carries over from the row before. Rows two and three give the model the same
// values, yet each must still log a line.
TEST_F(ShellHandlersTest, TheAccessibilityOptionsAndTheirSimulationsReachTheModel) {
    const AccessibilityCase cases[] = {
        {"nothing is asked for", {}, false, false, false, false, false},
        {"the Mac reduces motion", {.reduceMotion = true}, false, false, true, false, false},
        {"the developer simulates reduced motion", {}, true, false, true, false, false},
        {"the Mac reduces transparency", {.reduceTransparency = true}, false, false, false, true, false},
        {"the developer simulates reduced transparency", {}, false, true, false, true, false},
        {"the Mac increases contrast", {.increaseContrast = true}, false, false, false, false, true},
        {"everything at once",
         {.reduceMotion = true, .reduceTransparency = true, .increaseContrast = true}, true, true,
         true, true, true},
    };
    AppDelegate& app = launch("macbook-notch.json");
    for (const AccessibilityCase& c : cases) {
        SCOPED_TRACE(c.when);
        DevSim::setReduceMotion(c.simMotion);
        DevSim::setReduceTransparency(c.simTransparency);
        // Counting after the simulations are set leaves out anything those setters might log, so
        // the one new line belongs to setOptions.
        const std::size_t lines = logged("accessibility: ").size();
        desktop_->setOptions(c.options);
        EXPECT_EQ(app.model()->reduceMotion(), c.motion);
        EXPECT_EQ(app.model()->reduceTransparency(), c.transparency);
        EXPECT_EQ(app.model()->increaseContrast(), c.contrast);
        const auto all = logged("accessibility: ");
        // This has to be fatal, because all.back() below needs a list that is not empty.
        ASSERT_EQ(all.size(), lines + 1) << "one line per change";
        const auto text = [](bool v) { return v ? "true" : "false"; };
        EXPECT_EQ(all.back(), std::string("accessibility: reduceMotion=") + text(c.motion) +
                                  " reduceTransparency=" + text(c.transparency) +
                                  " increaseContrast=" + text(c.contrast));
    }
}

}  // namespace
}  // namespace tessaline::testing
