// The logo page: what each card's last line offers (chosen, choose, claim with or without a
// date, over) and which logos are faded; with no emblem the system logo's card is the chosen
// one; claiming makes a logo claimed and choosable, not chosen, and pops it up for a moment;
// choosing writes the model and the log ("apple" for the system logo); and a special logo whose
// claim window has closed is faded with "Срок получения прошёл" while the next one waits for
// its start day.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "main/infra/Log.h"
#include "main/menubar/MenuLogos.h"
#include "main/model/BarModel.h"
#include "main/model/MenuLogoCatalog.h"
#include "main/window/MenuLogoPage.h"
#include "platform/views/Host.h"
#include "tests/main/kit/KitSoundFixture.h"

namespace {

using namespace tessaline;

using LogoLine = MenuLogoPage::Line;
using LogoWindow = MenuLogos::Window;

struct LogoLineCase {
    const char* sentence;
    bool chosen, claimed;
    LogoWindow window;
    LogoLine line;
    double opacity;
};

TEST(MenuLogoPageLineTest, TheFirstRuleThatHoldsPicksTheLineAndOnlyLogosPastHavingAreFaded) {
    const LogoLineCase cases[] = {
        {"the chosen logo shows the chosen mark", true, true, LogoWindow::anytime(), LogoLine::chosen, 1},
        {"a claimed logo offers choosing", false, true, LogoWindow::anytime(), LogoLine::choose, 1},
        {"a claimed logo whose window is over is still whole and choosable", false, true,
         LogoWindow::closed(), LogoLine::choose, 1},
        {"an open window offers claiming until its end", false, false, LogoWindow::open(100),
         LogoLine::claimUntil, 1},
        {"a window not yet open names its start and offers nothing", false, false,
         LogoWindow::notYet(100), LogoLine::claimFrom, 1},
        {"a style logo offers claiming alone", false, false, LogoWindow::anytime(), LogoLine::claim, 1},
        {"an unclaimed logo whose window is over is faded and says so", false, false,
         LogoWindow::closed(), LogoLine::over, 0.45},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MenuLogoPage::line(c.chosen, c.claimed, c.window), c.line) << c.sentence;
        EXPECT_EQ(MenuLogoPage::opacity(c.claimed, c.window), c.opacity) << c.sentence;
    }
}

class MenuLogoPageTest : public KitSoundTest {
  protected:
    // 15 March 2027 and 18 December 2026, at noon.
    static constexpr double kMarch2027 = 1805112000;
    static constexpr double kDecember2026 = 1797595200;

    void SetUp() override {
        KitSoundTest::SetUp();
        devDir_ = home() / "dev";
        std::filesystem::create_directories(devDir_);
        base::Bundle::main().info.set("QVDebugLogDir", devDir_.string());
        Log::reloadForTesting();
        MenuLogos::installInModel();
        MenuLogos::simNow() = kDecember2026;
        model_ = std::make_unique<BarModel>();
    }
    void TearDown() override {
        host_.reset();
        model_.reset();
        MenuLogos::simNow().reset();
        MenuLogoCatalog::install({});
        base::Bundle::main().info.erase("QVDebugLogDir");
        Log::reloadForTesting();
        KitSoundTest::TearDown();
    }
    void mount() {
        host_ = std::make_unique<views::Host>(views::View(MenuLogoPage{.model = model_.get()}));
        host_->setSize({640, 1000});
        host_->setVisible(true);
        host_->update();
    }
    // The labels of the accessibility elements that lie inside the view `id`.
    std::vector<std::string> labelsIn(const std::string& id) {
        host_->update();
        const auto area = host_->frameOf(id);
        std::vector<std::string> out;
        if (!area) return out;
        const views::AxElement tree = host_->accessibility();
        collect(tree, *area, out);
        return out;
    }
    static void collect(const views::AxElement& e, const views::Rect& area,
                        std::vector<std::string>& out) {
        const views::Point c = e.frame.center();
        if (!e.label.empty() && area.contains(c)) out.push_back(e.label);
        for (const auto& child : e.children) collect(child, area, out);
    }
    bool lineSays(const std::string& card, const std::string& text) {
        const auto labels = labelsIn("logoPage.line." + card);
        return std::find(labels.begin(), labels.end(), text) != labels.end();
    }
    // Clicks the middle of the view `id`.
    void press(const std::string& id) {
        host_->update();
        const auto f = host_->frameOf(id);
        ASSERT_TRUE(f) << id;
        host_->mouseDown(f->center());
        host_->mouseUp(f->center());
        host_->update();
        advance(0.05);  // past the clicks' sound guard
    }
    // The pixels of `area` (points at scale 1) that stand out from the card behind, whose
    // colour the middle of its left edge shows: the size of what is drawn there, wherever it
    // lies.
    static int ink(const gfx::Image& image, const views::Rect& area) {
        const gfx::Color behind = image.color(static_cast<int>(area.minX()) + 1, static_cast<int>(area.midY()));
        int n = 0;
        for (int y = static_cast<int>(area.minY()); y < static_cast<int>(area.maxY()); ++y)
            for (int x = static_cast<int>(area.minX()); x < static_cast<int>(area.maxX()); ++x) {
                const gfx::Color p = image.color(x, y);
                if (std::fabs(p.r - behind.r) + std::fabs(p.g - behind.g) + std::fabs(p.b - behind.b) > 0.2)
                    ++n;
            }
        return n;
    }
    std::vector<std::string> logoLines() const {
        std::vector<std::string> out;
        for (const auto& line : testing_support::logMessages(*Log::url()))
            if (line.rfind("menu logo: ", 0) == 0) out.push_back(line);
        return out;
    }

    std::filesystem::path devDir_;
    std::unique_ptr<BarModel> model_;
    std::unique_ptr<views::Host> host_;
};

TEST_F(MenuLogoPageTest, WithoutAnEmblemTheSystemLogoIsChosenEvenWhenAnUnclaimedOneIsNamed) {
    model_->setMenuLogo("neon");  // named, never claimed: no emblem
    mount();
    EXPECT_TRUE(lineSays("apple", "Выбрана"));
    EXPECT_FALSE(lineSays("neon", "Выбрана"));
    EXPECT_TRUE(lineSays("neon", "Получить")) << "a style logo offers claiming alone";
    EXPECT_TRUE(host_->frameOf("logoPage.preview.emblem"));
}

TEST_F(MenuLogoPageTest, ClaimingMakesALogoClaimedNotChosenAndChoosingLogsTheChoice) {
    mount();
    press("logoPage.line.retro");
    EXPECT_EQ(model_->claimedLogos(), std::vector<std::string>{"retro"});
    EXPECT_EQ(model_->menuLogoShown(), std::nullopt) << "claimed, not chosen";
    EXPECT_TRUE(lineSays("apple", "Выбрана"));
    EXPECT_TRUE(lineSays("retro", "Выбрать"));
    EXPECT_EQ(sounds().back(), "ui_on");

    press("logoPage.line.retro");  // now the choose link
    EXPECT_EQ(model_->menuLogoShown(), std::optional<std::string>("retro"));
    EXPECT_TRUE(lineSays("retro", "Выбрана"));
    EXPECT_TRUE(lineSays("apple", "Выбрать"));

    press("logoPage.line.apple");
    EXPECT_EQ(model_->menuLogoShown(), std::nullopt);
    EXPECT_EQ(model_->menuLogo(), "");
    EXPECT_EQ(sounds().back(), "ui_select");
    EXPECT_EQ(logoLines(), (std::vector<std::string>{"menu logo: claimed retro",
                                                     "menu logo: chosen retro",
                                                     "menu logo: chosen apple"}));
}

TEST_F(MenuLogoPageTest, AClaimedLogoPopsUpAndSettlesBackAfterItsMoment) {
    model_->setManualPause(true);  // paused: every logo on the page is a still
    mount();
    // The logo's square with room for the enlarged logo around it, where it lies now (the
    // card's new last line may move the page).
    const auto around = [this]() -> std::optional<views::Rect> {
        host_->update();
        const auto f = host_->frameOf("logoPage.logo.disco");
        if (!f) return std::nullopt;
        return views::Rect{f->minX() - 8, f->minY() - 8, f->width() + 16, f->height() + 16};
    };
    const auto restAt = around();
    const auto rest = host_->render(1);
    press("logoPage.line.disco");
    advance(0.15);  // into the spring up, before its moment ends
    const auto poppedAt = around();
    const auto popped = host_->render(1);
    advance(2);  // past its moment and the spring back
    const auto backAt = around();
    const auto back = host_->render(1);
    ASSERT_TRUE(rest && popped && back && restAt && poppedAt && backAt);
    const double restInk = ink(*rest, *restAt);
    ASSERT_GT(restInk, 1000);
    // Up to 1.22 times as wide and as tall: up to half as much again.
    EXPECT_GT(ink(*popped, *poppedAt) / restInk, 1.25) << "the claimed logo is drawn larger";
    EXPECT_NEAR(ink(*back, *backAt) / restInk, 1, 0.05) << "and settles back";
}

TEST_F(MenuLogoPageTest, AfterItsWindowAnUnclaimedSpecialIsOverAndTheNextWaitsForItsDay) {
    MenuLogos::simNow() = kMarch2027;
    mount();
    EXPECT_TRUE(lineSays("early", "Срок получения прошёл"));
    EXPECT_FALSE(lineSays("early", "Получить"));
    const std::string from = "Получить можно с " + MenuLogos::dayText(MenuLogos::window("newyear").date);
    EXPECT_TRUE(lineSays("newyear", from)) << ::testing::PrintToString(labelsIn("logoPage.line.newyear"));
    EXPECT_FALSE(lineSays("newyear", "Получить"));
    // While its window is open the claim button comes with the last day.
    host_.reset();
    MenuLogos::simNow() = kDecember2026;
    mount();
    EXPECT_TRUE(lineSays("early", "Получить"));
    const std::string until = "Получить можно до " + MenuLogos::dayText(MenuLogos::window("early").date);
    EXPECT_TRUE(lineSays("early", until));
}

}  // namespace
