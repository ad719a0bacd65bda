#pragma once
#include <functional>
#include <utility>
#include <vector>

// Held while many objects leave at once (a state's objects shut down
// together, a frame's destroyed objects): a list they leave may hold their
// removals and make them in one pass when the outermost batch closes,
// instead of one search and erase each. Batches nest; nothing is deferred
// while none is open. Whatever is deleted meanwhile has the waiting removals
// made first (ApplyWaiting), so no list keeps what is gone.
class RemovalBatch {
 public:
  RemovalBatch();
  ~RemovalBatch();
  RemovalBatch(const RemovalBatch&) = delete;
  RemovalBatch& operator=(const RemovalBatch&) = delete;

  static bool Open() { return depth > 0; }
  // `apply` runs once when the outermost batch closes, after those deferred
  // before it. The batch counts as open until every kind has run, so what
  // they remove in turn waits and goes in the same close.
  static void AtClose(std::function<void()> apply);
  // Puts `item` on a list's `waiting` removals; the first one put there asks
  // for `apply` (which makes them) at the close.
  template <typename List, typename Item, typename Apply>
  static void Hold(List& waiting, Item item, Apply apply) {
    if (waiting.empty()) AtClose(std::move(apply));
    waiting.push_back(item);
  }
  // `apply` runs once every removal waiting has been made: for what frees
  // the things those lists held. It may defer more of either kind.
  static void AfterRemovals(std::function<void()> apply);
  // `apply` runs once when the outermost batch closes, after the removals
  // and deletions, but not in ApplyWaiting: for a list whose entries only
  // name what goes (timers keyed by their owner's address), never touching it.
  static void AtEnd(std::function<void()> apply);
  // Makes the removals waiting so far now, then the deletions; the batch
  // stays open.
  static void ApplyWaiting();

 private:
  inline static int depth = 0;
  inline static std::vector<std::function<void()>> pending;
  inline static std::vector<std::function<void()>> deletions;
  inline static std::vector<std::function<void()>> atEnd;
};
