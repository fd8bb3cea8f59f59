/*
 * Gives each defaults key an address that stands for it in observation, and reports a change of
 * that address when the defaults announce the key. The observer is installed before the first
 * address is handed out.
 */
#include "platform/views/Storage.h"

#include <map>
#include <memory>

#include "platform/base/Observation.h"

namespace views::detail {

namespace {

struct Registry {
    // Only the char's address matters. Entries are never erased here, since bindings hold on to
    // the pointers.
    std::map<std::string, std::unique_ptr<char>> keys;
    base::ObserverToken token;
};

Registry& registry() {
    static Registry r;
    return r;
}

// Every defaults change is announced on the shared centre with its key.
void watch() {
    Registry& r = registry();
    if (r.token.active()) return;
    r.token = base::NotificationCenter::shared().addObserver(
        base::kUserDefaultsDidChange, [](const base::Notification& n) {
            auto key = n.userInfo.find("key");
            if (!key || !key->string()) return;
            auto& keys = registry().keys;
            auto it = keys.find(*key->string());
            if (it != keys.end()) base::observationWillChange(it->second.get());
        });
}

}  // namespace

const void* storageKey(const std::string& key) {
    watch();
    auto& slot = registry().keys[key];
    if (!slot) slot = std::make_unique<char>(0);
    return slot.get();
}

}  // namespace views::detail
