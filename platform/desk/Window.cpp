/*
 * Keeps each window's state and reports its creation, removal and changes of frame, level, alpha
 * and visibility to the backend. Two pieces of state are shared by all windows: the list of live
 * ones, and the single key window that keyboard events depend on. Frame changes pass through one
 * function that skips equal frames, and its callers decide whether the result is also stored in
 * the user defaults. Events come in through the deliver functions, which hand them to the handlers
 * set on the window.
 */
#include "platform/desk/Window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "platform/base/UserDefaults.h"
#include "platform/desk/Backend.h"

namespace desk {

namespace {
// Holds a plain pointer that owns nothing; the destructor clears it through resignKeyWindow, so it
// doesn't outlive its window.
Window*& currentKeyWindow() {
    static Window* window = nullptr;
    return window;
}
}  // namespace

Window* keyWindow() {
    return currentKeyWindow();
}

namespace {

std::vector<Window*>& liveWindows() {
    // Allocated once and never freed, so a window destroyed during static teardown can still
    // remove itself from the list.
    static auto* windows = new std::vector<Window*>();
    return *windows;
}

}  // namespace

const std::vector<Window*>& Window::all() {
    return liveWindows();
}

Window::Window(Rect frame, StyleMask style) : frame_(frame), style_(style) {
    number_ = backend().windowAdded(*this);
    liveWindows().push_back(this);
}

Window::~Window() {
    std::erase(liveWindows(), this);
    resignKeyWindow();
    backend().windowRemoved(*this);
}

void Window::changed() {
    backend().windowChanged(*this);
}

void Window::setFrame(Rect frame, bool display) {
    (void)display;  // the desktop redraws on its own schedule
    // Setting the frame the window already has neither tells the backend nor writes the defaults.
    if (placeFrame(frame)) saveFrame();
}

bool Window::placeFrame(Rect frame) {
    if (frame_ == frame) return false;
    frame_ = frame;
    changed();
    return true;
}

// With a minimum of 200 × 100, a proposed 150 × 60 at (10, 50) has its top edge at 110. The result
// is 200 × 100 at (10, 10), with the top still at 110.
Rect Window::constrainedResize(Rect proposed) const {
    const double width = std::max(proposed.width(), minSize_.width);
    const double height = std::max(proposed.height(), minSize_.height);
    // y counts up: keeping the top edge moves the origin down by what the height grew.
    return {{proposed.minX(), proposed.maxY() - height}, {width, height}};
}

base::Result<Rect> Window::parseSavedFrame(const std::string& text) {
    std::istringstream in(text);
    double v[4] = {0, 0, 0, 0};
    for (double& value : v)
        if (!(in >> value) || !std::isfinite(value)) return base::Error{"not four numbers"};
    // Reading a string skips white space, so trailing blanks are accepted but any further text is
    // an error.
    std::string rest;
    if (in >> rest) return base::Error{"more than four numbers"};
    if (!(v[2] > 0 && v[3] > 0)) return base::Error{"no size"};
    return Rect{{v[0], v[1]}, {v[2], v[3]}};
}

base::Status Window::setFrameAutosaveName(std::string name) {
    // The name is set before the stored value is read, so it stays in force even when an error is
    // returned below.
    autosaveName_ = std::move(name);
    if (autosaveName_.empty()) return base::Status::success();
    const std::string key = frameDefaultsKey(autosaveName_);
    const base::UserDefaults& defaults = base::UserDefaults::standard();
    // The first use of a name stores the current frame at once, without waiting for a change.
    if (!defaults.contains(key)) {
        saveFrame();
        return base::Status::success();
    }
    const auto stored = defaults.stringValue(key);
    if (!stored) return base::Error{key + ": not a text"};
    const auto saved = parseSavedFrame(*stored);
    if (!saved) return base::Error{key + ": " + saved.error()};
    const Rect held = constrainedResize(saved.value());
    if (frame_ == held) return base::Status::success();
    // Assigned directly, since the comparison above has already ruled out an equal frame. Saving
    // afterwards puts the frame as held to the minimum size into the defaults.
    frame_ = held;
    changed();
    saveFrame();
    return base::Status::success();
}

void Window::saveFrame() const {
    if (autosaveName_.empty()) return;
    char text[128];
    // Seventeen significant digits bring every finite double back exactly. Each number takes at
    // most 24 characters, so four with three spaces and the terminator need 100 of the 128 bytes.
    std::snprintf(text, sizeof text, "%.17g %.17g %.17g %.17g", frame_.minX(), frame_.minY(),
                  frame_.width(), frame_.height());
    base::UserDefaults::standard().set(frameDefaultsKey(autosaveName_), std::string(text));
}
void Window::setLevel(int level) {
    level_ = level;
    changed();
}
void Window::setOpaque(bool opaque) {
    opaque_ = opaque;
}
void Window::setBackgroundColor(Color color) {
    background_ = color;
}
void Window::setHasShadow(bool shadow) {
    shadow_ = shadow;
}
void Window::setIgnoresMouseEvents(bool ignores) {
    ignoresMouse_ = ignores;
}
void Window::setCollectionBehavior(CollectionBehavior behavior) {
    collection_ = behavior;
}
void Window::setAlphaValue(double alpha) {
    alpha_ = alpha;
    changed();
}
void Window::setTitle(std::string title) {
    title_ = std::move(title);
}

void Window::orderFront() {
    visible_ = true;
    changed();
}
void Window::orderFrontRegardless() {
    orderFront();
}
void Window::makeKeyAndOrderFront() {
    orderFront();
    makeKeyWindow();
}
void Window::orderOut() {
    // Comes before the visibility check because a window can be made key without being shown; it
    // must give that up here too.
    resignKeyWindow();
    if (!visible_) return;
    visible_ = false;
    changed();
}
void Window::close() {
    orderOut();
}

void Window::makeKeyWindow() {
    // A window that refuses key status leaves the current key window in place.
    if (canBecomeKeyWindow()) currentKeyWindow() = this;
}
void Window::resignKeyWindow() {
    if (currentKeyWindow() == this) currentKeyWindow() = nullptr;
}
bool Window::isKeyWindow() const {
    return currentKeyWindow() == this;
}

void Window::setRootLayer(std::shared_ptr<layers::Layer> root) {
    root_ = std::move(root);
}

void Window::addTrackingArea(TrackingArea area) {
    tracking_.push_back(std::move(area));
}

void Window::deliverMouse(const Event& event) {
    // Tracking areas hear moves as entered/exited/moved.
    if (event.type == EventType::MouseMoved || event.type == EventType::LeftMouseDragged) {
        for (auto& area : tracking_) {
            bool inside = area.rect.contains(event.locationInWindow);
            // Crossing the edge sends only the entered or exited event, not a move as well. The
            // flag is updated even without a handler, so the next crossing is still judged
            // correctly.
            if (inside != area.inside) {
                area.inside = inside;
                Event edge = event;
                edge.type = inside ? EventType::MouseEntered : EventType::MouseExited;
                if (area.handler) area.handler(edge);
            } else if (inside && area.handler) {
                area.handler(event);
            }
        }
    }
    // The window's own handler gets every event, including the moves already reported to tracking
    // areas.
    if (onMouse_) routing::withCurrentEvent(event, [&] { onMouse_(event); });
}

bool Window::deliverKey(const Event& event) {
    if (!isKeyWindow() || !onKey_) return false;
    routing::withCurrentEvent(event, [&] { onKey_(event); });
    return true;
}

void Window::setOcclusionVisible(bool visible) {
    // The visible flag starts out false, so without the known flag a first report of "covered"
    // would look like no change and the handler would not be called.
    if (occlusionKnown_ && occlusionVisible_ == visible) return;
    occlusionKnown_ = true;
    occlusionVisible_ = visible;
    if (onOcclusion_) onOcclusion_();
}

}  // namespace desk
