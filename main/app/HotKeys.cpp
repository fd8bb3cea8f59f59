/*
 * Files each action under its id and asks the system for the key; a press carries only the id back
 * and looks the action up on the main run loop.
 */
#include "main/app/HotKeys.h"

#include <string>

#include "main/infra/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/desk/HotKeys.h"

namespace tessaline {

HotKeys& HotKeys::shared() {
    static HotKeys keys;
    return keys;
}

void HotKeys::registerKey(std::uint32_t id, std::uint32_t keyCode, std::function<void()> action) {
    actions_[id] = std::move(action);
    const desk::HotKeyRegistration reg =
        desk::registerHotKey(keyCode, mods, [id] { HotKeys::shared().pressed(id); });
    if (reg.registered && reg.status == 0) {
        refs_.push_back(reg.reference);
        return;
    }
    taken.insert(id);
    Log::write("hotkey " + std::to_string(id) + ": taken by another app (" +
               std::to_string(reg.status) + ")");
}

void HotKeys::resetForTesting() {
    taken.clear();
    refs_.clear();
    actions_.clear();
}

void HotKeys::pressed(std::uint32_t id) {
    base::RunLoop::main().post([id] {
        const auto& actions = HotKeys::shared().actions_;
        const auto it = actions.find(id);
        if (it == actions.end() || !it->second) return;
        // Works on a copy, because the action may register or clear keys and so destroy the stored
        // function while it runs.
        const auto action = it->second;
        action();
    });
}

}  // namespace tessaline
