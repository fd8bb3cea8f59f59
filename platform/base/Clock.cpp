#include "platform/base/Clock.h"

#include <time.h>

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

namespace base {

namespace {

double readClock(clockid_t id) {
    timespec ts{};
    clock_gettime(id, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Readers on any thread hold a plain reference to the current clock, so a replaced clock must
// stay alive: every clock ever installed is kept until exit (tests install one per case).
struct ClockSlot {
    std::mutex mutex;
    std::vector<std::shared_ptr<Clock>> installed;
    std::atomic<Clock*> current{nullptr};

    ClockSlot() { install(std::make_shared<RealClock>()); }
    void install(std::shared_ptr<Clock> clock) {
        std::lock_guard lock(mutex);
        current.store(clock.get(), std::memory_order_release);
        installed.push_back(std::move(clock));
    }
};

ClockSlot& slot() {
    // Never destroyed: serial queues' threads may still read the clock while the process exits.
    static ClockSlot* s = new ClockSlot();
    return *s;
}

// The observers of clock changes. A call in progress holds the registry's call lock, so a
// removal waits for it and the observer never outlives its owner.
struct ClockObservers {
    std::mutex mutex;
    std::recursive_mutex calling;
    std::uint64_t next = 1;
    std::vector<std::pair<std::uint64_t, std::function<void()>>> list;
};

ClockObservers& observers() {
    static ClockObservers* o = new ClockObservers();  // worker threads may still look at exit
    return *o;
}

void clockChanged() {
    ClockObservers& o = observers();
    std::lock_guard calling(o.calling);
    std::vector<std::pair<std::uint64_t, std::function<void()>>> current;
    {
        std::lock_guard lock(o.mutex);
        current = o.list;
    }
    for (auto& entry : current) entry.second();
}

}  // namespace

double RealClock::mediaTime() const {
    return readClock(CLOCK_MONOTONIC);
}
double RealClock::wallTime() const {
    return readClock(CLOCK_REALTIME);
}

struct ManualClock::State {
    mutable std::mutex mutex;
    double media = 0;
    double wall = 0;
};

ManualClock::ManualClock(double media, double wall) : state_(std::make_unique<State>()) {
    state_->media = media;
    state_->wall = wall;
}

ManualClock::~ManualClock() = default;

double ManualClock::mediaTime() const {
    std::lock_guard lock(state_->mutex);
    return state_->media;
}

double ManualClock::wallTime() const {
    std::lock_guard lock(state_->mutex);
    return state_->wall;
}

void ManualClock::advance(double seconds) {
    if (!(seconds > 0)) return;  // time never runs backwards (NaN included)
    {
        std::lock_guard lock(state_->mutex);
        state_->media += seconds;
        state_->wall += seconds;
    }
    clockChanged();
}

void ManualClock::setMediaTime(double media) {
    {
        std::lock_guard lock(state_->mutex);
        state_->media = media;
    }
    clockChanged();
}

void ManualClock::setWallTime(double wall) {
    {
        std::lock_guard lock(state_->mutex);
        state_->wall = wall;
    }
    clockChanged();
}

Clock& clock() {
    return *slot().current.load(std::memory_order_acquire);
}

void setClock(std::shared_ptr<Clock> clock) {
    slot().install(clock ? std::move(clock) : std::make_shared<RealClock>());
    clockChanged();
}

std::uint64_t addClockObserver(std::function<void()> fn) {
    ClockObservers& o = observers();
    std::lock_guard lock(o.mutex);
    const std::uint64_t token = o.next++;
    o.list.emplace_back(token, std::move(fn));
    return token;
}

void removeClockObserver(std::uint64_t token) {
    ClockObservers& o = observers();
    std::lock_guard calling(o.calling);
    std::lock_guard lock(o.mutex);
    std::erase_if(o.list, [token](const auto& entry) { return entry.first == token; });
}

double mediaTime() {
    return clock().mediaTime();
}
double wallTime() {
    return clock().wallTime();
}

}  // namespace base
