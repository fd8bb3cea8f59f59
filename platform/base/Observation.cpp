#include "platform/base/Observation.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace base {

namespace {

// The reads of the scopes running on this thread, innermost last.
thread_local std::vector<std::vector<ObservationKey>> tScopes;

struct Scope {
    std::function<void()> onChange;
    std::vector<ObservationKey> keys;
};

struct Registry {
    std::mutex mutex;
    std::uint64_t nextId = 1;
    std::unordered_map<std::uint64_t, Scope> scopes;
    std::unordered_map<ObservationKey, std::vector<std::uint64_t>> byKey;

    // Caller holds the mutex. Takes the scope out of every key's list.
    Scope takeScope(std::unordered_map<std::uint64_t, Scope>::iterator it) {
        Scope scope = std::move(it->second);
        for (ObservationKey key : scope.keys) {
            auto k = byKey.find(key);
            if (k == byKey.end()) continue;
            auto& ids = k->second;
            ids.erase(std::remove(ids.begin(), ids.end(), it->first), ids.end());
            if (ids.empty()) byKey.erase(k);
        }
        scopes.erase(it);
        return scope;
    }
};

Registry& registry() {
    // Never destroyed: observed properties in static objects forget themselves at exit.
    static Registry* r = new Registry();
    return *r;
}

}  // namespace

void observationAccess(ObservationKey key) {
    if (tScopes.empty()) return;
    tScopes.back().push_back(key);
}

void observationWillChange(ObservationKey key) {
    std::vector<Scope> fired;
    {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        auto k = r.byKey.find(key);
        if (k == r.byKey.end()) return;
        std::vector<std::uint64_t> ids = k->second;  // in the order the scopes were made
        for (std::uint64_t id : ids) {
            auto it = r.scopes.find(id);
            if (it != r.scopes.end()) fired.push_back(r.takeScope(it));
        }
    }
    // Outside the lock: onChange usually tracks again.
    for (Scope& scope : fired)
        if (scope.onChange) scope.onChange();
}

void observationForget(ObservationKey key) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.byKey.erase(key);
}

void TrackingToken::reset() {
    if (id_ == 0) return;
    Scope dropped;
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.scopes.find(std::exchange(id_, 0));
    if (it != r.scopes.end()) dropped = r.takeScope(it);
}

bool TrackingToken::pending() const {
    if (id_ == 0) return false;
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return r.scopes.count(id_) != 0;
}

TrackingToken withObservationTracking(const std::function<void()>& apply,
                                      std::function<void()> onChange) {
    tScopes.emplace_back();
    std::vector<ObservationKey> keys;
    {
        // Popped even if apply throws.
        struct Guard {
            std::vector<ObservationKey>& out;
            ~Guard() {
                out = std::move(tScopes.back());
                tScopes.pop_back();
            }
        } guard{keys};
        apply();
    }
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    // What an inner scope read, the enclosing scope read too.
    if (!tScopes.empty()) {
        auto& outer = tScopes.back();
        outer.insert(outer.end(), keys.begin(), keys.end());
    }

    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    std::uint64_t id = r.nextId++;
    for (ObservationKey key : keys) r.byKey[key].push_back(id);
    r.scopes.emplace(id, Scope{std::move(onChange), std::move(keys)});
    return TrackingToken(id);
}

}  // namespace base
