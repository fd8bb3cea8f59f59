// Event routing of the host: presses go to the innermost node that takes them, a right click
// pops up the innermost context menu, hover is reported exits before enters, tooltips appear
// after a 1 s rest and go on a move, a click or an exit, keys go to the focused node, then to
// keyboard shortcuts; Tab moves focus in tree order; the wheel goes to the innermost scroll
// view.
#include <algorithm>

#include "platform/views/Host.h"

namespace views {

namespace {

// Nodes are listed from outermost to innermost, which is why callers walk the result backwards to
// find the innermost taker. It is empty when there is no root or nothing is hit.
std::vector<const Node*> hitPath(const Node* root, Point p) {
    std::vector<const Node*> path;
    if (root) root->hitTest(p, path);
    return path;
}

// Appends in tree order, a parent before its children. A removed node cuts off its whole subtree,
// while a disabled or unfocusable one is only left out itself and its children are still visited.
void collectFocusable(const Node& n, std::vector<const Node*>& out) {
    if (n.isRemoved()) return;
    if (n.element().isFocusable(n) && n.environment().get(env::isEnabled)) out.push_back(&n);
    for (auto& c : n.children()) collectFocusable(*c, out);
}

}  // namespace

const Node* Host::gestureOwner(const std::vector<const Node*>& path) const {
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        if ((*it)->element().takesPress(**it)) return *it;
    }
    return nullptr;
}

bool Host::mouseDown(Point p, Modifiers m) {
    if (m & kControlKey) return rightMouseDown(p, m);
    // Runs pending work first, so that the hit test sees the current tree and layout.
    update();
    setTooltip(std::nullopt);
    auto path = hitPath(root_.get(), p);
    const Node* focusTarget = nullptr;
    // Looked up apart from the gesture owner, so one press can focus one node and press another.
    // When nothing on the path is focusable the target stays null, and the press clears the focus.
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        if ((*it)->element().isFocusable(**it)) {
            focusTarget = *it;
            break;
        }
    }
    if (focusTarget != focused_) focus(focusTarget);
    pressed_ = gestureOwner(path);
    pressInside_ = true;
    pressStart_ = p;
    // With no taker, the press still counts as handled if it landed on any node.
    if (!pressed_) return !path.empty();
    auto* node = const_cast<Node*>(pressed_);
    node->setNeedsEvaluation();  // styles show the pressed state
    node->element().press(*node, {.phase = Element::PressPhase::Began, .start = p, .location = p});
    update();
    return true;
}

bool Host::rightMouseDown(Point p, Modifiers /*m*/) {
    update();
    setTooltip(std::nullopt);
    auto path = hitPath(root_.get(), p);
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        const std::vector<MenuEntry>* items = (*it)->element().contextMenu();
        if (!items) continue;
        // The innermost node with a menu decides alone: if it is disabled, the search ends here
        // and no outer menu is offered in its place.
        if (!(*it)->environment().get(env::isEnabled) || !services().popUpMenu) return false;
        services().popUpMenu(*items, p);
        return true;
    }
    return false;
}

void Host::mouseDragged(Point p) {
    if (!pressed_) return;
    auto path = hitPath(root_.get(), p);
    // Inside means that the pressed node is still on the hit path at p.
    bool inside = std::find(path.begin(), path.end(), pressed_) != path.end();
    auto* node = const_cast<Node*>(pressed_);
    // Only crossing the edge changes the pressed look, so only then is the node evaluated again.
    // The Moved phase below is sent for every drag, inside or not.
    if (inside != pressInside_) {
        pressInside_ = inside;
        node->setNeedsEvaluation();
    }
    node->element().press(*node, {.phase = Element::PressPhase::Moved,
                                  .start = pressStart_,
                                  .location = p,
                                  .inside = inside});
    update();
}

void Host::mouseUp(Point p) {
    if (!pressed_) return;
    auto path = hitPath(root_.get(), p);
    bool inside = std::find(path.begin(), path.end(), pressed_) != path.end();
    auto* node = const_cast<Node*>(pressed_);
    // Cleared before the Ended phase and the evaluation, so both already see isPressed() as false.
    pressed_ = nullptr;
    pressInside_ = false;
    node->setNeedsEvaluation();
    node->element().press(*node, {.phase = Element::PressPhase::Ended,
                                  .start = pressStart_,
                                  .location = p,
                                  .inside = inside});
    update();
}

void Host::updateHover(Point p) {
    auto path = hitPath(root_.get(), p);
    std::vector<const Node*> now;
    for (const Node* n : path) {
        if (n->element().tracksHover()) now.push_back(n);
    }
    // Both lists are compared as local copies, with hovered_ already replaced before any callback
    // runs. Going from {A, B} to {A, C} tells B it was left, then C it was entered, and A hears
    // nothing.
    auto old = hovered_;
    hovered_ = now;
    for (const Node* n : old) {
        if (std::find(now.begin(), now.end(), n) == now.end()) {
            n->element().hover(const_cast<Node&>(*n), false);
        }
    }
    for (const Node* n : now) {
        if (std::find(old.begin(), old.end(), n) == old.end()) {
            n->element().hover(const_cast<Node&>(*n), true);
        }
    }
}

// Shows or hides the tooltip (a pending one is forgotten either way).
void Host::setTooltip(std::optional<std::string> text) {
    // Comes before the equality check, because a pending tooltip must be dropped even when none is
    // shown and none is asked for.
    if (tooltipTimer_) tooltipTimer_->invalidate();
    tooltipTimer_.reset();
    if (tooltip_ == text) return;
    tooltip_ = std::move(text);
    if (onTooltipChange) onTooltipChange();
}

void Host::mouseMoved(Point p) {
    update();
    updateHover(p);
    setTooltip(std::nullopt);
    auto path = hitPath(root_.get(), p);
    const std::string* help = nullptr;
    // The path runs inwards and later matches overwrite earlier ones, so the innermost non-empty
    // help wins.
    for (const Node* n : path) {
        // An empty help is no tooltip (the views around may still have one).
        if (auto* h = n->element().helpText(); h && !h->empty()) help = h;
    }
    if (help) {
        // The timer keeps its own copy, since the element that owns the help may be replaced
        // during the wait.
        std::string text = *help;
        std::weak_ptr<bool> alive = alive_;
        tooltipTimer_ =
            base::RunLoop::main().scheduleTimer(1.0, false, [this, alive, text, p](base::Timer&) {
                // alive_ goes away with the host, so this must be tested before any member is
                // touched.
                if (alive.expired()) return;
                tooltipTimer_.reset();
                // Set before setTooltip(), whose onTooltipChange callback may read the location.
                tooltipAt_ = p;
                setTooltip(text);
            });
    }
    update();
}

void Host::mouseExited() {
    for (const Node* n : hovered_) n->element().hover(const_cast<Node&>(*n), false);
    hovered_.clear();
    setTooltip(std::nullopt);
    update();
}

bool Host::scrollWheel(Point p, double deltaY) {
    update();
    auto path = hitPath(root_.get(), p);
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        auto* node = const_cast<Node*>(*it);
        // A node that declines the wheel passes it on to the next one outwards.
        if (node->element().scroll(*node, deltaY)) {
            update();
            return true;
        }
    }
    return false;
}

void Host::focus(const Node* node) {
    if (node == focused_) return;
    const Node* old = focused_;
    // Changed before either chain is told, so code called from there sees the new focus. The old
    // chain hears first.
    focused_ = node;
    if (old) focusChain(old, false);
    if (node) focusChain(node, true);
}

void Host::moveFocus(bool backwards) {
    std::vector<const Node*> order;
    if (root_) collectFocusable(*root_, order);
    if (order.empty()) return;
    auto it = std::find(order.begin(), order.end(), focused_);
    // The index is -1 when nothing in the order has focus. With three nodes, forward goes from -1
    // to 0 and from 2 back to 0; backwards goes from -1 or 0 to 2, and from 2 to 1.
    std::ptrdiff_t i = it == order.end() ? -1 : it - order.begin();
    std::ptrdiff_t n = static_cast<std::ptrdiff_t>(order.size());
    std::ptrdiff_t next = backwards ? (i <= 0 ? n - 1 : i - 1) : (i + 1) % n;
    focus(order[static_cast<std::size_t>(next)]);
}

bool Host::handleFocusedKey(const KeyPress& key) {
    // The key climbs from the focused node through its parents until one takes it.
    for (const Node* n = focused_; n; n = n->parent()) {
        if (n->element().key(const_cast<Node&>(*n), key)) return true;
    }
    return false;
}

bool Host::handleShortcut(const KeyPress& key) {
    bool handled = false;
    // Parents are asked before their children, and the first taker ends the walk through the
    // handled flag. Removed subtrees are skipped.
    std::function<void(Node&)> walk = [&](Node& n) {
        if (handled || n.isRemoved()) return;
        if (n.element().shortcut(n, key)) {
            handled = true;
            return;
        }
        for (auto& c : n.children()) walk(*c);
    };
    if (root_) walk(*root_);
    return handled;
}

bool Host::keyDown(const KeyPress& key) {
    update();
    bool handled = false;
    // Modifiers must match exactly, so Tab with any other modifier goes on to the focused node.
    // Plain Tab and Shift-Tab count as handled even when there is nothing to focus.
    if (key.key == Key::Tab && key.modifiers == 0) {
        moveFocus(false);
        handled = true;
    } else if (key.key == Key::Tab && key.modifiers == kShiftKey) {
        moveFocus(true);
        handled = true;
    } else {
        handled = handleFocusedKey(key) || handleShortcut(key);
    }
    update();
    return handled;
}

}  // namespace views
