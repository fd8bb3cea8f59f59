// Views whose children depend on layout or time: geometry readers, preference overlays and
// periodic timelines.
#include <cmath>

#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"
#include "platform/views/Host.h"
#include "platform/views/Primitives.h"

namespace views {

namespace {

class GeometryReaderElement final : public Element {
  public:
    explicit GeometryReaderElement(std::function<View(const GeometryProxy&)> make)
        : make_(std::move(make)) {}
    // It draws nothing of its own: what it makes is compared child by child when placed, so a
    // new closure alone redraws nothing (else every layout would redraw all it covers).
    bool same(const Element&) const override { return true; }
    bool lateChildren() const override { return true; }
    Size measure(Node&, const Proposal& p) const override { return p.replacingUnspecified(10); }
    void place(Node& node, const Rect& frame) const override {
        GeometryProxy proxy{frame.size, frame};
        View content;
        // The closure runs under observation like a body: a change of what it read re-runs it.
        auto token = base::withObservationTracking([&] { content = make_(proxy); },
                                                   [n = &node] { n->setNeedsEvaluation(); });
        node.storage() = std::make_shared<base::TrackingToken>(std::move(token));
        node.host().setLateChildren(node, {content});
        if (Node* c = node.content()) {
            Size s = c->sizeThatFits(Proposal::of(frame.size));
            c->place({frame.origin, s});
        }
    }

  private:
    std::function<View(const GeometryProxy&)> make_;
};

void collectPreference(const Node& node, const void* key, std::any& acc) {
    if (auto* p = dynamic_cast<const PreferenceElement*>(&node.element())) {
        if (p->key() == key) p->contribute(acc, node);
    }
    for (auto& c : node.children()) collectPreference(*c, key, acc);
}

class TimelineElement final : public Element {
  public:
    // `wall`: the content is made of wall time and re-made at whole multiples of the interval.
    TimelineElement(double interval, std::function<View(double)> make, bool wall = false)
        : interval_(interval), make_(std::move(make)), wall_(wall) {}
    bool isComponent() const override { return true; }
    bool passesTraits() const override { return true; }
    std::vector<View> children(Node&) const override {
        return {make_(wall_ ? base::wallTime() : base::mediaTime())};
    }
    void mount(Node& node) const override { start(node); }
    void update(Node& node, const Element& previous) const override {
        const auto& before = static_cast<const TimelineElement&>(previous);
        if (before.interval_ != interval_ || before.wall_ != wall_) start(node);
    }
    void unmount(Node& node) const override { stop(node); }
    void hostVisibilityChanged(Node& node, bool visible) const override {
        if (!visible) {
            stop(node);
            return;
        }
        start(node);
        // The wall time moved on while hidden: shown again, the content is made anew at once
        // instead of at the next boundary.
        if (wall_) node.setNeedsEvaluation();
    }

  private:
    void start(Node& node) const {
        stop(node);
        if (!node.host().visible() || interval_ <= 0) return;
        if (wall_) {
            armWall(node, interval_);
            return;
        }
        Node* n = &node;
        node.storage() = base::RunLoop::main().scheduleTimer(
            interval_, true, [n](base::Timer&) { n->setNeedsEvaluation(); },
            base::RunLoopMode::Common);
    }
    // One timer to the next whole multiple of `interval` in wall time, armed again when it fires.
    static void armWall(Node& node, double interval) {
        constexpr double kLate = 0.001;  // lands just past the boundary, never just before it
        const double wait = interval - std::fmod(base::wallTime(), interval) + kLate;
        Node* n = &node;
        node.storage() = base::RunLoop::main().scheduleTimer(
            wait, false,
            [n, interval](base::Timer&) {
                n->setNeedsEvaluation();
                armWall(*n, interval);
            },
            base::RunLoopMode::Common);
    }
    static void stop(Node& node) {
        if (auto* t = std::any_cast<base::TimerHandle>(&node.storage()); t && *t) {
            (*t)->invalidate();
        }
        node.storage().reset();
    }
    double interval_;
    std::function<View(double)> make_;
    bool wall_;
};

}  // namespace

Size PreferenceOverlayElement::measure(Node& node, const Proposal& p) const {
    return node.content() ? node.content()->sizeThatFits(p) : Size{0, 0};
}

void PreferenceOverlayElement::place(Node& node, const Rect& frame) const {
    Node* content = node.content();
    if (!content) return;
    Size s = content->sizeThatFits(Proposal::of(frame.size));
    content->place({frame.origin, s});
    std::any acc = initial_;
    collectPreference(*content, key_, acc);
    View overlay;
    auto token = base::withObservationTracking([&] { overlay = make_(acc); },
                                               [n = &node] { n->setNeedsEvaluation(); });
    node.storage() = std::make_shared<base::TrackingToken>(std::move(token));
    node.host().setLateChildren(node, {content_, overlay});
    if (node.children().size() > 1) {
        Node* o = node.children()[1].get();
        Size os = o->sizeThatFits(Proposal::of(frame.size));
        o->place({{frame.origin.x + (frame.size.width - os.width) / 2,
                   frame.origin.y + (frame.size.height - os.height) / 2},
                  os});
    }
}

View GeometryReader(std::function<View(const GeometryProxy&)> content) {
    return View(std::make_shared<GeometryReaderElement>(std::move(content)));
}

View TimelineView(double interval, std::function<View(double)> content) {
    return View(std::make_shared<TimelineElement>(interval, std::move(content)));
}

View WallClockTimelineView(double interval, std::function<View(double)> content) {
    return View(std::make_shared<TimelineElement>(interval, std::move(content), true));
}

}  // namespace views
