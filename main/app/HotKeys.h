// The system-wide shortcuts: one shared registry that registers each key with Control, Option
// and Command held, keeps the action of each id and runs it on the main queue when the key is
// pressed. Ids another application already holds land in `taken` (the settings page shows
// them); their actions stay stored but never fire. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace tessaline {

class HotKeys {
  public:
    // Control (4096) + Option (2048) + Command (256).
    static constexpr std::uint32_t mods = 6400;

    static HotKeys& shared();

    // Registers `keyCode` (an ANSI virtual key code) with `mods`; `action` runs at each press.
    void registerKey(std::uint32_t id, std::uint32_t keyCode, std::function<void()> action);
    // Runs the action stored under `id` on the main queue (what a press does).
    void pressed(std::uint32_t id);

    std::set<std::uint32_t> taken;

    std::size_t registeredCount() const { return refs_.size(); }
    // Forgets every registration (a fresh desktop between tests).
    void resetForTesting();

  private:
    std::vector<std::uint64_t> refs_;
    std::map<std::uint32_t, std::function<void()>> actions_;
};

}  // namespace tessaline
