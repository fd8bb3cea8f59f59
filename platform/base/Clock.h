// The time source of the whole process. Media time is monotonic seconds (animations, timers,
// display links); wall time is seconds since 1970-01-01 UTC (log stamps, calendars, dates).
// Tests install a ManualClock and advance it; nothing below the run loop reads another clock.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace base {

// Seconds between 1970-01-01 and 2001-01-01, the reference date of stored dates.
inline constexpr double kReferenceDateOffset = 978307200.0;

class Clock {
  public:
    virtual ~Clock() = default;
    virtual double mediaTime() const = 0;
    virtual double wallTime() const = 0;
    // Whether time only moves when a test advances it.
    virtual bool isManual() const { return false; }
};

// Real time: CLOCK_MONOTONIC for media time, CLOCK_REALTIME for wall time.
class RealClock final : public Clock {
  public:
    double mediaTime() const override;
    double wallTime() const override;
};

// Time that moves only when told. Thread-safe.
class ManualClock final : public Clock {
  public:
    explicit ManualClock(double media = 1000.0, double wall = 1'750'000'000.0);
    ~ManualClock() override;
    double mediaTime() const override;
    double wallTime() const override;
    bool isManual() const override { return true; }

    // Moves both media and wall time forward by `seconds`.
    void advance(double seconds);
    void setMediaTime(double media);
    void setWallTime(double wall);

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// The process clock (a RealClock until one is installed).
Clock& clock();
void setClock(std::shared_ptr<Clock> clock);

// Shorthands for clock().mediaTime() and clock().wallTime().
double mediaTime();
double wallTime();

// Threads that wait for a media time to come (a serial queue's timers) cannot sleep on a
// manual clock: they are told instead. `fn` is called, on the thread that did it, after a
// manual clock moved or another clock was installed. Thread-safe; returns a token for removal.
// After removeClockObserver returns, `fn` is not called again.
std::uint64_t addClockObserver(std::function<void()> fn);
void removeClockObserver(std::uint64_t token);

}  // namespace base
