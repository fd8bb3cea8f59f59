// The usage statistics' notice line: shown only while the statistics are on and the notice is
// not done, following both as they change; counting one showing as it comes on screen in an
// open panel and nothing more in the same opening; "OK" and "Выключить" hiding it everywhere
// at once; and its texts in every language's table.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "main/settings/UsageNoticeLine.h"
#include "main/settings/UsageStatistics.h"
#include "platform/base/Json.h"
#include "platform/base/RunLoop.h"
#include "platform/views/Host.h"
#include "platform/views/Views.h"
#include "tests/main/settings/UsageFixture.h"

namespace tessaline {
namespace {

// The Russian text doubles as the key in each language's table, so a change of wording here has to
// be made in the tables as well. The ** pair marks the bold part.
constexpr const char* kNoticeText =
    "**Помогите улучшить Tessaline:** анонимно, без личных данных. Раз в сутки — какие темы и "
    "украшения были включены.";

// Mounts the notice line in one or more hosts on top of the shared statistics. The panel is opened
// beforehand, because a showing counts only in an open panel; a test of the closed case has to
// close it itself.
class UsageNoticeLineTest : public testing::UsageTest {
  protected:
    void SetUp() override {
        UsageTest::SetUp();
        model().setPanelOpen(true);
    }
    void TearDown() override {
        // The mounted views follow the shared statistics, so they are destroyed before those are.
        hosts_.clear();
        Usage::setShared(nullptr);
        UsageTest::TearDown();
    }
    // The line takes no arguments and uses the shared instance, so the statistics are installed
    // there. The fixture's own stats stays null, and helpers that go through it, such as tick(),
    // cannot be used here.
    Usage::Statistics& install() {
        Usage::setShared(std::make_unique<Usage::Statistics>(environment()));
        return Usage::shared();
    }
    // A test may mount several hosts to stand for the panel and the looks page. Each is held by
    // its own pointer, so a reference returned earlier stays valid when the vector grows.
    views::Host& mount() {
        hosts_.push_back(std::make_unique<views::Host>(views::View(UsageNoticeLine{})));
        hosts_.back()->setSize({336, 90});
        settle();
        return *hosts_.back();
    }
    void settle() {
        // The first round of updates may queue work on the main queue; draining runs it, and the
        // second round shows its effect in each host, not just the one that was clicked.
        for (auto& h : hosts_) h->update();
        base::RunLoop::main().drain();
        for (auto& h : hosts_) h->update();
    }
    static bool showing(views::Host& h) {
        // The line counts as present only when both of its buttons are found, so a half-drawn line
        // does not pass.
        const views::AxElement tree = h.accessibility();
        return tree.find("OK") != nullptr && tree.find("Выключить") != nullptr;
    }
    void click(views::Host& h, const std::string& label) {
        // The tree is kept in a local because e points into it, and its frame is still needed
        // after the press has reached the host.
        const views::AxElement tree = h.accessibility();
        const views::AxElement* e = tree.find(label);
        ASSERT_NE(e, nullptr) << tree.dump();
        h.mouseDown(e->frame.center());
        h.mouseUp(e->frame.center());
        settle();
    }
    std::vector<std::unique_ptr<views::Host>> hosts_;
};

TEST_F(UsageNoticeLineTest, ItShowsOnlyWhileTheStatisticsAreOnAndTheNoticeIsNotDone) {
    const struct {
        const char* sentence;
        bool enabled, done, shows;
    } cases[] = {
        {"on and not done: shown", true, false, true},
        {"on and done: nothing", true, true, false},
        {"off, whatever the notice says: nothing", false, false, false},
        {"off and done: nothing", false, true, false},
    };
    Usage::Statistics& usage = install();
    views::Host& h = mount();
    // One host lives through all the rows, so each row also checks that the line appears or
    // vanishes on a change, not only on a fresh mount.
    for (const auto& c : cases) {
        usage.setEnabled(c.enabled);
        // Has to come after setEnabled(): switching off marks the notice done by itself, and the
        // "off but not done" row needs that undone.
        usage.setNoticeDone(c.done);
        settle();
        EXPECT_EQ(showing(h), c.shows) << c.sentence << "\n" << h.accessibility().dump();
        // The plain rule is held to the same table as the drawn line, so the two cannot drift
        // apart.
        EXPECT_EQ(UsageNoticeLine::shown(c.enabled, c.done), c.shows) << c.sentence;
    }
}

TEST_F(UsageNoticeLineTest, ComingOnScreenCountsOneShowingPerOpening) {
    Usage::Statistics& usage = install();
    views::Host& first = mount();
    ASSERT_TRUE(showing(first));
    EXPECT_TRUE(logged("usage: notice shown #1 (line)"));
    EXPECT_EQ(usage.noticeSeen(), 1);
    mount();  // the looks page shows it too, in the same opening
    // A forced redraw of the first host and the second mount are both repeats within one opening,
    // so the count stays at 1.
    first.setNeedsDisplay();
    settle();
    EXPECT_EQ(usage.noticeSeen(), 1) << "nothing more in the same opening";
    EXPECT_EQ(loggedCount("usage: notice shown"), 1);
}

TEST_F(UsageNoticeLineTest, ClosedPanelShowsTheLineButCountsNothing) {
    // Reverses what SetUp() did, and does so before the line is mounted, since the showing is
    // judged when it comes on screen.
    model().setPanelOpen(false);
    Usage::Statistics& usage = install();
    EXPECT_TRUE(showing(mount())) << "the looks page while the panel is closed";
    EXPECT_EQ(usage.noticeSeen(), 0);
}

TEST_F(UsageNoticeLineTest, OKHidesItEverywhereAtOnceAndKeepsTheCount) {
    Usage::Statistics& usage = install();
    views::Host& panel = mount();
    views::Host& looks = mount();
    ASSERT_TRUE(showing(panel) && showing(looks));
    click(panel, "OK");
    EXPECT_TRUE(usage.noticeDone());
    EXPECT_TRUE(usage.enabled());
    EXPECT_EQ(defaults().boolValue(Usage::noticeDoneKey), true);
    // Two hosts showed the line, but in one opening, so the count that "OK" leaves untouched is 1.
    EXPECT_EQ(usage.noticeSeen(), 1) << "the count stays";
    EXPECT_FALSE(showing(panel));
    EXPECT_FALSE(showing(looks)) << "gone from the looks page too";
}

TEST_F(UsageNoticeLineTest, TurnOffSwitchesTheStatisticsOffAndDiscardsTheDays) {
    // Stored before install(), because the days are read when the statistics are constructed.
    storeDays({{"2025-06-14", dayWith(600)}});
    Usage::Statistics& usage = install();
    views::Host& h = mount();
    ASSERT_FALSE(usage.days().empty());
    const views::AxElement tree = h.accessibility();
    const views::AxElement* off = tree.find("Выключить");
    ASSERT_NE(off, nullptr);
    h.mouseMoved(off->frame.center());
    h.update();
    // Time is manual, so the pointer rests only as long as the clock is moved on. The update after
    // it lets the tooltip appear.
    advance(1.5);
    h.update();
    EXPECT_EQ(h.tooltip(), std::optional<std::string>("Настройки → «Отправлять анонимную статистику»"));
    click(h, "Выключить");
    EXPECT_FALSE(usage.enabled());
    EXPECT_TRUE(usage.noticeDone());
    EXPECT_TRUE(usage.days().empty());
    // Checks the defaults as well as memory: days left there would come back with the next
    // instance.
    EXPECT_TRUE(storedDays().empty());
    EXPECT_TRUE(logged("usage: off"));
    EXPECT_FALSE(showing(h));
}

// Reads the table files directly and needs neither statistics nor a clock, so it runs without the
// fixture.
TEST(UsageNoticeLineTexts, EveryLanguageHasTheLinesTexts) {
    for (const char* language : {"en", "uk", "ru", "de", "fr", "es", "ja", "zh-Hans"}) {
        SCOPED_TRACE(language);
        std::ifstream file(testing_support::sourceDir() / "Resources/Localization" / language /
                           "usagenotice.json");
        std::stringstream text;
        text << file.rdbuf();
        const auto json = base::parseJson(text.str());
        // A missing file gives empty text, which fails here before any key is looked up.
        ASSERT_TRUE(json && json->is_object());
        for (const char* key :
             {kNoticeText, "OK", "Выключить", "Настройки → «Отправлять анонимную статистику»"}) {
            ASSERT_TRUE(json->contains(key) && (*json)[key].is_string()) << key;
            const std::string translated = (*json)[key].get<std::string>();
            EXPECT_FALSE(translated.empty()) << key;
            if (std::string(language) == "ru") {
                // The keys are themselves the Russian texts, so in that table each entry must
                // equal its key.
                EXPECT_EQ(translated, key);
            }
        }
        EXPECT_NE((*json)[kNoticeText].get<std::string>().find("**"), std::string::npos)
            << "the first sentence stays bold";
    }
}

}  // namespace
}  // namespace tessaline
