// Transaction: groups layer changes. There are no implicit animations, so a transaction only
// batches invalidation (observers hear once when the outermost transaction commits) and runs
// completion blocks once every animation added inside it has finished. Main thread only.
#pragma once

#include <cstdint>
#include <functional>

namespace layers {

class Animation;
class Layer;

class Transaction {
  public:
    static void begin();
    // Commits the innermost transaction; the outermost one notifies observers and schedules its
    // completion block on the main run loop.
    static void commit();
    // Commits every open transaction.
    static void flush();
    static int depth();

    // Accepted for callers that ask for it; there are no implicit actions to disable.
    static void setDisableActions(bool disable);
    static bool disableActions();

    // Runs on the main run loop once the animations added during the current transaction have
    // ended: on the next turn when there were none, never when one of them repeats for ever.
    static void setCompletionBlock(std::function<void()> block);

    // Called after every outermost commit (owners redraw then). Returns a token for removal.
    static std::uint64_t addCommitObserver(std::function<void()> observer);
    static void removeCommitObserver(std::uint64_t token);

    // Layer::add reports each animation it adds.
    static void noteAnimation(const Layer& layer, const Animation& animation);
};

// Opens a transaction for a scope and commits it at the end.
class TransactionScope {
  public:
    explicit TransactionScope(bool disableActions = true) {
        Transaction::begin();
        Transaction::setDisableActions(disableActions);
    }
    ~TransactionScope() { Transaction::commit(); }
    TransactionScope(const TransactionScope&) = delete;
    TransactionScope& operator=(const TransactionScope&) = delete;
};

}  // namespace layers
