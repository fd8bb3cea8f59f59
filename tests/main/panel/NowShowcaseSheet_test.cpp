// A sheet of the now-showing card in six states, in the dark look (left) and the light look
// (right), over the real art the build makes: the strips rendered by the bar engine on the GPU,
// the pets' atlases, the decorations' stills and the 3D icons. Written to
// shots/panel/now-showcase.png to look at. The probes check that the strips show the engine's
// stills rather than their colour fallback, that the switched-off hero is dimmed, that a
// decoration hangs below its strip's bar, and that the chips' titles take the look's ink.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "main/infra/Localization.h"
#include "main/kit/UI2Colors.h"
#include "main/kit/UI2Root.h"
#include "main/kit/UI2StripCache.h"
#include "main/model/BarModel.h"
#include "main/panel/DecorOverlayCache.h"
#include "main/panel/NowShowcase.h"
#include "platform/base/Bundle.h"
#include "platform/base/RunLoop.h"
#include "platform/base/UserDefaults.h"
#include "platform/gfx/ImageIO.h"
#include "platform/views/DeskHosting.h"
#include "platform/views/Host.h"
#include "platform/views/Primitives.h"
#include "tests/support/ColourGap.h"
#include "tests/main/panel/PanelSheetSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace tessaline;
using namespace views;

constexpr double kCardWidth = 336;  // the panel's width inside its padding
constexpr double kCardPitch = 158;  // from one card's top to the next
constexpr double kSheetPad = 14;

struct CardState {
    const char* name;
    std::function<void(BarModel&)> set;
};

const std::vector<CardState>& cardStates() {
    static const std::vector<CardState> states{
        {"theme with the cat", [](BarModel& m) { m.setPet(PetKind::cat); }},
        {"day theme, garland and fox",
         [](BarModel& m) {
             m.setPresetID("nightcity");
             m.setLightText(false);
             m.setDecor(BarDecor::garland);
             m.setPet(PetKind::fox);
         }},
        {"music with icicles",
         [](BarModel& m) {
             m.setMode(Mode::music);
             m.setMusic(MusicInfo{.title = "Heroes", .artist = "David Bowie", .app = "Spotify",
                                  .playing = true});
             m.setPet(PetKind::off);
             m.setDecor(BarDecor::icicles);
         }},
        {"time of day with the capybara",
         [](BarModel& m) {
             m.setMode(Mode::timeOfDay);
             m.setTodVariant(TodVariant::valley);
             m.setPet(PetKind::capybara);
         }},
        {"battery, charging",
         [](BarModel& m) {
             m.setMode(Mode::battery);
             m.apply(PowerState{.level = 0.62, .charging = true});
             m.setPet(PetKind::off);
         }},
        {"switched off", [](BarModel& m) {
             m.setPet(PetKind::cat);
             m.setEnabled(false);
         }},
    };
    return states;
}

class NowShowcaseSheetTest : public testing_support::ManualTimeTest {
  protected:
    void SetUp() override {
        ManualTimeTest::SetUp();
        saved_ = base::Bundle::main().resourcePath;
        base::Bundle::main().resourcePath = testing_support::buildDir() / "Resources";
        L10n::reloadForTesting();  // the build's tables: the sheet reads in English
        panel_testing::resetPreviewArt();
        gpu_ = panel_testing::GpuStills::make([this](const auto& done) { settleUntil(done); });
        if (!gpu_.error.empty()) GTEST_SKIP() << gpu_.error;
    }
    void TearDown() override {
        host_.reset();
        gpu_.reset();
        models_.clear();
        panel_testing::resetPreviewArt();
        base::Bundle::main().resourcePath = saved_;
        L10n::reloadForTesting();
        ManualTimeTest::TearDown();
    }
    void settleUntil(const std::function<bool()>& done, int steps = 600) {
        for (int i = 0; i < steps && !done(); ++i) {
            advance(0.1);
            base::RunLoop::main().drain();
            if (host_) host_->update();
        }
    }
    // A model of its own settings for each state.
    BarModel& model(const CardState& state) {
        dirs_.push_back(std::make_unique<testing_support::TempDir>());
        base::UserDefaults::setStandard(
            std::make_unique<base::UserDefaults>(dirs_.back()->path() / "defaults.plist"));
        models_.push_back(std::make_unique<BarModel>());
        state.set(*models_.back());
        return *models_.back();
    }
    View column(ColorScheme scheme, const std::vector<BarModel*>& models) {
        std::vector<View> cards;
        for (BarModel* m : models) {
            cards.push_back(ui2Root(View(NowShowcase{.model = m, .stills = gpu_.stills.get(),
                                                     .decorStills = decor_.get()}),
                                    *m)
                                .frame(kCardWidth, kCardPitch, Alignment::topLeading()));
        }
        return VStack(std::move(cards), HAlign::Leading, 0)
            .padding(kSheetPad)
            .background(Fill(UI2Colors(scheme).solid()))
            .colorScheme(scheme);
    }

    panel_testing::GpuStills gpu_;
    std::shared_ptr<DecorOverlayCache> decor_ = std::make_shared<DecorOverlayCache>();
    std::vector<std::unique_ptr<testing_support::TempDir>> dirs_;
    std::vector<std::unique_ptr<BarModel>> models_;
    std::unique_ptr<Host> host_;
    std::filesystem::path saved_;
};

TEST_F(NowShowcaseSheetTest, SixStatesInTheDarkAndLightLooks) {
    std::vector<BarModel*> models;
    for (const CardState& s : cardStates()) models.push_back(&model(s));
    const double columnWidth = kCardWidth + 2 * kSheetPad;
    const gfx::Size size{2 * columnWidth, cardStates().size() * kCardPitch + 2 * kSheetPad};
    host_ = std::make_unique<Host>(
        HStack({column(ColorScheme::Dark, models), column(ColorScheme::Light, models)},
               VAlign::Top, 0)
            .frame(size.width, size.height, Alignment::topLeading()),
        HostOptions{.environment = Environment{}.with(env::displayScale, 2.0),
                    .services = deskServices()});
    host_->setSize(size);
    host_->update();
    // Every strip's still from the engine, and the decorations' stills.
    // The switched-off card shows the same look as the first: one still for both.
    const std::size_t looks = cardStates().size() - 1;
    settleUntil([&] { return gpu_.stills->count() >= looks && gpu_.stills->queuedCount() == 0; });
    EXPECT_EQ(gpu_.stills->count(), looks) << "one still per look, shared by both columns";
    settleUntil([&] { return decor_->queued().empty() && decor_->stored() >= 2; });
    advance(0.4);
    host_->update();
    const gfx::ImageRef sheet = host_->render(2);
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(gfx::writePNG(*sheet, testing_support::shotsDir("panel") / "now-showcase.png").ok());

    // Points on the sheet of card `row` in column `col`: its hero starts 10 pt in.
    const auto at = [&](int col, std::size_t row, double x, double y) {
        return sheet->color(static_cast<int>((col * columnWidth + kSheetPad + 10 + x) * 2),
                            static_cast<int>((kSheetPad + row * kCardPitch + 10 + y) * 2));
    };
    for (int col : {0, 1}) {
        SCOPED_TRACE(col == 0 ? "dark" : "light");
        const gfx::Color back = at(col, 0, -8, -6);  // the sheet around the cards
        // The engine's stills vary from top to bottom (sky and ground, bars, a glow), where
        // the colour fallback is a horizontal gradient.
        for (std::size_t row = 0; row < 4; ++row) {
            const double bottom = row == 1 ? 48 : 70;  // the garland's strip is 52 pt high
            double most = 0;
            for (double x = 20; x < 320; x += 20)
                most = std::max(most, testing_support::colourGap(at(col, row, x, 30),
                                                                 at(col, row, x, bottom)));
            EXPECT_GT(most, 0.15) << cardStates()[row].name << ": the engine's still";
        }
        // Switched off, the hero fades toward the backdrop.
        const double onGap = testing_support::colourGap(at(col, 0, 100, 50), back);
        const double offGap = testing_support::colourGap(at(col, 5, 100, 50), back);
        EXPECT_LT(offGap, 0.7 * onGap) << "the switched-off hero is dimmed";
        // The garland hangs under the bar of the second card: below the 52 pt strip the hero
        // is not just the card.
        int lit = 0;
        for (double x = 4; x < 314; x += 2)
            lit += testing_support::colourGap(at(col, 1, x, 60), at(col, 1, x, 100)) > 0.15;
        EXPECT_GT(lit, 10) << "the garland's bulbs under the strip";
    }
    // The chips' titles in the look's ink: light on dark, dark on light.
    double darkInk = 0, lightInk = 0;
    for (double x = 30; x < 100; x += 1) {
        const gfx::Color d = at(0, 0, x, 104), l = at(1, 0, x, 104);
        darkInk = std::max(darkInk, d.r + d.g + d.b);
        lightInk = std::max(lightInk, 3 - (l.r + l.g + l.b));
    }
    EXPECT_GT(darkInk, 2.0) << "white titles in the dark look";
    EXPECT_GT(lightInk, 2.0) << "dark titles in the light look";
}

}  // namespace
