#include "engine/RemovalBatch.h"

#include <utility>

RemovalBatch::RemovalBatch() { ++depth; }

RemovalBatch::~RemovalBatch() {
  if (depth > 1) {
    --depth;
    return;
  }
  // Still open while the last ones run, so what they do can wait as well.
  while (!pending.empty() || !deletions.empty() || !atEnd.empty()) {
    ApplyWaiting();
    std::vector<std::function<void()>> run;
    run.swap(atEnd);
    for (const auto& apply : run) apply();
  }
  depth = 0;
}

void RemovalBatch::ApplyWaiting() {
  // A deletion may shut more down (a component's destructor), so the two
  // phases alternate until both are empty.
  while (!pending.empty() || !deletions.empty()) {
    std::vector<std::function<void()>> run;
    run.swap(pending.empty() ? deletions : pending);
    for (const auto& apply : run) apply();
  }
}

void RemovalBatch::AtClose(std::function<void()> apply) { pending.push_back(std::move(apply)); }

void RemovalBatch::AfterRemovals(std::function<void()> apply) { deletions.push_back(std::move(apply)); }

void RemovalBatch::AtEnd(std::function<void()> apply) { atEnd.push_back(std::move(apply)); }
