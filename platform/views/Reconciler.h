// Internal to the host: evaluation of dirty nodes and reconciliation of children by identity
// (slot and type, item ids, explicit ids), mounting, updating and removing nodes.
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "platform/views/Node.h"

namespace views {

struct KeyedChild {
    ChildKey key;
    View view;
};

// The transition set on a view or on the modifiers wrapping it (a fade by default).
Transition transitionOf(const Node& node);

class Reconciler {
  public:
    explicit Reconciler(Host& host) : host_(host) {}
    // Brings the node and its subtree up to date.
    void evaluate(Node& node);
    // Gives `node` these children (reconciling against its current ones) and evaluates them.
    void setChildren(Node& node, std::vector<KeyedChild> children);
    void remove(std::unique_ptr<Node> node, Node* parent);
    void unmount(Node& node);

  private:
    std::vector<KeyedChild> childViews(Node& node);
    void update(Node& child, const std::shared_ptr<const Element>& element, const Environment& env);
    // The motion of a view entering or leaving with `animation` (the pass's, or its subtree's own).
    NodeMotion transitionMotion(const Node& node, const Animation& animation, bool removal) const;
    Host& host_;
};

}  // namespace views
