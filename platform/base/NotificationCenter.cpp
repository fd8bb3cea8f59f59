#include "platform/base/NotificationCenter.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "platform/base/DispatchQueue.h"
#include "platform/base/RunLoop.h"

namespace base {

namespace {

// Identifiers are unique across centres, so a token can never remove another centre's observer.
std::atomic<std::uint64_t> gNextId{1};

// Centres alive now: a token that outlives its centre must not reach into freed memory.
std::mutex gCentresMutex;
std::unordered_set<const NotificationCenter*>& liveCentres() {
    static std::unordered_set<const NotificationCenter*> centres;
    return centres;
}

}  // namespace

ObserverToken::~ObserverToken() {
    reset();
}

ObserverToken::ObserverToken(ObserverToken&& other) noexcept
    : center_(std::exchange(other.center_, nullptr)), id_(std::exchange(other.id_, 0)) {}

ObserverToken& ObserverToken::operator=(ObserverToken&& other) noexcept {
    if (this != &other) {
        reset();
        center_ = std::exchange(other.center_, nullptr);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

struct NotificationCenter::Impl {
    struct Observer {
        std::uint64_t id;
        std::string name;
        std::shared_ptr<std::function<void(const Notification&)>> fn;
    };
    // Shared with deliveries queued from other threads, which may run after the centre is gone.
    struct Core {
        std::mutex mutex;
        std::vector<Observer> observers;  // in the order they were added

        void remove(std::uint64_t id) {
            std::shared_ptr<std::function<void(const Notification&)>> dropped;
            std::lock_guard lock(mutex);
            auto it = std::find_if(observers.begin(), observers.end(),
                                   [&](const Observer& o) { return o.id == id; });
            if (it == observers.end()) return;
            dropped = std::move(it->fn);  // destroyed after the lock is released
            observers.erase(it);
        }

        bool registered(std::uint64_t id) {
            std::lock_guard lock(mutex);
            return std::any_of(observers.begin(), observers.end(),
                               [&](const Observer& o) { return o.id == id; });
        }

        void deliver(const Notification& note) {
            // Observers added during delivery wait for the next post; observers removed during
            // delivery (themselves or others) are not called any more.
            std::vector<Observer> targets;
            {
                std::lock_guard lock(mutex);
                for (const Observer& o : observers)
                    if (o.name.empty() || o.name == note.name) targets.push_back(o);
            }
            for (const Observer& o : targets)
                if (registered(o.id)) (*o.fn)(note);
        }
    };
    std::shared_ptr<Core> core = std::make_shared<Core>();
};

void ObserverToken::reset() {
    if (id_ == 0) return;
    std::uint64_t id = std::exchange(id_, 0);
    NotificationCenter* center = std::exchange(center_, nullptr);
    std::shared_ptr<NotificationCenter::Impl::Core> core;
    {
        std::lock_guard lock(gCentresMutex);
        if (center && liveCentres().count(center)) core = center->impl_->core;
    }
    // Outside the registry lock: dropping the observer may destroy captures that hold tokens.
    if (core) core->remove(id);
}

NotificationCenter& NotificationCenter::shared() {
    // Never destroyed: tokens in other static objects may be reset at exit.
    static NotificationCenter* center = new NotificationCenter();
    return *center;
}

NotificationCenter::NotificationCenter() : impl_(std::make_unique<Impl>()) {
    std::lock_guard lock(gCentresMutex);
    liveCentres().insert(this);
}

NotificationCenter::~NotificationCenter() {
    std::lock_guard lock(gCentresMutex);
    liveCentres().erase(this);
}

ObserverToken NotificationCenter::addObserver(std::string name,
                                              std::function<void(const Notification&)> fn) {
    std::uint64_t id = gNextId++;
    {
        std::lock_guard lock(impl_->core->mutex);
        impl_->core->observers.push_back(
            {id, std::move(name),
             std::make_shared<std::function<void(const Notification&)>>(std::move(fn))});
    }
    return ObserverToken(this, id);
}

void NotificationCenter::remove(std::uint64_t id) {
    impl_->core->remove(id);
}

void NotificationCenter::post(std::string name, Dict userInfo) {
    Notification note{std::move(name), std::move(userInfo)};
    if (RunLoop::main().isMainThread()) {
        auto core = impl_->core;  // an observer may destroy the centre while it is told
        core->deliver(note);
        return;
    }
    DispatchQueue::main().async(
        [weak = std::weak_ptr<Impl::Core>(impl_->core), note = std::move(note)] {
            if (auto core = weak.lock()) core->deliver(note);
        });
}

}  // namespace base
