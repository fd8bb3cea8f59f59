// The window's text page: the banner section of the extras tab alone, under the page's header,
// and its field writing the model like the panel's.
#include <gtest/gtest.h>

#include <memory>

#include "main/model/BarModel.h"
#include "main/window/AppWindowView.h"
#include "platform/views/Host.h"
#include "tests/main/kit/KitSoundFixture.h"

namespace {

using namespace tessaline;

class AppTextPageTest : public KitSoundTest {};

TEST_F(AppTextPageTest, TheTextPageShowsOnlyTheBannerPartOfTheExtrasTab) {
    BarModel model;
    views::Host host(appWindowContent(model, AppPage::text, AppPageActions{}));
    host.setSize({700, 900});
    host.update();
    EXPECT_TRUE(host.frameOf("extras.banner")) << host.dump();
    for (const char* other :
         {"extras.decor", "extras.notch", "extras.festive", "standIn.text"})
        EXPECT_FALSE(host.frameOf(other)) << other;

    const auto field = host.frameOf("extras.bannerField");
    ASSERT_TRUE(field);
    host.mouseDown(field->center());
    host.mouseUp(field->center());
    host.keyDown(views::KeyPress::character("Z"));
    host.update();
    EXPECT_EQ(model.bannerText(), "Z");
    EXPECT_TRUE(model.bannerOn());
}

}  // namespace
