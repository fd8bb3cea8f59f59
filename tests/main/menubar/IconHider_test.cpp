// The icon hider before macOS 27: where it places its chevron and separator (a first run, a
// kept layout, layouts it mends), hiding at once when turned on, revealing and hiding again 12 s
// later, the notification on every hide and show, turning on and off twice, and what the
// simulated menu bar shows in each state. Also the stored positions as log lines and the
// window behaviour that follows the macOS version.
#include <gtest/gtest.h>

#include "main/infra/Log.h"
#include "main/menubar/IconHider.h"
#include "main/menubar/MacOS27.h"
#include "main/menubar/StatusItemPositions.h"
#include "main/sensing/MenuBarZones.h"
#include "platform/desk/Window.h"
#include "platform/base/UserDefaults.h"
#include "tests/main/menubar/MenubarFixture.h"

namespace tessaline::testing {
namespace {

using StatusItemPositions::get;

// Follows the hider on a simulated macOS 14, where a separator stretched to 10000 points pushes
// the icons on its left off the bar. Positions are kept in the user defaults and grow to the left:
// the application's item is at 0, the chevron at 1, the separator at 2. Turning on settles these
// positions and hides at once; a reveal starts a 12 s count that ends in hiding again. The tests
// move time by hand and count the posted changes in iconsChanged. The last tests leave the hider
// aside and read the stored positions and the macOS version switch directly.
class IconHiderTest : public MenubarTest {
  protected:
    IconHider& turnOn() {
        loadAt(14);
        addMainItem();
        makeHider().setEnabled(true);
        return *hider;
    }
};

// An empty chevron or separator means that nothing is stored under that name before the hider is
// turned on.
struct Placement {
    const char* name;
    std::optional<double> chevron, separator;
    bool flag;
    double expectChevron, expectSeparator;
    const char* expectLog;  // null: nothing placed
};

TEST_F(IconHiderTest, PlacesItsItemsBesideTheApplicationsItemUnlessAGoodLayoutIsStored) {
    // A stored layout stays only if the flag is set and both positions are there in strictly
    // growing order, application's item, chevron, separator. So 5 and 9 stay, while 0 and 9 fail
    // at the chevron and 5 and 5 at the separator; a rejected layout becomes 1 and 2.
    const Placement cases[] = {
        {"a first run", std::nullopt, std::nullopt, false, 1, 2,
         "icon hider: placed next to the Tessaline icon (was chevron=- separator=-)"},
        {"a stored layout with the flag stays", 5, 9, true, 5, 9, nullptr},
        {"the same layout without the flag is replaced", 5, 9, false, 1, 2,
         "icon hider: placed next to the Tessaline icon (was chevron=5.0 separator=9.0)"},
        {"a chevron not left of the application's item", 0, 9, true, 1, 2,
         "icon hider: placed next to the Tessaline icon (was chevron=0.0 separator=9.0)"},
        {"a separator not left of the chevron", 5, 5, true, 1, 2,
         "icon hider: placed next to the Tessaline icon (was chevron=5.0 separator=5.0)"},
        {"a separator missing", 5, std::nullopt, true, 1, 2,
         "icon hider: placed next to the Tessaline icon (was chevron=5.0 separator=-)"},
    };
    for (const Placement& c : cases) {
        SCOPED_TRACE(c.name);
        auto& defaults = base::UserDefaults::standard();
        // The defaults outlast each case, so positions and flag are cleared first. Otherwise the 1
        // and 2 written by one case would count as a good layout in the next.
        for (const char* name : {"tessaline.chevron", "tessaline.separator"}) {
            defaults.remove(StatusItemPositions::key(name));
        }
        defaults.remove(IconHider::kLayoutKey);
        if (c.chevron) StatusItemPositions::set("tessaline.chevron", *c.chevron);
        if (c.separator) StatusItemPositions::set("tessaline.separator", *c.separator);
        if (c.flag) defaults.set(IconHider::kLayoutKey, base::Value(true));
        // The log also keeps growing over the cases, so only the difference tells whether this one
        // placed anything.
        const std::size_t before = logged("icon hider: placed").size();
        IconHider& h = turnOn();
        EXPECT_EQ(get("tessaline.chevron"), c.expectChevron);
        EXPECT_EQ(get("tessaline.separator"), c.expectSeparator);
        EXPECT_EQ(defaults.boolValue(IconHider::kLayoutKey), std::optional<bool>(true));
        const auto placed = logged("icon hider: placed");
        if (c.expectLog) {
            ASSERT_EQ(placed.size(), before + 1);
            EXPECT_EQ(placed.back(), c.expectLog);
        } else {
            EXPECT_EQ(placed.size(), before);
        }
        // Each round adds a main item and a hider of its own, so both are taken down here and the
        // next round starts with an empty place on the bar.
        h.setEnabled(false);
        hider.reset();
        desk::StatusBar::system().removeStatusItem(main);
        main.reset();
    }
}

TEST_F(IconHiderTest, TurningOnHidesAtOnceBehindA10000PointSeparator) {
    IconHider& h = turnOn();
    ASSERT_TRUE(h.enabled());
    EXPECT_TRUE(h.collapsed());
    // The separator does the hiding by its length alone; it has no image in this state.
    EXPECT_EQ(h.separator()->length(), 10000);
    EXPECT_EQ(h.separator()->button()->image(), nullptr);
    EXPECT_TRUE(h.separator()->button()->appearsDisabled());
    EXPECT_EQ(h.chevron()->length(), desk::kSquareStatusItemLength);
    EXPECT_EQ(h.chevronSymbol(), "chevron.compact.left");
    EXPECT_EQ(h.chevronDescription(), "Show Icons") << "in the scenario's English";
    EXPECT_NE(h.chevron()->button()->image(), nullptr);
    EXPECT_EQ(h.chevron()->button()->accessibilityLabel(), "Show or Hide Icons");
    // Turning on and hiding at once count as a single change.
    EXPECT_EQ(iconsChanged, 1);
    const auto on = logged("icon hider: on | positions: ");
    // ASSERT, because the next line reads the first element.
    ASSERT_EQ(on.size(), 1u);
    EXPECT_EQ(on[0], "icon hider: on | positions: tessaline.chevron=1, tessaline.main=0, "
                     "tessaline.separator=2");
    // Right to left: Control Center stays rightmost, then our three items; everything left of
    // the stretched separator is off the bar.
    EXPECT_EQ(shownItems(),
              (std::vector<std::string>{"Control Center", "tessaline.main", "tessaline.chevron"}));
}

TEST_F(IconHiderTest, ARevealShowsTheIconsAndTheyHideAgainTwelveSecondsLater) {
    IconHider& h = turnOn();
    h.toggle();
    EXPECT_FALSE(h.collapsed());
    EXPECT_EQ(h.separator()->length(), 9);
    EXPECT_NE(h.separator()->button()->image(), nullptr);
    EXPECT_EQ(h.chevronSymbol(), "chevron.compact.right");
    EXPECT_EQ(h.chevronDescription(), "Hide Icons");
    EXPECT_EQ(iconsChanged, 2);
    const auto shown = shownItems();
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Dropbox"), shown.end());
    // The list runs from right to left: Control Center, the application's item, the chevron, then
    // the separator at index 3. The icons that came back follow it.
    EXPECT_EQ(shown[3], "tessaline.separator");

    // The two steps close in on the limit: still shown at 11.9 s, hidden at 12.
    advance(11.9);
    EXPECT_FALSE(h.collapsed());
    advance(0.1);
    EXPECT_TRUE(h.collapsed()) << "hidden again 12 s after the reveal";
    EXPECT_EQ(h.separator()->length(), 10000);
    EXPECT_EQ(iconsChanged, 3);
}

TEST_F(IconHiderTest, ASecondRevealRestartsTheFullTwelveSeconds) {
    IconHider& h = turnOn();
    h.reveal();
    // The first count would end at 12 s. The second reveal comes at 8 s and moves the end to 20 s,
    // so the icons are still shown at 19 s and hidden one second later.
    advance(8);
    h.collapse();
    h.reveal();
    advance(11);
    EXPECT_FALSE(h.collapsed()) << "the first reveal's count was cancelled";
    advance(1);
    EXPECT_TRUE(h.collapsed());
    h.collapse();
    // Turning on, reveal, collapse, reveal, the timed hide and the last collapse make six.
    EXPECT_EQ(iconsChanged, 6) << "every hide and show posts, also a hide while hidden";
}

TEST_F(IconHiderTest, OnTwiceMakesOnePairAndOffTwiceLogsOnceAndPostsNothing) {
    IconHider& h = turnOn();
    const auto chevron = h.chevron();
    h.setEnabled(true);
    // The same object as before: turning on again must not replace the chevron the user already
    // sees.
    EXPECT_EQ(h.chevron(), chevron);
    EXPECT_EQ(logged("icon hider: on").size(), 1u);
    // Revealed first, so that a re-hide is pending when the hider is turned off.
    h.reveal();
    const int posted = iconsChanged;
    h.setEnabled(false);
    h.setEnabled(false);
    EXPECT_FALSE(h.enabled());
    EXPECT_FALSE(h.collapsed());
    EXPECT_EQ(countLogged("icon hider: off"), 1);
    EXPECT_EQ(iconsChanged, posted);
    advance(13);
    EXPECT_FALSE(h.collapsed()) << "turning off cancels the pending re-hide";
    EXPECT_EQ(shownItems().size(), 8u) << "the icons are all back, our own item among them";
}

TEST_F(IconHiderTest, AHiderThatIsOffChangesNothingAndPostsNothing) {
    loadAt(14);
    addMainItem();
    // Made but not turned on, so each of the four calls below meets a hider without items.
    IconHider& h = makeHider();
    h.toggle();
    h.collapse();
    h.reveal();
    h.toggleClicked();
    EXPECT_FALSE(h.enabled());
    EXPECT_FALSE(h.collapsed());
    EXPECT_EQ(iconsChanged, 0);
    // Longer than the 12 s count, to show that the ignored reveal did not start one.
    advance(13);
    EXPECT_EQ(iconsChanged, 0);
}

TEST_F(IconHiderTest, AClickOnTheChevronRevealsAndARehideAfterTheHiderIsGoneDoesNothing) {
    IconHider& h = turnOn();
    const desk::Rect f = h.chevron()->window()->frame();
    // The click goes through the simulated desktop at the middle of the chevron's window, so the
    // button's own wiring is tested and not just the method behind it.
    desktop_->click({f.midX(), f.midY()});
    drain();
    EXPECT_FALSE(h.collapsed());
    // Destroyed while the re-hide is pending. The reference h is dead from here on, so the check
    // uses the fixture's counter, which stays at the turning on and the reveal.
    hider.reset();
    advance(13);
    EXPECT_EQ(iconsChanged, 2);
}

TEST_F(IconHiderTest, StoredPositionsReadAsLogTextAndNonNumbersReadAsNone) {
    loadAt(14);
    auto& defaults = base::UserDefaults::standard();
    defaults.set(StatusItemPositions::key("b.item"), base::Value(2.5));
    defaults.set(StatusItemPositions::key("a.item"), base::Value(std::int64_t{7}));
    defaults.set(StatusItemPositions::key("c.item"), base::Value("left"));
    defaults.set("unrelated", base::Value(1.0));
    // Sorted by name and without the prefix of the key; the unrelated entry is left out. A whole
    // number prints without decimals here, whereas decimal() writes 1.0. The text value is listed
    // although get() gives nothing for it.
    EXPECT_EQ(StatusItemPositions::dump(), "a.item=7, b.item=2.5, c.item=left");
    EXPECT_EQ(get("a.item"), 7.0);
    EXPECT_EQ(get("c.item"), std::nullopt);
    EXPECT_EQ(get("missing"), std::nullopt);
    EXPECT_EQ(StatusItemPositions::decimal(1), "1.0");
    EXPECT_EQ(StatusItemPositions::decimal(2.5), "2.5");
}

TEST_F(IconHiderTest, TheWindowBehaviourFollowsTheMacOSVersion) {
    const struct {
        int major;
        bool on;
        // The version 14 case comes after 27 and 28, so an answer left over from them would be
        // noticed.
        std::uint64_t raw;
    } cases[] = {{26, false, 593}, {27, true, 585}, {28, true, 585}, {14, false, 593}};
    loadAt(14);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.major);
        desktop_->setOSVersion({c.major, 0, 0});
        MenuBarZones::resetForTesting();  // as a process started on that version
        EXPECT_EQ(MacOS27::on(), c.on);
        EXPECT_EQ(static_cast<std::uint64_t>(MacOS27::overlayBehavior()), c.raw);
    }
}

TEST_F(IconHiderTest, TheMacOS27SwitchIsWorkedOutOnceAndKeptForTheProcess) {
    loadAt(14);
    EXPECT_FALSE(MacOS27::on());
    // The version changes without a reset, so only a kept answer can still be false.
    desktop_->setOSVersion({27, 0, 0});
    EXPECT_FALSE(MacOS27::on()) << "the answer of the first use is kept";
    EXPECT_EQ(static_cast<std::uint64_t>(MacOS27::overlayBehavior()), 593u)
        << "and the windows' behaviour follows it";
    MenuBarZones::resetForTesting();
    EXPECT_TRUE(MacOS27::on()) << "a new process works it out again";
}

}  // namespace
}  // namespace tessaline::testing
