// The panel's header and notices: the status line as the model says, the master switch writing
// `enabled` with its sounds, the notices' slots and their precedence, the menu bar's auto-hide
// setting read from the global domain, the notices' buttons and the settings links they open,
// and the render size of the now-showing strip.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "main/model/BarModel.h"
#include "main/panel/NowShowcase.h"
#include "main/panel/PanelHeader.h"
#include "main/panel/PanelNotices.h"
#include "platform/base/UserDefaults.h"
#include "platform/views/Host.h"
#include "platform/views/Views.h"
#include "tests/main/kit/KitSoundFixture.h"

namespace {

using namespace tessaline;

// Drives the panel header and its notices against a real model and checks what they say and do.
// The fixture owns one BarModel and at most one mounted Host. Tests change the model, then either
// ask the static functions of PanelHeader and PanelNotices directly or mount the view, search its
// accessibility tree and click at the centre of the element found. The mounted views keep a raw
// pointer to the model, so the host must go first. The strip-size test at the end needs none of
// this and stands outside the fixture.
class PanelHeaderTest : public KitSoundTest {
  protected:
    void SetUp() override {
        KitSoundTest::SetUp();
        owned_ = std::make_unique<BarModel>();
    }
    // The host goes before the model its views point at. The simulated auto-hide is a static value
    // that outlives the test, so it is cleared here or later tests would see a hidden menu bar.
    void TearDown() override {
        host_.reset();
        owned_.reset();
        PanelNotices::simAutoHide() = false;
        KitSoundTest::TearDown();
    }
    BarModel& model() { return *owned_; }
    // Replaces any earlier host, so a reference returned before is dead after a second call. The
    // closing update lays the content out, which gives the accessibility elements the frames that
    // clicks rely on.
    views::Host& mountAt(views::View content, views::Size size) {
        host_ = std::make_unique<views::Host>(
            content.frame(size.width, size.height, views::Alignment::topLeading()),
            views::HostOptions{.environment = views::Environment{}.with(
                                   views::env::colorScheme, views::ColorScheme::Dark)});
        host_->setSize(size);
        host_->update();
        return *host_;
    }
    // Clicks the element labelled `label` with that role (the product name and the switch
    // share one label).
    void clickLabelled(const std::string& label, views::AxRole role = views::AxRole::Button) {
        // The tree is kept in a local because the element found is a pointer into it. The ASSERT
        // below leaves only this helper, so a failed lookup is recorded but the calling test runs
        // on.
        const views::AxElement tree = host_->accessibility();
        const views::AxElement* e = withRole(tree, label, role);
        ASSERT_NE(e, nullptr) << tree.dump();
        host_->mouseDown(e->frame.center());
        host_->mouseUp(e->frame.center());
        host_->update();
        advance(0.05);
    }
    // Searches depth first, the element itself before its children, and returns the first match.
    // The result points into `at`, so the caller must keep the tree alive.
    static const views::AxElement* withRole(const views::AxElement& at, const std::string& label,
                                            views::AxRole role) {
        if (at.label == label && at.role == role) return &at;
        for (const auto& child : at.children) {
            if (const auto* found = withRole(child, label, role)) return found;
        }
        return nullptr;
    }
    // Replaces the whole power state and reports battery power in either case; only the low-power
    // flag follows `on`.
    void lowPowerMode(bool on) { model().apply(PowerState{.onBattery = true, .lowPower = on}); }
    std::unique_ptr<views::Host> host_;
    std::unique_ptr<BarModel> owned_;
};

// The conditions pile up and none is taken back: the low-power pause still holds when the manual
// one is added, and both still hold when the switch goes off. Each expected line therefore also
// shows which condition wins.
TEST_F(PanelHeaderTest, TheStatusLineFollowsTheSwitchAndThePause) {
    EXPECT_EQ(PanelHeader::status(model()), "Включено");
    model().setPauseOnBattery(true);
    lowPowerMode(true);
    EXPECT_EQ(PanelHeader::status(model()), "Пауза · режим энергосбережения");
    model().setManualPause(true);
    EXPECT_EQ(PanelHeader::status(model()), "Пауза · включена вручную");
    model().setEnabled(false);
    EXPECT_EQ(PanelHeader::status(model()), "Выключено") << "the switch wins over any pause";
}

TEST_F(PanelHeaderTest, TheMasterSwitchTurnsTheDecorationOffAndOnWithItsSounds) {
    mountAt(views::View(PanelHeader{.model = &model()}), {320, 40});
    clickLabelled("Tessaline", views::AxRole::Switch);
    EXPECT_FALSE(model().enabled());
    clickLabelled("Tessaline", views::AxRole::Switch);
    EXPECT_TRUE(model().enabled());
    EXPECT_EQ(sounds(), (std::vector<std::string>{"ui_off", "ui_on"}));
}

TEST_F(PanelHeaderTest, TheStatusShownFollowsTheModelWithoutAnotherMount) {
    views::Host& h = mountAt(views::View(PanelHeader{.model = &model()}), {320, 40});
    EXPECT_NE(h.accessibility().find("Включено"), nullptr) << h.accessibility().dump();
    model().setEnabled(false);
    // The change of the model reaches the mounted view in this update; the content is not built
    // again by the test.
    h.update();
    EXPECT_NE(h.accessibility().find("Выключено"), nullptr) << h.accessibility().dump();
}

// Which card each slot holds, by its symbol ("" for none).
std::vector<std::string> symbols(BarModel& model, bool autoHide) {
    // An empty slot becomes an empty string instead of being left out, so positions are kept.
    // Comparing with a two-element list thus also fixes the number of slots at two.
    std::vector<std::string> shown;
    for (const auto& slot : PanelNotices::slots(model, autoHide)) {
        shown.push_back(slot ? slot->symbol : "");
    }
    return shown;
}

// All the causes are set at once and then removed from the strongest down, so each step shows the
// card that the stronger one had displaced.
TEST_F(PanelHeaderTest, SlotOnePutsSwitchedOffBeforeAutoHideBeforeReduceTransparency) {
    model().setReduceTransparency(true);
    model().setPauseOnBattery(true);
    lowPowerMode(true);
    model().setEnabled(false);
    EXPECT_EQ(symbols(model(), true), (std::vector<std::string>{"power", ""}))
        << "switched off: only its card, not even the low-power one";
    model().setEnabled(true);
    EXPECT_EQ(symbols(model(), true),
              (std::vector<std::string>{"exclamationmark.triangle.fill", "leaf.fill"}));
    // Auto-hide and reduced transparency both hold here, so the text is checked to tell which of
    // them took the slot. The cut counts bytes: in UTF-8 the first 30 end after the third letter
    // of the third word, on a letter boundary.
    EXPECT_EQ(PanelNotices::slots(model(), true)[0]->text.substr(0, 30),
              std::string("**Строка меню прячется сама.**").substr(0, 30));
    EXPECT_NE(PanelNotices::slots(model(), false)[0]->text.find("Уменьшить прозрачность"),
              std::string::npos);
    // Low power itself stays on. The second slot empties because the model is no longer set to
    // pause for it.
    model().setReduceTransparency(false);
    model().setPauseOnBattery(false);
    EXPECT_EQ(symbols(model(), false), (std::vector<std::string>{"", ""}));
}

TEST_F(PanelHeaderTest, TheNoticeButtonsFixWhatTheyTellAbout) {
    model().setEnabled(false);
    PanelNotices::slots(model(), false)[0]->action();
    EXPECT_TRUE(model().enabled());
    model().setPauseOnBattery(true);
    lowPowerMode(true);
    // A copy of the card, taken while it is shown. Its action is run from the copy and the slots
    // are then asked for afresh; low power is still on, so the card can only have gone because the
    // setting changed.
    auto frozen = PanelNotices::slots(model(), false)[1];
    ASSERT_TRUE(frozen && frozen->hasButton());
    EXPECT_EQ(*frozen->actionTitle, "Не замирать");
    frozen->action();
    EXPECT_FALSE(model().pauseOnBattery());
    EXPECT_FALSE(PanelNotices::slots(model(), false)[1]);
}

TEST_F(PanelHeaderTest, ACardShowsItsButtonOnlyWithBothTitleAndAction) {
    const PanelNotice both(PanelNotice::Kind::info, "power", "Текст", "Включить", [] {});
    const PanelNotice titleOnly(PanelNotice::Kind::info, "power", "Текст", "Включить");
    const PanelNotice actionOnly(PanelNotice::Kind::info, "power", "Текст", std::nullopt, [] {});
    EXPECT_TRUE(both.hasButton());
    EXPECT_FALSE(titleOnly.hasButton());
    EXPECT_FALSE(actionOnly.hasButton());
    model().setEnabled(false);
    mountAt(views::View(PanelNotices{.model = &model(), .autoHide = false}), {320, 120});
    clickLabelled("Включить");
    EXPECT_TRUE(model().enabled());
}

TEST_F(PanelHeaderTest, TheAutoHideSettingIsReadFromTheGlobalDomain) {
    EXPECT_FALSE(PanelNotices::menuBarAutoHides()) << "a missing key reads as false";
    base::UserDefaults::standard().setGlobalDomain(base::Dict{{"_HIHideMenuBar", base::Value(true)}});
    EXPECT_TRUE(PanelNotices::menuBarAutoHides());
    // The global domain is emptied first, so the last check can be true only through the simulated
    // value.
    base::UserDefaults::standard().setGlobalDomain(base::Dict{});
    PanelNotices::simAutoHide() = true;
    EXPECT_TRUE(PanelNotices::menuBarAutoHides());
}

TEST_F(PanelHeaderTest, ReduceTransparencyOpensTheNewerPaneOnlyWhenTheFirstLinkFails) {
    PanelNotices::openReduceTransparencySettings();
    EXPECT_EQ(desktop_->openedURLs(),
              (std::vector<std::string>{
                  "x-apple.systempreferences:com.apple.preference.universalaccess?Seeing_Display"}));
    // With no handler for the scheme, neither call below adds to the list of opened links. It
    // still holds the one from the first call, hence the count of 1.
    desktop_->setURLHandler("x-apple.systempreferences", std::nullopt);
    PanelNotices::openReduceTransparencySettings();
    PanelNotices::openMenuBarSettings();
    EXPECT_EQ(desktop_->openedURLs().size(), 1u) << "no settings application takes the links";
}

TEST(NowShowcaseStrip, TheStripIsRenderedInStepsOf80Between560And1600) {
    // The pairs fit a rule of adding 140 to the shown width, rounding up to a multiple of 80 and
    // limiting the result: 420 gives exactly 560, 421 gives 561 and so 640, while 1500 would give
    // 1680 and is held at 1600.
    const std::vector<std::pair<double, double>> cases{
        {316, 560}, {420, 560}, {421, 640}, {500, 640}, {1460, 1600}, {1500, 1600}};
    for (const auto& [shown, rendered] : cases) {
        EXPECT_EQ(NowShowcase::stripSize(shown), (gfx::Size{rendered, 76})) << shown;
    }
    // The second argument replaces the height of 76 that the cases above get without it.
    EXPECT_EQ(NowShowcase::stripSize(316, 52).height, 52);
}

}  // namespace
