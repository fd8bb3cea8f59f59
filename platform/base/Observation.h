// Change tracking in the manner of the platform's observation: code that runs inside
// withObservationTracking() registers interest in every tracked property it reads; the first
// later change of any of them calls that scope's onChange once (before the new value is
// stored, as the platform does), and the scope is then over. Views and overlay controllers
// re-track in their onChange. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

namespace base {

// Identifies one observable property: the address of the object that stores it.
using ObservationKey = const void*;

// Records a read of `key` in the innermost tracking scope, if any.
void observationAccess(ObservationKey key);
// Tells every scope that read `key` that it is about to change (each scope once, then it ends).
void observationWillChange(ObservationKey key);
// Forgets `key` (its storage is going away).
void observationForget(ObservationKey key);

// Cancels its tracking scope when destroyed or reset; a scope that already fired is inert.
class TrackingToken {
public:
    TrackingToken() = default;
    explicit TrackingToken(std::uint64_t id) : id_(id) {}
    ~TrackingToken() { reset(); }
    TrackingToken(TrackingToken&& o) noexcept : id_(std::exchange(o.id_, 0)) {}
    TrackingToken& operator=(TrackingToken&& o) noexcept {
        if (this != &o) {
            reset();
            id_ = std::exchange(o.id_, 0);
        }
        return *this;
    }
    TrackingToken(const TrackingToken&) = delete;
    TrackingToken& operator=(const TrackingToken&) = delete;

    void reset();
    // Whether the scope is still waiting for a change.
    bool pending() const;

private:
    std::uint64_t id_ = 0;
};

// Runs `apply` and tracks what it reads; `onChange` runs once on the first later change.
[[nodiscard]] TrackingToken withObservationTracking(const std::function<void()>& apply,
                                                    std::function<void()> onChange);

// A tracked stored property with optional will-set and did-set hooks.
template <class T>
class Observed {
public:
    Observed() = default;
    explicit Observed(T initial) : value_(std::move(initial)) {}
    ~Observed() { observationForget(this); }
    Observed(const Observed&) = delete;
    Observed& operator=(const Observed&) = delete;

    // Reads the value, registering interest in the current tracking scope.
    const T& get() const {
        observationAccess(this);
        return value_;
    }
    // Reads without registering interest.
    const T& peek() const { return value_; }

    // Stores a value. Observers are told even when it equals the old one; use setIfChanged
    // to skip equal values.
    void set(T value) {
        if (willSet_) willSet_(value_, value);
        observationWillChange(this);
        T old = std::exchange(value_, std::move(value));
        if (didSet_) didSet_(old);
    }
    // Stores `value` only when it differs; returns whether it did.
    bool setIfChanged(T value) {
        if (value_ == value) return false;
        set(std::move(value));
        return true;
    }
    // Changes the value in place; observers are told.
    template <class F>
    void mutate(F&& f) {
        observationWillChange(this);
        T old = value_;
        std::forward<F>(f)(value_);
        if (didSet_) didSet_(old);
    }

    void onWillSet(std::function<void(const T& oldValue, const T& newValue)> fn) {
        willSet_ = std::move(fn);
    }
    void onDidSet(std::function<void(const T& oldValue)> fn) { didSet_ = std::move(fn); }

private:
    T value_{};
    std::function<void(const T&, const T&)> willSet_;
    std::function<void(const T&)> didSet_;
};

}  // namespace base
