// Tracked<T>: one observable stored property of the settings model, built on the platform's
// observation (base/Observation.h). Reading it registers interest in the current tracking
// scope. Assignments and in-place changes go through `assignTracked` and `mutateTracked`,
// which run the property's change handler first and tell observers afterwards, so an observer
// that hears of a change finds the user defaults written and every callback returned.
#pragma once

#include <utility>
#include <vector>

#include "main/model/Preset.h"
#include "platform/base/Observation.h"

namespace tessaline {

template <class T>
class Tracked {
  public:
    Tracked() = default;
    explicit Tracked(T initial) : value_(std::move(initial)) {}
    ~Tracked() { base::observationForget(this); }
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;

    const T& get() const {
        base::observationAccess(this);
        return value_;
    }
    // Without registering interest (the model's own bookkeeping).
    const T& peek() const { return value_; }
    // Direct storage: the restore writes here without announcing anything.
    T& storage() { return value_; }
    base::ObservationKey key() const { return this; }

  private:
    T value_{};
};

// Whether assigning `b` over `a` goes unannounced. Numbers compare by value, so a NaN never
// equals anything and is always announced.
template <class T>
bool sameValue(const T& a, const T& b) {
    return a == b;
}
// The custom theme list has no equality of its own: every assignment is announced.
inline bool sameValue(const std::vector<Preset>&, const std::vector<Preset>&) {
    return false;
}

// Stores `value` and runs `handler(old)`. An equal value is stored and handled without any
// announcement; a different one is announced once the handler has returned.
template <class T, class Handler>
void assignTracked(Tracked<T>& field, T value, Handler&& handler) {
    const bool same = sameValue(field.peek(), value);
    T old = std::exchange(field.storage(), std::move(value));
    std::forward<Handler>(handler)(static_cast<const T&>(old));
    if (!same) base::observationWillChange(field.key());
}

template <class T>
void assignTracked(Tracked<T>& field, T value) {
    assignTracked(field, std::move(value), [](const T&) {});
}

// Changes the value in place and runs `handler(old)`; always announced, even when the value
// ends up unchanged.
template <class T, class Change, class Handler>
void mutateTracked(Tracked<T>& field, Change&& change, Handler&& handler) {
    base::observationAccess(field.key());
    T old = field.peek();
    std::forward<Change>(change)(field.storage());
    std::forward<Handler>(handler)(static_cast<const T&>(old));
    base::observationWillChange(field.key());
}

}  // namespace tessaline
