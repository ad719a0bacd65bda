/*
 * Runs the scrolling backgrounds in the order they joined and times the pass for two profile
 * counters. A background that leaves during an open batch stays listed until its removal is
 * applied, so Update and Join apply the waiting removals before they use the list.
 */
#include "render/ScrollingSystem.h"

#include <algorithm>

#include "engine/Global.h"
#include "engine/ListRemoval.h"
#include "engine/RemovalBatch.h"
#include "render/ScrollingComponent.h"

ScrollingSystem& ScrollingSystem::Instance() {
  static ScrollingSystem instance;
  return instance;
}

ScrollingSystem::ScrollingSystem() {
  PublishProfileCounter("Scrolling", &updateTime);
  PublishProfileCounter("Max Scrolling", &maxUpdateTime);
}

void ScrollingSystem::Update(float dt) {
  ApplyRemovals();
  const int64_t start = BeginTiming();
  // The size is read again each round, so a background that joins during the pass is updated too.
  for (size_t i = 0; i < components.size(); ++i) components[i]->Update(dt);
  EndTiming(start);
}

void ScrollingSystem::Join(ScrollingComponent* component) {
  ApplyRemovals();
  components.push_back(component);
}

void ScrollingSystem::Leave(ScrollingComponent* component) {
  if (RemovalBatch::Open()) {
    RemovalBatch::Hold(leaving, component, [this] { ApplyRemovals(); });
    return;
  }
  ApplyRemovals();
  // A background that is not listed is ignored.
  const auto it = std::find(components.begin(), components.end(), component);
  if (it != components.end()) components.erase(it);
}

void ScrollingSystem::ApplyRemovals() {
  if (leaving.empty()) return;
  // Each removal takes one entry, the first left, as one at a time would.
  EntriesLeaving<ScrollingComponent> entries(leaving);
  leaving.clear();
  entries.TakeFrom(components);
}
