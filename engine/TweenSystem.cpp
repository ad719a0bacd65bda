#include "engine/TweenSystem.h"

#include <algorithm>
#include <cstdint>

#include "engine/Global.h"

TweenSystem& TweenSystem::Instance() {
  static TweenSystem instance;
  return instance;
}

TweenSystem::TweenSystem() {
  tweens.reserve(2048);
  PublishProfileCounter("Tween", &updateTime);
  PublishProfileCounter("Tween Max", &maxUpdateTime);
}

TweenSystem::~TweenSystem() {
  for (TweenBase* tween : tweens) delete tween;
  tweens.clear();
}

void TweenSystem::Update(float dt) {
  const int64_t start = BeginTiming();
  updating = true;
  // The size is read again at every step: a tween added by a completion
  // callback advances in this same pass.
  for (std::size_t i = startIndex; i < tweens.size(); ++i) {
    TweenBase* tween = tweens[i];
    if (!tween->done) tween->Update(dt);  // done here only when dropped meanwhile
  }
  updating = false;
  Sweep();
  EndTiming(start);
}

void TweenSystem::Sweep() {
  std::size_t kept = 0;
  const std::size_t oldStart = startIndex;
  for (std::size_t i = 0; i < tweens.size(); ++i) {
    TweenBase* tween = tweens[i];
    if (tween->done) {
      delete tween;
      // A frozen entry that goes away must not pull a newer tween below the
      // start index.
      if (i < oldStart && startIndex > 0) --startIndex;
    } else {
      tweens[kept++] = tween;
    }
  }
  tweens.resize(kept);
}

void TweenSystem::RemoveTarget(const void* address) { RemoveOwners({&address, 1}); }

void TweenSystem::RemoveOwners(std::span<const void* const> owners) {
  // Sorted: many owners at once cost a search a tween, not a walk over them.
  std::vector<const void*> sorted(owners.begin(), owners.end());
  std::sort(sorted.begin(), sorted.end());
  auto named = [&](const void* address) {
    return address && std::binary_search(sorted.begin(), sorted.end(), address);
  };
  bool any = false;
  for (TweenBase* tween : tweens) {
    if (named(tween->TargetAddress()) || named(tween->owner) || named(tween->holder)) {
      tween->done = true;
      any = true;
    }
  }
  if (any && !updating) Sweep();
}

void TweenSystem::Clear() {
  for (TweenBase* tween : tweens) tween->done = true;
  if (!updating) Sweep();
}
