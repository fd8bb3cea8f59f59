// Components: structs whose fields are their inputs and whose `View body(Ctx<Self>&) const`
// describes them. A component may declare `struct State` (made when it appears, kept while its
// identity holds) and `operator==` (an equal new value over an unchanged node skips `body`).
// The body runs inside an observation scope: the first later change of anything it read
// (state, model properties, stored defaults) re-runs it. Writes inside `body` are errors; writes
// in actions and onAppear schedule one coalesced pass. Main thread only.
#pragma once

#include <memory>
#include <type_traits>

#include "platform/base/Observation.h"
#include "platform/views/Host.h"
#include "platform/views/Node.h"

namespace views {

namespace detail {
// Logs and refuses a write made while a body runs; true when the write may go ahead.
bool writeAllowed(const char* what);
// Brackets every body run (the host calls these).
void enterBody();
void leaveBody();

template <class S>
struct StateBox {
    S value{};
    ~StateBox() { base::observationForget(this); }
};
}  // namespace detail

// A weak handle on a component's state, for actions and callbacks.
template <class S>
class StateHandle {
  public:
    StateHandle() = default;
    explicit StateHandle(std::weak_ptr<detail::StateBox<S>> box) : box_(std::move(box)) {}
    // Changes the state in place; readers re-run in the next pass. Does nothing once the view
    // is gone.
    template <class F>
    void update(F&& change) const {
        auto box = box_.lock();
        if (!box || !detail::writeAllowed("state")) return;
        base::observationWillChange(box.get());
        std::forward<F>(change)(box->value);
    }
    bool alive() const { return !box_.expired(); }

  private:
    std::weak_ptr<detail::StateBox<S>> box_;
};

template <class C>
class Ctx {
  public:
    Ctx(Node& node) : node_(node) {}  // NOLINT

    // The component's state (the read is observed).
    template <class D = C>
    typename D::State& state() const {
        auto& box = stateBox<D>();
        base::observationAccess(box.get());
        return box->value;
    }
    // A binding to one field of the state; equal writes change nothing.
    template <class T, class D = C>
    Binding<T> binding(T D::State::*field) const {
        std::weak_ptr<detail::StateBox<typename D::State>> weak = stateBox<D>();
        return Binding<T>(
            [weak, field]() -> T {
                auto box = weak.lock();
                if (!box) return T{};
                base::observationAccess(box.get());
                return box->value.*field;
            },
            [weak, field](T v) {
                auto box = weak.lock();
                if (!box || !detail::writeAllowed("state")) return;
                if constexpr (std::equality_comparable<T>) {
                    if (box->value.*field == v) return;
                }
                base::observationWillChange(box.get());
                box->value.*field = std::move(v);
            });
    }
    // A handle for actions: ctx.handle().update([](State& s) { ... }).
    template <class D = C>
    StateHandle<typename D::State> handle() const {
        return StateHandle<typename D::State>(stateBox<D>());
    }
    // Changes the state now (in actions and onAppear, not in body).
    template <class F, class D = C>
    void set(F&& change) const {
        handle<D>().update(std::forward<F>(change));
    }

    const Environment& environment() const { return node_.environment(); }
    template <class T>
    const T& env(const EnvKey<T>& key) const {
        return node_.environment().get(key);
    }
    Host& host() const { return node_.host(); }

  private:
    template <class D>
    std::shared_ptr<detail::StateBox<typename D::State>>& stateBox() const {
        using Box = std::shared_ptr<detail::StateBox<typename D::State>>;
        return *std::any_cast<Box>(&node_.storage());
    }
    Node& node_;
};

template <class C>
class ComponentElement final : public Element {
  public:
    explicit ComponentElement(C value) : value_(std::move(value)) {}
    std::type_index type() const override { return typeid(C); }
    bool isComponent() const override { return true; }
    bool passesTraits() const override { return true; }
    bool equalValue(const Element& other) const override {
        if constexpr (std::equality_comparable<C>) {
            return value_ == static_cast<const ComponentElement&>(other).value_;
        } else {
            return false;
        }
    }
    void mount(Node& node) const override {
        if constexpr (requires { typename C::State; }) {
            node.storage() = std::make_shared<detail::StateBox<typename C::State>>();
        }
    }
    std::vector<View> children(Node& node) const override {
        Ctx<C> ctx(node);
        return {value_.body(ctx)};
    }
    const C& value() const { return value_; }

  private:
    C value_;
};

template <class C>
std::shared_ptr<const Element> makeComponentElement(C c) {
    return std::make_shared<ComponentElement<C>>(std::move(c));
}

}  // namespace views
