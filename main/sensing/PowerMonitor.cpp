/*
 * Samples the Mac's power state and hands each sample to a callback on the main queue. The
 * repeating timer and the low-power notification both lead into poll, which reads synchronously
 * and posts the result. read merges the low-power flag, the power source in use and the internal
 * battery's figures. Callbacks reach the monitor through a weak pointer to a cell that the
 * destructor clears, so a late one does nothing.
 */
#include "main/sensing/PowerMonitor.h"

#include "main/sensing/DevSim.h"
#include "platform/base/DispatchQueue.h"
#include "platform/desk/Power.h"

namespace tessaline {

namespace {

// The charge and charging flag of the last qualifying internal battery.
void readBatteries(const std::vector<base::Dict>& sources, PowerState& state) {
    for (const base::Dict& source : sources) {
        const base::Value* type = source.find("Type");
        if (!type || type->asString() != "InternalBattery") continue;
        const base::Value* current = source.find("Current Capacity");
        const base::Value* maximum = source.find("Max Capacity");
        auto now = current ? current->asInteger() : std::nullopt;
        auto full = maximum ? maximum->asInteger() : std::nullopt;
        // An entry without both integers, or with a maximum that cannot be divided by, is skipped
        // and leaves the values of an earlier battery in place. With 45 of 90 the level becomes
        // 0.5.
        if (!now || !full || *full <= 0) continue;
        state.level = static_cast<double>(*now) / static_cast<double>(*full);
        const base::Value* charging = source.find("Is Charging");
        state.charging = charging ? charging->asBool().value_or(false) : false;
    }
}

}  // namespace

PowerMonitor::PowerMonitor() : self_(std::make_shared<PowerMonitor*>(this)) {}

PowerMonitor::~PowerMonitor() {
    *self_ = nullptr;
    if (timer_) timer_->invalidate();
}

void PowerMonitor::start() {
    poll();
    std::weak_ptr<PowerMonitor*> weak = self_;
    auto pollIfAlive = [weak] {
        if (auto self = weak.lock(); self && *self) (*self)->poll();
    };
    timer_ = base::RunLoop::main().scheduleTimer(kPollInterval, true,
                                                 [pollIfAlive](base::Timer&) { pollIfAlive(); });
    obs_ = base::NotificationCenter::shared().addObserver(
        desk::kPowerStateDidChange, [pollIfAlive](const base::Notification&) { pollIfAlive(); });
}

void PowerMonitor::poll() {
    PowerState state = read();
    std::weak_ptr<PowerMonitor*> weak = self_;
    base::onMain([weak, state] {
        auto self = weak.lock();
        if (self && *self && (*self)->onUpdate) (*self)->onUpdate(state);
    });
}

PowerState PowerMonitor::read() {
    PowerState state{.lowPower = desk::lowPowerModeEnabled() || DevSim::lowPower()};
    auto info = desk::copyPowerSourcesInfo();
    // The low-power flag does not depend on the power sources, so it is returned even when their
    // information is missing; the other fields keep their defaults.
    if (!info) return state;
    state.onBattery = info->providingSourceType == std::string(desk::kBatteryPower);
    readBatteries(info->sources, state);
    return state;
}

namespace Power {

bool low() {
    return desk::lowPowerModeEnabled() || DevSim::lowPower();
}

}  // namespace Power

}  // namespace tessaline
