// The kit's segmented control: a click on another segment writes its value once and plays
// "select", a click on the chosen one does nothing, a disabled control ignores clicks, a value
// that matches no segment leaves every segment clickable, and segments are read with their
// titles and the selected trait.
#include <gtest/gtest.h>

#include "main/kit/UI2.h"
#include "main/kit/UI2Segmented.h"
#include "platform/views/Host.h"
#include "tests/main/kit/KitSoundFixture.h"

namespace {

using namespace tessaline;

class UI2SegmentedTest : public KitSoundTest {
  protected:
    void TearDown() override {
        host_.reset();
        KitSoundTest::TearDown();
    }
    views::View control() {
        using S = UI2Segmented<int>;
        return views::View(S{.items = {S::Item(1, "Тёмное"), S::Item(2, "Светлое"),
                                       S::Item(3, "Как в системе")},
                             .selection = views::Binding<int>([this] { return value_; },
                                                              [this](int v) {
                                                                  value_ = v;
                                                                  ++writes_;
                                                              })});
    }
    // The control 300 × 36 at the top-left; the segments share its width after padding 3.
    views::Host& host(views::View content) {
        host_ = std::make_unique<views::Host>(content.frame(300, 36, views::Alignment::topLeading()));
        host_->setSize({300, 36});
        host_->update();
        return *host_;
    }
    // Clicks the segment with that title, found through accessibility.
    void click(const std::string& title) {
        const views::AxElement tree = host_->accessibility();
        const views::AxElement* segment = tree.find(tr(title));
        ASSERT_NE(segment, nullptr) << tree.dump();
        const views::Point centre = segment->frame.center();
        host_->mouseDown(centre);
        host_->mouseUp(centre);
        host_->update();
        advance(0.05);  // past the sounds' guard
    }

    int value_ = 1;
    int writes_ = 0;
    std::unique_ptr<views::Host> host_;
};

TEST_F(UI2SegmentedTest, ChoosingAnotherSegmentWritesItsValueOnceAndPlaysSelect) {
    host(control());
    click("Светлое");
    EXPECT_EQ(value_, 2);
    EXPECT_EQ(writes_, 1);
    EXPECT_EQ(sounds(), (std::vector<std::string>{"ui_select"}));
}

TEST_F(UI2SegmentedTest, TheChosenSegmentIgnoresClicks) {
    host(control());
    click("Тёмное");
    EXPECT_EQ(writes_, 0);
    EXPECT_TRUE(sounds().empty());
}

TEST_F(UI2SegmentedTest, ADisabledSegmentDoesNothing) {
    host(control().disabled());
    click("Как в системе");
    EXPECT_EQ(value_, 1);
    EXPECT_EQ(writes_, 0);
    EXPECT_TRUE(sounds().empty());
}

TEST_F(UI2SegmentedTest, AValueOfNoSegmentSelectsNoneAndEverySegmentReacts) {
    value_ = 7;
    views::Host& h = host(control());
    const views::AxElement tree = h.accessibility();
    for (const char* title : {"Тёмное", "Светлое", "Как в системе"}) {
        const views::AxElement* segment = tree.find(tr(title));
        ASSERT_NE(segment, nullptr) << tree.dump();
        EXPECT_FALSE(segment->has(views::kAxSelected)) << title;
    }
    click("Тёмное");
    EXPECT_EQ(value_, 1);
    EXPECT_EQ(writes_, 1);
}

TEST_F(UI2SegmentedTest, OnlyTheChosenSegmentIsReadAsSelected) {
    value_ = 2;
    const views::AxElement tree = host(control()).accessibility();
    EXPECT_FALSE(tree.find(tr("Тёмное"))->has(views::kAxSelected)) << tree.dump();
    EXPECT_TRUE(tree.find(tr("Светлое"))->has(views::kAxSelected)) << tree.dump();
}

TEST(UI2SegmentWidthTest, AnInlineSegmentKeepsItsTitleAndRoomForAnExpectedPicture) {
    const UI2SegmentLook plain{.title = "Светлое"};
    const UI2SegmentLook with3D{.title = "Светлое", .icon3D = "moon"};
    const double title = UI2::textWidth("Светлое", 12.5, text::Weight::Semibold);
    EXPECT_EQ(UI2SegmentStrip::inlineWidth(plain, true), title + 6);
    EXPECT_EQ(UI2SegmentStrip::inlineWidth(with3D, true), title + 30) << "3D icons on";
    EXPECT_EQ(UI2SegmentStrip::inlineWidth(with3D, false), title + 6) << "3D icons off";
}

}  // namespace
