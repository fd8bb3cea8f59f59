// Bindings: a get/set pair through which a control reads and writes a value it does not own
// (a state field, a model property, a stored default, a computed pair, a constant). Bindings to
// view state hold their storage weakly, so an action that outlives its view writes nothing.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace views {

template <class T>
class Binding {
  public:
    Binding() = default;
    Binding(std::function<T()> get, std::function<void(T)> set)
        : get_(std::move(get)), set_(std::move(set)) {}

    // A binding that always reads `value` and ignores writes.
    static Binding constant(T value) {
        return Binding([value] { return value; }, [](T) {});
    }
    // A binding computed by closures (both run whenever the binding is used).
    static Binding computed(std::function<T()> get, std::function<void(T)> set) {
        return Binding(std::move(get), std::move(set));
    }

    T get() const { return get_ ? get_() : T{}; }
    void set(T value) const {
        if (set_) set_(std::move(value));
    }
    explicit operator bool() const { return static_cast<bool>(get_); }

    // A binding to a part of the value (read-modify-write through this binding).
    template <class U, class C = T>
        requires std::is_class_v<C>
    Binding<U> member(U C::*field) const {
        Binding self = *this;
        return Binding<U>([self, field] { return self.get().*field; },
                          [self, field](U v) {
                              T whole = self.get();
                              whole.*field = std::move(v);
                              self.set(std::move(whole));
                          });
    }

  private:
    std::function<T()> get_;
    std::function<void(T)> set_;
};

// A binding to a model property through its getter and setter, e.g.
// bind(model, &BarModel::speed, &BarModel::setSpeed). The model must outlive the binding.
template <class M, class G, class S>
auto bind(M& model, G getter, S setter) {
    using T = std::decay_t<std::invoke_result_t<G, const M&>>;
    return Binding<T>([&model, getter] { return std::invoke(getter, model); },
                      [&model, setter](T v) { std::invoke(setter, model, std::move(v)); });
}

}  // namespace views
