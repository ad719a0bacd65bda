#include "engine/RemovalBatch.h"

#include <utility>

RemovalBatch::RemovalBatch() { ++depth; }

RemovalBatch::~RemovalBatch() {
  if (--depth == 0) ApplyWaiting();
}

void RemovalBatch::ApplyWaiting() {
  std::vector<std::function<void()>> run;
  run.swap(pending);
  for (const auto& apply : run) apply();
}

void RemovalBatch::AtClose(std::function<void()> apply) { pending.push_back(std::move(apply)); }
