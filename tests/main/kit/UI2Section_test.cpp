// Sections: which open state wins (window, local choice, stored Bool, default), what a click on
// the header stores and plays, and the window's always-open sections whose headers ignore
// clicks.
#include <gtest/gtest.h>

#include "main/kit/UI2Icon.h"
#include "main/kit/UI2Section.h"
#include "main/kit/UI2Sound.h"
#include "platform/base/Bundle.h"
#include "platform/base/UserDefaults.h"
#include "platform/views/Host.h"
#include "platform/views/Primitives.h"
#include "tests/main/kit/KitSoundFixture.h"

namespace {

using namespace tessaline;

// One row of the priority table: the four sources from strongest to weakest, then the expected
// answer. An empty `local` or `stored` means that nobody has chosen, which is different from a
// choice of false.
struct OpenCase {
    const char* when;
    bool inWindow;
    std::optional<bool> local;
    std::optional<base::Value> stored;
    bool defaultOpen;
    bool open;
};

class UI2SectionTest : public KitSoundTest {
  protected:
    void TearDown() override {
        host_.reset();
        // These are the ids the tests write under. The defaults are shared by the process, so a
        // key left behind would decide the open state in a later test.
        for (const char* id : {"music", "notch", "looks"})
            base::UserDefaults::standard().remove(UI2Section::key(id));
        KitSoundTest::TearDown();
    }
    // The id is part of both title and content, so finding "Внутри music" proves that this very
    // section is open, and its title can be looked up without meeting the other's.
    static UI2Section section(const std::string& id, bool defaultOpen) {
        return UI2Section{.id = id,
                          .icon = "music.note",
                          .tint = UI2Icon::music(),
                          .title = "Раздел " + id,
                          .defaultOpen = defaultOpen,
                          .value = views::Text("Авто"),
                          .content = views::Text("Внутри " + id)};
    }
    // Two sections, one above the other, in a 300-point column.
    views::Host& host(bool inWindow) {
        // One section is open by default and the other closed, so a single column shows both
        // starting states. The view ids are what `clickHeader` finds the frames by.
        views::View column = views::VStack({views::View(section("music", true)).id("music"),
                                            views::View(section("notch", false)).id("notch")},
                                           views::HAlign::Leading, 8);
        // A new host on each call drops any choice held by the old views, so the sections start
        // again from what is stored.
        host_ = std::make_unique<views::Host>(ui2InWindow(column, inWindow).frame(300, 400, views::Alignment::topLeading()));
        host_->setSize({300, 400});
        host_->update();
        return *host_;
    }
    bool shows(const std::string& text) { return host_->accessibility().find(text) != nullptr; }
    // Returns void because ASSERT_TRUE needs that. A missing section ends the helper before the
    // frame is dereferenced.
    void clickHeader(const std::string& id) {
        const auto frame = host_->frameOf(id);
        ASSERT_TRUE(frame);
        // The frame is that of the whole section, which grows when it is open. A point measured
        // from its top-left corner stays on the header in both states, whereas the centre would
        // fall into the content.
        host_->mouseDown({frame->origin.x + 60, frame->origin.y + 20});
        host_->mouseUp({frame->origin.x + 60, frame->origin.y + 20});
        host_->update();
        // Moves the manual clock past the sounds' guard, so that a second click is heard as well.
        advance(0.05);
    }

    std::unique_ptr<views::Host> host_;
};

// Wherever a stronger source is present, the expected answer differs from what the next weaker one
// would give. The second row, for instance, expects closed while the stored value and the default
// both say open.
TEST_F(UI2SectionTest, TheWindowBeatsTheLocalChoiceWhichBeatsTheStoredBoolWhichBeatsTheDefault) {
    const OpenCase cases[] = {
        {"in the window, everything else closed", true, false, base::Value(false), false, true},
        {"a local choice over a stored one", false, false, base::Value(true), true, false},
        {"a local choice to open", false, true, base::Value(false), false, true},
        {"the stored Bool over the default", false, std::nullopt, base::Value(false), true, false},
        {"the stored Bool opens", false, std::nullopt, base::Value(true), false, true},
        {"a stored text is no Bool: the default", false, std::nullopt, base::Value("yes"), false, false},
        {"nothing stored: the default", false, std::nullopt, std::nullopt, true, true},
    };
    auto& defaults = base::UserDefaults::standard();
    for (const OpenCase& c : cases) {
        // Clears the previous row's value; otherwise a row with nothing stored would still read
        // it.
        defaults.remove(UI2Section::key("looks"));
        if (c.stored) defaults.set(UI2Section::key("looks"), *c.stored);
        EXPECT_EQ(UI2Section::isOpen(c.inWindow, c.local, "looks", c.defaultOpen), c.open) << c.when;
    }
    // Pins the spelling of the key: under another name, choices already stored would no longer be
    // found.
    EXPECT_EQ(UI2Section::key("looks"), "ui2.open.looks");
}

TEST_F(UI2SectionTest, CollapsingASectionStoresOnlyItsOwnKeyAndPlaysCloseThenOpen) {
    auto& defaults = base::UserDefaults::standard();
    host(false);
    EXPECT_TRUE(shows("Внутри music")) << "open by default";
    EXPECT_FALSE(shows("Внутри notch")) << "closed by default";
    clickHeader("music");
    EXPECT_FALSE(shows("Внутри music"));
    EXPECT_EQ(defaults.boolValue(UI2Section::key("music")), false)
        << "stored, although it is not the default";
    EXPECT_FALSE(defaults.object(UI2Section::key("notch"))) << "the other section wrote nothing";
    clickHeader("music");
    EXPECT_TRUE(shows("Внутри music"));
    EXPECT_EQ(defaults.boolValue(UI2Section::key("music")), true)
        << "the opposite of what was shown, even when that is the default";
    // The first click closed the section and the second opened it, one sound each and in that
    // order.
    EXPECT_EQ(sounds(), (std::vector<std::string>{"ui_close", "ui_open"}));
    // A new view reads what was stored.
    defaults.set(UI2Section::key("notch"), true);
    host(false);
    EXPECT_TRUE(shows("Внутри notch"));
}

TEST_F(UI2SectionTest, InTheWindowEverySectionIsOpenAndItsHeaderIgnoresClicks) {
    auto& defaults = base::UserDefaults::standard();
    // Stored closed on purpose, so that an open section here can be explained only by the window.
    defaults.set(UI2Section::key("music"), false);
    host(true);
    EXPECT_TRUE(shows("Внутри music")) << "stored closed, open in the window";
    EXPECT_TRUE(shows("Внутри notch"));
    clickHeader("music");
    EXPECT_TRUE(shows("Внутри music"));
    EXPECT_EQ(defaults.boolValue(UI2Section::key("music")), false) << "nothing written";
    // Outside the window a click on an open section plays "ui_close", so silence shows that this
    // one was ignored.
    EXPECT_TRUE(sounds().empty());
}

TEST_F(UI2SectionTest, TheHeaderIsReadAsAHeaderWithTheTitle) {
    host(false);
    // Kept in a variable because `header` points into the tree and must not outlive it.
    const auto tree = host_->accessibility();
    const auto* header = tree.find("Раздел music");
    ASSERT_NE(header, nullptr) << tree.dump();
    EXPECT_TRUE(header->has(views::kAxHeader));
}

}  // namespace
