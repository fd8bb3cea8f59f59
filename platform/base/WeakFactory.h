// Weak references to an object that is not owned by a shared_ptr (a model, an engine), for the
// timers, delayed tasks and queued work it hands out: a callback that runs after the object is
// gone does nothing. The object holds a WeakFactory member and calls invalidate() first thing
// in its destructor; references are checked on the thread that destroys the object (the main
// thread), where nothing can destroy it between the check and the call.
//
//     base::WeakFactory<Model> weak_{this};
//     timer_ = loop.scheduleTimer(1, true, weak_.bind([](Model& m, Timer&) { m.tick(); }));
#pragma once

#include <memory>
#include <utility>

namespace base {

template <class T>
class WeakRef {
  public:
    WeakRef() = default;
    explicit WeakRef(std::weak_ptr<T*> cell) : cell_(std::move(cell)) {}

    // The object, or null once it is gone.
    T* get() const {
        auto cell = cell_.lock();
        return cell ? *cell : nullptr;
    }

  private:
    std::weak_ptr<T*> cell_;
};

template <class T>
class WeakFactory {
  public:
    explicit WeakFactory(T* object) : cell_(std::make_shared<T*>(object)) {}
    WeakFactory(const WeakFactory&) = delete;
    WeakFactory& operator=(const WeakFactory&) = delete;

    WeakRef<T> weak() const { return WeakRef<T>(cell_); }

    // A callable that runs `fn(object, args...)` while the object exists, and nothing after.
    template <class F>
    auto bind(F fn) const {
        return [ref = weak(), fn = std::move(fn)](auto&&... args) mutable {
            if (T* object = ref.get()) fn(*object, std::forward<decltype(args)>(args)...);
        };
    }

    // Ends every reference handed out; later ones are born dead.
    void invalidate() { cell_.reset(); }

  private:
    std::shared_ptr<T*> cell_;
};

}  // namespace base
