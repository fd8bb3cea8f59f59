// Season, fireworks, menu logos, the banner text and the live fields with behaviour of their own.
#include <algorithm>

#include "main/infra/Log.h"
#include "main/infra/Usage.h"
#include "main/model/BarModel.h"
#include "main/model/MenuLogoCatalog.h"
#include "main/model/UnicodeText.h"
#include "platform/base/Clock.h"
#include "platform/base/DispatchQueue.h"

namespace tessaline {

// The end check waits for the wall clock itself: a clock set forward or a wake from sleep ends
// the show at its deadline, a clock set back keeps it on until then. Only this show's own check
// may end it: a newer show or a stop leaves it nothing to do.
void BarModel::launchFireworks(double seconds) {
    const double start = base::wallTime();
    Usage::count("fireworks");
    assignTracked(fireworksStart_, std::optional<double>(start));
    assignTracked(fireworksUntil_, std::optional<double>(start + seconds));
    auto endCheck = [start](BarModel& model) {
        if (model.fireworksStart_.peek() == start) model.stopFireworks();
    };
    base::DispatchQueue::main().asyncAtWallTime(start + seconds + 0.2, weak_.bind(endCheck));
}

void BarModel::stopFireworks() {
    assignTracked(fireworksStart_, std::optional<double>());
    assignTracked(fireworksUntil_, std::optional<double>());
}

std::optional<double> BarModel::fireworksAge() const {
    const auto start = fireworksStart();
    const auto until = fireworksUntil();
    if (!start || !until) return std::nullopt;
    const double now = base::wallTime();
    if (now >= *until) return std::nullopt;
    return now - *start;
}

void BarModel::claimLogo(const std::string& id) {
    if (!MenuLogoCatalog::knows(id)) return;
    const auto& claimed = claimedLogos_.peek();
    if (std::find(claimed.begin(), claimed.end(), id) != claimed.end()) return;
    std::vector<std::string> next = claimed;
    next.push_back(id);
    setClaimedLogos(std::move(next));
    Usage::count("logo_claim_" + id);
    Log::write("menu logo: claimed " + id);
}

std::optional<std::string> BarModel::menuLogoShown() const {
    const std::string& id = menuLogo();
    if (id.empty()) return std::nullopt;
    const auto& claimed = claimedLogos();
    if (std::find(claimed.begin(), claimed.end(), id) == claimed.end()) return std::nullopt;
    if (!MenuLogoCatalog::knows(id)) return std::nullopt;
    return id;
}

std::string BarModel::bannerTextTrimmed() const {
    return trimmedWhitespaceAndNewlines(bannerText());
}

void BarModel::setPanelOpen(bool value) {
    assignTracked(panelOpen_, value, [&](const bool& old) {
        if (panelOpen_.peek() && !old) Usage::count("panel_open");
    });
}

BarDecor BarModel::decorShown() const {
    const BarDecor d = decor();
    if (d != BarDecor::none) return d;
    return festive() ? BarDecor(BarDecor::garland) : BarDecor(BarDecor::none);
}

void BarModel::apply(const PowerState& power) {
    if (onBattery_.peek() != power.onBattery) assignTracked(onBattery_, power.onBattery);
    if (batteryLevel_.peek() != power.level) assignTracked(batteryLevel_, power.level);
    if (charging_.peek() != power.charging) assignTracked(charging_, power.charging);
    if (lowPower_.peek() != power.lowPower) assignTracked(lowPower_, power.lowPower);
}

}  // namespace tessaline
