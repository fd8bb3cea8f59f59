/*
 * Opens the settings page in the application window and writes pictures of that page for
 * developers. show() brings the launch-at-login state up to date and counts the opening before
 * AppWindow takes over. snapshot() prepares an offscreen host and leaves the drawing to a delayed
 * task on the main queue, where writeSettingsShot() measures, renders and saves the page.
 * CC::snapshotPlain stays raised from before the host is built until that task has finished.
 */
#include "main/window/SettingsWindow.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "main/infra/Log.h"
#include "main/infra/Usage.h"
#include "main/kit/CC.h"
#include "main/model/BarModel.h"
#include "main/settings/SettingsView.h"
#include "main/window/AppWindow.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Files.h"
#include "platform/gfx/ImageIO.h"
#include "platform/views/DeskHosting.h"
#include "platform/views/Host.h"

namespace tessaline {

namespace {

constexpr double kPageWidth = SettingsView::kWidth;
// The offscreen host's first size, before it is fitted to the page.
constexpr double kFirstHeight = 1400;

// Rounds to the nearest whole number, so 719.6 is logged as 720; std::to_string on the double
// itself would print six decimals.
std::string wholePoints(double v) {
    return std::to_string(static_cast<long long>(std::lround(v)));
}

// Fits the host to the page, draws it and writes it; the log line tells how it went.
void writeSettingsShot(views::Host& host, const std::filesystem::path& target,
                       const std::string& file) {
    host.update();
    // The width is fixed and the height left open, so the page reports its full length; a shorter
    // page is raised to the minimum height.
    const double height =
        std::max(host.sizeThatFits(views::Proposal{kPageWidth, std::nullopt}).height,
                 SettingsWindow::kSnapshotMinHeight);
    host.setSize({kPageWidth, height});
    // A second update lays the page out at its new size before it is rendered.
    host.update();
    const gfx::ImageRef image = host.render(2);
    if (!image) return;  // no picture, no file and nothing said
    const auto png = gfx::encodePNG(*image);
    if (!png) return;
    (void)base::files::makeDirectories(target.parent_path());
    // The bytes are only viewed as text for the write, not copied, so png has to live until the
    // call returns.
    const auto& bytes = png.value();
    const base::Status written = base::files::writeAtomically(
        target, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!written) {
        Log::write("settings snapshot -> " + file + " (write failed: " + written.error() + ")");
        return;
    }
    Log::write("settings snapshot -> " + file + " " + wholePoints(kPageWidth) + "x" +
               wholePoints(height));
}

}  // namespace

// The match is exact and case-sensitive: "pet" gives a tab, "Pet" gives no value.
std::optional<SettingsTab> settingsTabFromRaw(std::string_view raw) {
    if (raw == "general") return SettingsTab::general;
    if (raw == "pet") return SettingsTab::pet;
    if (raw == "banner") return SettingsTab::banner;
    if (raw == "feedback") return SettingsTab::feedback;
    return std::nullopt;
}

void SettingsWindow::show(BarModel& model, std::optional<SettingsTab> tab) {
    (void)tab;  // the page has no tabs
    // Done before the page opens, so its first drawing already has the refreshed state.
    model.refreshLaunchAtLogin();
    Usage::count("settings_open");
    AppWindow::show(model, AppPage::settings);
}

void SettingsWindow::snapshotAll(BarModel& model, const std::filesystem::path& folder) {
    (void)folder;  // captures always go to the developer directory
    snapshot(model, "settings.png", false);
}

void SettingsWindow::snapshot(BarModel& model, const std::string& file, bool dark) {
    const auto devDir = Log::devDir();
    if (!devDir) return;
    const auto target = AppWindow::snapshotTarget(*devDir, file);
    if (!target) {
        Log::write("settings snapshot -> " + file + " (write failed: " + target.error() + ")");
        return;
    }
    // Raised only after both early returns above, which therefore cannot leave it set.
    CC::snapshotPlain = true;
    const views::ColorScheme scheme = dark ? views::ColorScheme::Dark : views::ColorScheme::Light;
    // Shared ownership lets the delayed task keep the host alive after this function returns. The
    // page is built without scrolling, so its whole length can be measured and drawn.
    auto host = std::make_shared<views::Host>(
        views::View(SettingsView{.model = &model, .height = 640, .scroll = false, .inWindow = false})
            .colorScheme(scheme),
        views::HostOptions{.environment = views::Environment{}.with(views::env::colorScheme, scheme),
                           .services = views::deskServices()});
    host->setSize({kPageWidth, kFirstHeight});
    host->setVisible(true);
    base::DispatchQueue::main().asyncAfter(kSnapshotDelay, [host, path = target.value(), file] {
        writeSettingsShot(*host, path, file);
        // Reached whichever way writeSettingsShot() returns, with or without a picture.
        CC::snapshotPlain = false;
    });
}

}  // namespace tessaline
