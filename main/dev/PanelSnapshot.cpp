/*
 * Draws a control panel offscreen and writes it as a PNG in two timed stages. The options steer
 * both process-wide simulation switches and the panel itself, so the switches go on before the
 * panel is built and come off once the picture has been taken. Between the stages the host is
 * resized to what its loaded content needs, and blocks on the main queue carry it from one stage
 * to the next.
 */
#include "main/dev/PanelSnapshot.h"

#include <cmath>
#include <memory>

#include "main/dev/DevCommands.h"
#include "main/dev/DevFiles.h"
#include "main/infra/Log.h"
#include "main/kit/CC.h"
#include "main/panel/BarRoom.h"
#include "main/panel/PanelNotices.h"
#include "main/popover/ControlPanel.h"
#include "platform/base/DispatchQueue.h"
#include "platform/views/Host.h"

namespace tessaline::PanelSnapshot {

namespace {

void setSimulations(const Options& options) {
    CC::snapshotPlain = true;
    PanelNotices::simAutoHide() = options.autoHide;
    BarRoom::simWidest() = options.room;
}

void resetSimulations() {
    CC::snapshotPlain = false;
    PanelNotices::simAutoHide() = false;
    BarRoom::simWidest() = std::nullopt;
}

std::string whole(double value) {
    return std::to_string(static_cast<long long>(std::lround(value)));
}

void write(views::Host& host, const std::filesystem::path& path, const std::string& file,
           const Options& options) {
    host.update();
    const gfx::ImageRef picture = host.render(2);
    // A render without a picture ends here with no log line; the caller still resets the
    // simulations.
    if (!picture) return;
    const base::Status written = DevFiles::writePNG(path, *picture);
    if (!written) {
        Log::write("panel shot " + file + " not written: " + written.error());
        return;
    }
    // The size logged is the host's own, not the pixel size of the rendered picture.
    Log::write("panel shot " + file + ": " + std::string(options.tab.rawValue()) +
               " welcome=" + std::to_string(options.welcome.value_or(0)) + " " +
               whole(host.size().width) + "x" + whole(host.size().height));
}

}  // namespace

Options read(const DevContext& c) {
    Options options;
    if (auto tab = c.text("panelShotTab")) options.tab = PanelTab::fromRaw(*tab).value_or(PanelTab::bar);
    // The bounds also keep the cast to int in range: -1 or 1001 leaves the step absent, which the
    // log line shows as welcome=0.
    if (auto step = c.integer("panelShotWelcome"); step && *step >= 0 && *step <= 1000)
        options.welcome = static_cast<int>(*step);
    options.dark = c.flag("panelShotDark").value_or(true);
    options.autoHide = c.flag("panelShotAutoHide").value_or(false);
    options.room = c.number("panelShotRoom");
    options.screen = c.number("panelShotScreen");
    options.editor = c.flag("panelShotEditor").value_or(false);
    return options;
}

void shoot(BarModel& model, const Options& options, const std::string& file) {
    const auto devDir = Log::devDir();
    if (!devDir) return;
    const auto path = DevFiles::resolve(*devDir, file);
    if (!path) {
        // The name comes from the control object and was just refused, so it is reduced to one
        // line before it enters the log.
        Log::write("panel shot " + Log::oneLine(file) + " refused: " + path.error());
        return;
    }
    setSimulations(options);
    const views::ColorScheme scheme =
        options.dark ? views::ColorScheme::Dark : views::ColorScheme::Light;
    // The panel holds a pointer to the model, so the model has to outlive both waits.
    ControlPanel panel{.model = &model,
                       .onQuit = [] {},
                       .setSticky = [](bool) {},
                       .forcedTab = options.tab,
                       .forcedWelcome = options.welcome,
                       .forcedScreen = options.screen,
                       .forcedEditor = options.editor};
    // Shared ownership: the blocks below hold the host after this function has returned, and the
    // last one releases it.
    auto host = std::make_shared<views::Host>(
        views::View(std::move(panel)).background(views::Paint(views::SemanticColor::Background)).colorScheme(scheme),
        views::HostOptions{.environment = views::Environment{}.with(views::env::colorScheme, scheme)});
    host->setSize({CC::panelWidth, kStartHeight});
    host->setVisible(true);
    base::DispatchQueue::main().asyncAfter(kLoadSeconds, [host, path = path.value(), file, options] {
        host->update();
        // Measured after an update, so that the height follows the loaded content instead of the
        // start height; the second update lays the panel out at the new size.
        host->setSize(host->fittingSize());
        host->update();
        base::DispatchQueue::main().asyncAfter(kFitSeconds, [host, path, file, options] {
            write(*host, path, file, options);
            resetSimulations();
        });
    });
}

}  // namespace tessaline::PanelSnapshot
