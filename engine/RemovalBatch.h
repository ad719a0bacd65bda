#pragma once
#include <functional>
#include <vector>

// Held while many objects leave at once (a state's objects shut down
// together): a list they leave may hold their removals and make them in one
// pass when the outermost batch closes, instead of one search and erase
// each. Batches nest; nothing is deferred while none is open. Whatever is
// deleted meanwhile has the waiting removals made first (ApplyWaiting), so
// no list keeps what is gone.
class RemovalBatch {
 public:
  RemovalBatch();
  ~RemovalBatch();
  RemovalBatch(const RemovalBatch&) = delete;
  RemovalBatch& operator=(const RemovalBatch&) = delete;

  static bool Open() { return depth > 0; }
  // `apply` runs once when the outermost batch closes, after those deferred
  // before it; it may defer nothing more.
  static void AtClose(std::function<void()> apply);
  // Makes the removals waiting so far now; the batch stays open.
  static void ApplyWaiting();

 private:
  inline static int depth = 0;
  inline static std::vector<std::function<void()>> pending;
};
