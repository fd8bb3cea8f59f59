/*
 * Brings the retained node tree in line with freshly made views. evaluate() asks a dirty node for
 * its child views, setChildren() pairs them by key with the nodes already there, and each pair is
 * updated, each new key gets a node and each leftover node is removed; children that need it are
 * then evaluated in turn. Work is driven by flags on the nodes: dirty_ for children to re-make,
 * descendantDirty_ for the way down to such a node, changed_ for a new look or order.
 */
#include "platform/views/Reconciler.h"

#include <unordered_map>

#include "platform/base/SystemLog.h"
#include "platform/views/Component.h"
#include "platform/views/Host.h"

namespace views {

// Keyed children get index -1, so an item keeps its node when it moves; other children have their
// position in the key.
std::vector<KeyedChild> Reconciler::childViews(Node& node) {
    const Element& e = *node.element_;
    std::vector<KeyedChild> out;
    if (e.keyed()) {
        std::unordered_map<std::string, int> seen;
        for (auto& kv : e.keyedChildren(node)) {
            std::string id = kv.id;
            if (int n = seen[kv.id]++; n > 0) {
                base::systemLog("views: ForEach has the id \"" + kv.id + "\" more than once");
                // Keeps keys distinct: three items with the id "a" become "a", "a#1" and "a#2", so
                // their order decides which node each gets.
                id += "#" + std::to_string(n);
            }
            if (kv.view.empty()) continue;
            out.push_back({ChildKey{-1, kv.view.element()->type(), id}, std::move(kv.view)});
        }
        return out;
    }
    std::vector<View> views;
    if (e.isComponent()) {
        ++node.bodyCount_;
        ++host_.evaluating_;
        detail::enterBody();
        // Only a component's body is tracked: a change to something it read marks this node for
        // evaluation again.
        node.tracking_ = base::withObservationTracking([&] { views = e.children(node); },
                                                       [n = &node] { n->setNeedsEvaluation(); });
        detail::leaveBody();
        --host_.evaluating_;
    } else {
        views = e.children(node);
    }
    for (std::size_t i = 0; i < views.size(); ++i) {
        // Skipped without closing the gap: in {A, empty, C}, C keeps index 2 and so its node when
        // the middle view appears.
        if (views[i].empty()) continue;
        const Element& c = *views[i].element();
        out.push_back({ChildKey{static_cast<int>(i), c.type(), c.explicitId().value_or("")},
                       std::move(views[i])});
    }
    return out;
}

void Reconciler::evaluate(Node& node) {
    if (!node.mounted_) {
        node.mounted_ = true;
        node.element_->mount(node);
    }
    if (node.dirty_) {
        // Cleared before the children are made, so that a mark set while they are being made is
        // not wiped out.
        node.dirty_ = false;
        auto views = childViews(node);
        if (node.element_->lateChildren()) {
            // Children made during layout stay until the next layout re-makes them.
            for (std::size_t i = views.size(); i < node.children_.size(); ++i) {
                // Handed back with its own key and element, so that setChildren() matches it
                // instead of removing it.
                views.push_back({node.children_[i]->key_, View(node.children_[i]->element_)});
            }
        }
        setChildren(node, std::move(views));
        node.invalidateLayout();
    }
    if (node.descendantDirty_) {
        node.descendantDirty_ = false;
        for (auto& child : node.children_) {
            if (child->dirty_ || child->descendantDirty_) evaluate(*child);
        }
    }
}

NodeMotion Reconciler::transitionMotion(const Node& node, const Animation& animation,
                                        bool removal) const {
    const Transition t = transitionOf(node);
    NodeMotion m{.start = host_.time(), .animation = animation, .removal = removal};
    m.scaleAnchor = t.anchor;
    // An inserted view comes from the transition's far end, a removed one goes to it.
    (removal ? m.toOffset : m.fromOffset) = t.offset;
    (removal ? m.toOpacity : m.fromOpacity) = t.opacity;
    (removal ? m.toScale : m.fromScale) = t.scale;
    return m;
}

void Reconciler::setChildren(Node& node, std::vector<KeyedChild> children) {
    std::vector<std::unique_ptr<Node>> old = std::move(node.children_);
    node.children_.clear();
    Environment childEnv = node.element_->childEnvironment(node.env_);
    bool reordered = false;
    std::size_t expect = 0;
    std::vector<std::pair<Node*, Animation>> inserted;
    for (auto& kc : children) {
        std::unique_ptr<Node> match;
        for (std::size_t i = 0; i < old.size(); ++i) {
            if (old[i] && old[i]->key_ == kc.key) {
                // `expect` is the old slot after the last match. Going from a, b, c to a, c finds
                // c in slot 2 where 1 was expected, so a removal before a kept child counts too;
                // an insertion alone does not.
                reordered |= i != expect;
                expect = i + 1;
                match = std::move(old[i]);
                break;
            }
        }
        if (match) {
            update(*match, kc.view.element(), childEnv);
        } else {
            match = std::make_unique<Node>(host_, &node, kc.key);
            match->element_ = kc.view.element();
            match->env_ = childEnv;
            // Only the top of an inserted subtree plays the transition (its parent is on screen).
            const auto& animation = node.animationInPass();
            // A parent that has not been painted yet shows its first children without a
            // transition.
            if (animation && node.paintedOnce_) inserted.push_back({match.get(), *animation});
        }
        node.children_.push_back(std::move(match));
    }
    if (reordered) node.changed_ = true;
    for (auto& o : old) {
        if (o) remove(std::move(o), &node);
    }
    for (auto& child : node.children_) {
        if (child->dirty_ || child->descendantDirty_ || !child->mounted_) evaluate(*child);
    }
    // The transition is found once the new subtree exists: it may sit below a branch or a
    // component's body.
    for (auto& [n, animation] : inserted) n->motion_ = transitionMotion(*n, animation, false);
}

void Reconciler::update(Node& child, const std::shared_ptr<const Element>& element,
                        const Environment& env) {
    bool envChanged = !(child.env_ == env);
    // The same element in an equal environment leaves the whole subtree alone; flags already set
    // on it stay set for evaluate().
    if (child.element_ == element && !envChanged) return;
    std::shared_ptr<const Element> previous = std::move(child.element_);
    child.element_ = element;
    child.env_ = env;
    element->update(child, *previous);
    bool sameLook = element->same(*previous);
    if (element->isComponent()) {
        // A component with an equal value in an equal environment keeps its children, which saves
        // running its body.
        if (envChanged || !element->equalValue(*previous)) child.dirty_ = true;
    } else {
        child.dirty_ = true;  // its children come from the new value
    }
    if (!sameLook || envChanged) child.changed_ = true;
    if (child.dirty_ || !sameLook) child.invalidateLayout();
}

// Children go first, so a node's element is unmounted while the node still exists and after
// everything below it.
void Reconciler::unmount(Node& node) {
    for (auto& c : node.children_) unmount(*c);
    if (node.mounted_) node.element_->unmount(node);
    node.mounted_ = false;
    node.removed_ = true;
    // The tracking callback holds a raw pointer to this node, so the tracking is let go before the
    // node can be destroyed.
    node.tracking_.reset();
    host_.nodeRemoved(node);
}

void Reconciler::remove(std::unique_ptr<Node> node, Node* parent) {
    host_.damage(node->painted_);
    unmount(*node);
    const std::optional<Animation> animation =
        parent && !parent->removed_ ? parent->animationInPass() : std::nullopt;
    // With an animation the unmounted node moves to the parent's leaving_ list, which keeps it
    // alive for its closing motion; otherwise it is destroyed on return. A parent that is itself
    // removed starts no such motion.
    if (animation) {
        node->motion_ = transitionMotion(*node, *animation, true);
        parent->leaving_.push_back(std::move(node));
        host_.requestFrame(host_.time());
    }
}

}  // namespace views
