// The fixture of the icon-hiding tests: manual time, a fresh run log, the simulated desktop of
// a scenario (at the macOS version a test asks for), the application's own status item as the
// shell makes it ("tessaline.main", its place seeded at 0), and a count of
// "tessaline.iconsChanged". Process-wide state of the subsystem is reset around each test.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "main/menubar/IconHider.h"
#include "main/menubar/MenuBar27.h"
#include "platform/base/NotificationCenter.h"
#include "platform/desk/StatusItem.h"
#include "tests/platform/desktop/DesktopFixture.h"

namespace tessaline::testing {

class MenubarTest : public DesktopTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The scenario "many-icons.json" at macOS `major`; `prepare` may change it first.
    desktop::Desktop& loadAt(int major,
                             const std::function<void(desktop::Scenario&)>& prepare = {});
    // The shell's own status item, placed as at launch.
    desk::StatusItem& addMainItem();
    // A manager and a hider on it (the hider is made after the manager).
    IconHider& makeHider();

    void drain();
    std::vector<std::string> logged(const std::string& prefix) const;
    int countLogged(const std::string& line) const;
    // The names of the status items the menu bar of screen 0 shows, right to left.
    std::vector<std::string> shownItems() const;

    int iconsChanged = 0;
    std::shared_ptr<desk::StatusItem> main;
    std::unique_ptr<MenuBar27> manager;
    std::unique_ptr<IconHider> hider;

  private:
    std::optional<base::ObserverToken> changes_;
};

}  // namespace tessaline::testing
