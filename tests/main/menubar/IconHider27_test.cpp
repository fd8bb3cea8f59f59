// The icon hider from macOS 27 on: the chevron alone drives the system's restriction, nothing
// starts when the mechanism is unavailable, the separator's stored place and the layout flag are
// left alone, and when the system refuses to hide, the chevron says "shown" again, once.
#include <gtest/gtest.h>

#include "main/menubar/IconHider.h"
#include "main/menubar/StatusItemPositions.h"
#include "platform/base/UserDefaults.h"
#include "tests/main/menubar/MenubarFixture.h"

namespace tessaline::testing {
namespace {

// Runs the hider on a simulated macOS 27, where hiding is a request to the system that is answered
// later, and checks the hider, its manager, the log and the stored values against each other. The
// fixture prepares the system's answers and the application's path, adds the main item and only
// then turns the hider on. Time moves only when a test advances it, so the state before an answer
// can be told from the state after it.
class IconHider27Test : public MenubarTest {
  protected:
    IconHider& turnOn(std::vector<desktop::MenuBarAnswer> answers = {},
                      std::string appPath = "/Applications/Tessaline.app") {
        // The answers and the path have to be in the scenario before the hider is turned on,
        // because turning on already sends the first request. Both are moved out, so the closure
        // is good for one run.
        loadAt(27, [&](desktop::Scenario& s) {
            s.menuBarService.answers = std::move(answers);
            s.appPath = std::move(appPath);
        });
        addMainItem();
        makeHider().setEnabled(true);
        return *hider;
    }
};

TEST_F(IconHider27Test, TheChevronAloneHidesThroughTheSystemAndKeepsTheSeparatorsPlace) {
    auto& defaults = base::UserDefaults::standard();
    // Stored before turning on, and different from the 2 and true that the layout before macOS 27
    // writes, so an overwrite would show.
    StatusItemPositions::set("tessaline.separator", 7);
    defaults.set(IconHider::kLayoutKey, base::Value(false));
    IconHider& h = turnOn();
    ASSERT_TRUE(h.enabled());
    EXPECT_EQ(h.separator(), nullptr);
    EXPECT_TRUE(h.collapsed());
    EXPECT_EQ(h.chevronSymbol(), "chevron.compact.left");
    EXPECT_EQ(StatusItemPositions::get("tessaline.chevron"), 1.0);
    EXPECT_EQ(StatusItemPositions::get("tessaline.separator"), 7.0);
    EXPECT_EQ(defaults.boolValue(IconHider::kLayoutKey), std::optional<bool>(false));
    EXPECT_EQ(logged("icon hider 27: on").back(),
              "icon hider 27: on | kept visible [\"com.apple.TextInputMenuAgent\"]");
    // The hider says collapsed at once, but the manager holds something only after the system's
    // answer.
    advance(1);
    EXPECT_EQ(manager->heldCount(), 1);

    h.toggle();
    EXPECT_EQ(manager->heldCount(), 0);
    EXPECT_FALSE(manager->collapsed());
    // 12 s until the icons hide again, and half a second for the system's answer.
    advance(12.5);
    EXPECT_TRUE(h.collapsed());
    EXPECT_EQ(manager->heldCount(), 1) << "hidden again 12 s later";

    h.setEnabled(false);
    h.setEnabled(false);
    EXPECT_EQ(h.chevron(), nullptr);
    EXPECT_EQ(manager->heldCount(), 0);
    EXPECT_EQ(logged("icon hider 27: off").size(), 1u);
}

TEST_F(IconHider27Test, UnavailableItLogsWhyAndStaysOff) {
    IconHider& h = turnOn({}, "/Users/me/Downloads/Tessaline.app");
    EXPECT_FALSE(h.enabled());
    EXPECT_EQ(logged("icon hider 27: ").back(),
              "icon hider 27: unavailable (system mechanism true, in Applications false)");
    h.toggle();
    EXPECT_FALSE(h.collapsed());
    EXPECT_EQ(iconsChanged, 0);
    EXPECT_TRUE(desktop_->menuBarService()->activations().empty());
}

TEST_F(IconHider27Test, WhenTheSystemRefusesTheChevronSaysShownAgainOnce) {
    // The refusal comes after 0.3 s, so the hider first reports hidden and is corrected during the
    // next second.
    IconHider& h = turnOn({{.delay = 0.3, .error = "Denied"}});
    EXPECT_TRUE(h.collapsed());
    advance(1);
    EXPECT_FALSE(h.collapsed());
    EXPECT_FALSE(manager->collapsed());
    EXPECT_EQ(h.chevronSymbol(), "chevron.compact.right");
    EXPECT_EQ(logged("icon hider 27: hiding failed").size(), 1u);
    EXPECT_EQ(logged("icon hider 27: hiding failed").back(),
              "icon hider 27: hiding failed, icons stay shown (Denied)");
    EXPECT_EQ(iconsChanged, 2) << "the hide, then the correction";
    advance(13);
    EXPECT_FALSE(h.collapsed()) << "no automatic re-hide after a refusal";
    // A click still asks again. Only one answer is listed, and the test relies on it serving this
    // request too.
    h.toggle();
    advance(1);
    EXPECT_FALSE(h.collapsed()) << "refused again";
    EXPECT_EQ(logged("icon hider 27: hiding failed").size(), 2u);
}

}  // namespace
}  // namespace tessaline::testing
