// A sheet of the control panel's whole main page as the popover shows it: in the dark look and
// in the light look with the cat walking on the card's strip and the garland under it, and in
// the dark look switched off (with its notice), over the strips the bar engine rendered on the
// GPU, the build's art and the application's icon. The backdrop is drawn opaque, as the
// developer snapshots draw it. Written to shots/panel/main-page.png to look at. The probes
// check that each page is as tall as its content (the switched-off one taller by its notice)
// and that the rows come in their order: header, card, usage notice, notices, open button,
// footer.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "main/app/TessalineIcon.h"
#include "main/infra/Localization.h"
#include "main/kit/CC.h"
#include "main/model/BarModel.h"
#include "main/model/Welcome.h"
#include "main/popover/ControlPanel.h"
#include "main/settings/UsageStatistics.h"
#include "main/window/AppWindow.h"
#include "platform/base/Bundle.h"
#include "platform/base/RunLoop.h"
#include "platform/base/UserDefaults.h"
#include "platform/gfx/BitmapContext.h"
#include "platform/gfx/ImageIO.h"
#include "platform/views/DeskHosting.h"
#include "platform/views/Host.h"
#include "tests/main/panel/PanelSheetSupport.h"
#include "tests/platform/desktop/DesktopFixture.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace tessaline;

class PanelPageSheetTest : public DesktopTest {
  protected:
    void SetUp() override {
        DesktopTest::SetUp();
        load("macbook-notch.json");
        saved_ = base::Bundle::main().resourcePath;
        base::Bundle::main().resourcePath = testing_support::buildDir() / "Resources";
        L10n::reloadForTesting();
        panel_testing::resetPreviewArt();
        gpu_ = panel_testing::GpuStills::make([this](const auto& done) { settle(done); });
        if (!gpu_.error.empty()) GTEST_SKIP() << gpu_.error;
        CC::snapshotPlain = true;
    }
    void TearDown() override {
        CC::snapshotPlain = false;
        hosts_.clear();
        AppWindow::resetForTesting();
        Usage::setShared(nullptr);
        models_.clear();
        gpu_.reset();
        panel_testing::resetPreviewArt();
        base::Bundle::main().resourcePath = saved_;
        L10n::reloadForTesting();
        DesktopTest::TearDown();
    }
    void settle(const std::function<bool()>& done, int steps = 600) {
        for (int i = 0; i < steps && !done(); ++i) {
            advance(0.1);
            base::RunLoop::main().drain();
            for (auto& h : hosts_) h->update();
        }
    }
    // A page of its own model, in a host of the popover's width at its ideal height.
    views::Host& page(bool dark, bool on) {
        base::UserDefaults::standard().set(Welcome::doneKey, base::Value(true));
        models_.push_back(std::make_unique<BarModel>());
        BarModel& m = *models_.back();
        m.setPet(PetKind::cat);
        m.setDecor(BarDecor::garland);
        m.setEnabled(on);
        hosts_.push_back(std::make_unique<views::Host>(
            views::View(ControlPanel{.model = &m,
                                     .icon = TessalineIcon::menuBar(),
                                     .stills = gpu_.stills.get()}),
            views::HostOptions{.environment = views::Environment{}
                                                  .with(views::env::colorScheme,
                                                        dark ? views::ColorScheme::Dark
                                                             : views::ColorScheme::Light)
                                                  .with(views::env::displayScale, 2.0),
                               .services = views::deskServices()}));
        views::Host& h = *hosts_.back();
        h.setSize(h.sizeThatFits({CC::panelWidth, std::nullopt}));
        h.update();
        return h;
    }

    panel_testing::GpuStills gpu_;
    std::vector<std::unique_ptr<BarModel>> models_;
    std::vector<std::unique_ptr<views::Host>> hosts_;
    std::filesystem::path saved_;
};

TEST_F(PanelPageSheetTest, TheMainPageInTheDarkAndLightLooksAndSwitchedOff) {
    views::Host& dark = page(true, true);
    views::Host& light = page(false, true);
    views::Host& off = page(true, false);
    settle([&] { return gpu_.stills->count() >= 1 && gpu_.stills->queuedCount() == 0; });
    settle([] { return false; }, 5);  // the decorations' stills and the pets' strips
    for (auto& h : hosts_) h->setSize(h->sizeThatFits({CC::panelWidth, std::nullopt}));
    for (auto& h : hosts_) h->update();

    EXPECT_EQ(dark.size().height, light.size().height);
    EXPECT_GT(off.size().height, dark.size().height + 40) << "the switched-off notice";
    for (views::Host* h : {&dark, &off}) {
        const views::AxElement tree = h->accessibility();
        std::vector<std::string> labels{"Tessaline", tr("OK"), tr("Открыть Tessaline") + ", ⌘,",
                                        tr("Настройки")};
        if (h == &off) labels.insert(labels.begin() + 2, tr("Включить"));
        std::vector<double> tops;
        for (const std::string& label : labels) {
            const views::AxElement* e = tree.find(label);
            ASSERT_NE(e, nullptr) << label << "\n" << tree.dump();
            tops.push_back(e->frame.origin.y);
        }
        EXPECT_TRUE(std::is_sorted(tops.begin(), tops.end())) << tree.dump();
        EXPECT_LT(tops.back() + 30, h->size().height) << "the footer inside the page";
    }

    std::vector<gfx::ImageRef> pictures;
    int width = 0, height = 0;
    for (auto& h : hosts_) {
        pictures.push_back(h->render(2));
        ASSERT_TRUE(pictures.back());
        width += pictures.back()->width() + 24;
        height = std::max(height, pictures.back()->height());
    }
    auto sheet = gfx::BitmapContext::makePixels(width + 24, height + 48, 1,
                                                gfx::PixelFormat::RGBA8Premultiplied,
                                                gfx::Origin::TopLeft);
    ASSERT_TRUE(sheet);
    sheet->paint(gfx::Color::grey(0.45));
    double x = 24;
    for (const auto& p : pictures) {
        sheet->drawImage(*p, {x, 24, static_cast<double>(p->width()),
                              static_cast<double>(p->height())});
        x += p->width() + 24;
    }
    EXPECT_TRUE(gfx::writePNG(*sheet->makeImage(), testing_support::shotsDir("panel") / "main-page.png")
                    .ok());
}

}  // namespace
