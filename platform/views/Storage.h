// storage<T>(key, default): a binding to a value in the standard user defaults. A stored value
// of another type reads as the default; writes are stored at once; a write to the key from
// anywhere re-runs the views that read it through such a binding. (A plain defaults read is not
// observed.) Supported types: bool, int, std::int64_t, double, std::string. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/Observation.h"
#include "platform/base/UserDefaults.h"
#include "platform/views/Binding.h"

namespace views {

namespace detail {
// The observation key of a defaults key (stable for the process).
const void* storageKey(const std::string& key);
}  // namespace detail

template <class T>
Binding<T> storage(std::string key, T defaultValue) {
    const void* obs = detail::storageKey(key);
    return Binding<T>(
        [key, defaultValue, obs]() -> T {
            base::observationAccess(obs);
            auto v = base::UserDefaults::standard().object(key);
            if (!v) return defaultValue;
            if constexpr (std::is_same_v<T, bool>) {
                return v->asBool().value_or(defaultValue);
            } else if constexpr (std::is_integral_v<T>) {
                auto i = v->asInteger();
                return i ? static_cast<T>(*i) : defaultValue;
            } else if constexpr (std::is_floating_point_v<T>) {
                return static_cast<T>(v->asNumber().value_or(defaultValue));
            } else {
                return v->asString().value_or(defaultValue);
            }
        },
        [key](T v) {
            if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
                base::UserDefaults::standard().set(key, base::Value(static_cast<std::int64_t>(v)));
            } else {
                base::UserDefaults::standard().set(key, base::Value(v));
            }
        });
}

}  // namespace views
