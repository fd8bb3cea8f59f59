// Counting showings of the consent notice, once per opening of the control panel.
#include <gtest/gtest.h>

#include "main/infra/Usage.h"
#include "main/model/Welcome.h"
#include "main/settings/UsageStatistics.h"
#include "tests/main/settings/UsageFixture.h"

namespace tessaline {
namespace {

// Drives the notice count through real openings of the model's panel, with the shared statistics
// attached to the counter hook.
class UsageNotice : public testing::UsageTest {
  protected:
    // The shared statistics, counting the model's panel openings through the hook.
    Usage::Statistics& install() {
        // The shared instance is put in place before the hook, so that an opening finds statistics
        // to count it.
        Usage::setShared(std::make_unique<Usage::Statistics>(environment()));
        Usage::installCounter();
        return Usage::shared();
    }
    void openPanel() {
        // Closing first makes each call a new opening even when the panel was left open.
        model().setPanelOpen(false);
        model().setPanelOpen(true);
    }
};

TEST_F(UsageNotice, FiveOpeningsShowItAndTheSixthMarksItDone) {
    Usage::Statistics& usage = install();
    for (int i = 1; i <= 5; ++i) {
        openPanel();
        EXPECT_TRUE(logged("usage: notice shown #" + std::to_string(i) + " (panel)"));
        // The opening has already been counted as "panel", so the count must still equal i and not
        // move on to i + 1.
        usage.noticeShown("line");  // the line on screen in the same opening counts nothing
        EXPECT_EQ(usage.noticeSeen(), i);
        EXPECT_EQ(usage.noticeState(), "seen " + std::to_string(i));
    }
    EXPECT_FALSE(usage.noticeDone());
    // The sixth opening adds no showing; it finds five and marks the notice done.
    openPanel();
    EXPECT_TRUE(logged("usage: notice done (shown 5 times)"));
    EXPECT_TRUE(usage.noticeDone());
    EXPECT_EQ(usage.noticeState(), "done");
    EXPECT_EQ(defaults().boolValue(Usage::noticeDoneKey), true);
    // Five "shown" lines and one "done" line share this prefix, which makes six.
    EXPECT_EQ(loggedCount("usage: notice "), 6);
}

TEST_F(UsageNotice, NothingIsCountedWhereTheNoticeCannotBeSeen) {
    struct Case {
        const char* what;
        std::function<void()> setup;
        bool panelOpen;
    } cases[] = {
        {"the welcome flow is pending", [this] { defaults().set(Welcome::doneKey, false); }, true},
        {"the statistics are off", [this] { defaults().set(Usage::enabledKey, false); }, true},
        {"the notice is done", [this] { defaults().set(Usage::noticeDoneKey, true); }, true},
        {"the panel is closed (the looks page shows the line)", [] {}, false},
    };
    for (const Case& c : cases) {
        // Back to a state in which a showing would count, so each row is stopped by its own cause
        // alone.
        defaults().set(Welcome::doneKey, true);
        defaults().remove(Usage::enabledKey);
        defaults().remove(Usage::noticeDoneKey);
        c.setup();
        // The model and then the statistics are made anew after the setup, because both take their
        // state from the defaults. No counter hook is installed here, so only the direct
        // noticeShown() call could count.
        dropModel();
        model().setPanelOpen(c.panelOpen);
        make();
        stats->noticeShown("line");
        EXPECT_EQ(stats->noticeSeen(), 0) << c.what;
    }
    EXPECT_EQ(loggedCount("usage: notice shown"), 0);
}

TEST_F(UsageNotice, WithTheWelcomePendingTheFirstOpeningCountsNothingAndReportsWait) {
    storeDays({{"2025-06-14", dayWith(600)}});
    defaults().set(Welcome::doneKey, false);
    Usage::Statistics& usage = install();
    openPanel();
    EXPECT_EQ(usage.noticeSeen(), 0);
    EXPECT_EQ(usage.noticeState(), "not shown");
    // Asked without force. The one stored day is kept, because nobody has yet been shown the
    // notice.
    EXPECT_EQ(usage.holdReason(base::wallTime(), false), "notice not shown yet — keeping 1 day(s)");
}

}  // namespace
}  // namespace tessaline
