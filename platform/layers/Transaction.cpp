/*
 * Keeps a stack of open transactions and decides at each commit who is told and when. begin pushes
 * a frame, noteAnimation records end times in the top frame, and commit pops it and hands it to
 * finish. From there the end times pass to the enclosing frame or, at the outermost level, the
 * observers are called. The stack and observers live in one shared state without a lock.
 */
#include "platform/layers/Transaction.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"
#include "platform/layers/Animation.h"
#include "platform/layers/Layer.h"

namespace layers {

namespace {

struct Frame {
    bool disableActions = false;
    std::function<void()> completion;
    // The latest media time at which an animation added in this transaction ends.
    double lastEnd = -kForever;
    bool endless = false;
};

struct State {
    std::vector<Frame> stack;
    std::vector<std::pair<std::uint64_t, std::function<void()>>> observers;
    std::uint64_t nextToken = 1;
};

State& state() {
    static State s;
    return s;
}

// The frame must already be off the stack, because an empty stack is how the outermost commit is
// told from a nested one.
void finish(Frame frame) {
    State& s = state();
    if (s.stack.empty()) {
        // Copy first: an observer may add or remove observers.
        auto observers = s.observers;
        // The loop runs over the copy, so an observer removed by an earlier one is still called
        // this once.
        for (auto& [token, fn] : observers) fn();
    } else {
        // A nested transaction's animations also hold up the enclosing one's completion.
        Frame& outer = s.stack.back();
        outer.lastEnd = std::max(outer.lastEnd, frame.lastEnd);
        outer.endless = outer.endless || frame.endless;
    }
    if (!frame.completion || frame.endless) return;
    const double now = base::mediaTime();
    // Without animations lastEnd is still -kForever and the delay is 0. With lastEnd 12.5 and now
    // 12.2 it is 0.3.
    const double delay = std::max(frame.lastEnd - now, 0.0);
    base::RunLoop::main().post(std::move(frame.completion), delay);
}

}  // namespace

void Transaction::begin() {
    state().stack.emplace_back();
}

void Transaction::commit() {
    State& s = state();
    if (s.stack.empty()) return;
    Frame frame = std::move(s.stack.back());
    s.stack.pop_back();
    finish(std::move(frame));
}

void Transaction::flush() {
    while (!state().stack.empty()) commit();
}

int Transaction::depth() {
    return static_cast<int>(state().stack.size());
}

void Transaction::setDisableActions(bool disable) {
    if (!state().stack.empty()) state().stack.back().disableActions = disable;
}

bool Transaction::disableActions() {
    // Only the innermost frame counts: a nested transaction starts at false and does not inherit
    // the outer setting.
    return !state().stack.empty() && state().stack.back().disableActions;
}

void Transaction::setCompletionBlock(std::function<void()> block) {
    if (state().stack.empty()) {
        // Outside any transaction the block has nothing to wait for.
        base::RunLoop::main().post(std::move(block));
        return;
    }
    // A later call in the same transaction replaces the earlier block.
    state().stack.back().completion = std::move(block);
}

std::uint64_t Transaction::addCommitObserver(std::function<void()> observer) {
    State& s = state();
    const std::uint64_t token = s.nextToken++;
    s.observers.emplace_back(token, std::move(observer));
    return token;
}

void Transaction::removeCommitObserver(std::uint64_t token) {
    auto& obs = state().observers;
    obs.erase(
        std::remove_if(obs.begin(), obs.end(), [token](const auto& e) { return e.first == token; }),
        obs.end());
}

void Transaction::noteAnimation(const Layer& layer, const Animation& animation) {
    State& s = state();
    if (s.stack.empty()) return;
    Frame& frame = s.stack.back();
    const double endLocal = animation.endTime(animation.cycleDuration());
    // The end is in the layer's own time and must become media time before it can be compared with
    // other layers' ends. A non-finite result of the conversion also counts as endless.
    const double end = std::isfinite(endLocal) ? layer.mediaTimeFor(endLocal) : kForever;
    if (std::isfinite(end)) {
        frame.lastEnd = std::max(frame.lastEnd, end);
    } else {
        frame.endless = true;
    }
}

}  // namespace layers
