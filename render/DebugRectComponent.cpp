#include "render/DebugRectComponent.h"

#include <algorithm>
#include <vector>

#include "engine/RemovalBatch.h"
#include "render/GLRenderSystem.h"
#include "render/SpriteRegistry.h"

namespace {
std::vector<DebugRectComponent*> waitingRects;  // waiting for the open batch
}  // namespace

void DebugRectComponent::Initialize() {
  // One leaving earlier in the batch must not take this new entry with it.
  ApplyWaiting();
  if (GLRenderSystem* rs = SpriteRegistry::Instance().renderer) rs->debugRects.push_back(this);
}

void DebugRectComponent::Shutdown() { LeaveDebugList(); }

bool DebugRectComponent::RemoveFromDebugList() {
  ApplyWaiting();
  GLRenderSystem* rs = SpriteRegistry::Instance().renderer;
  if (!rs) return false;
  auto& list = rs->debugRects;
  const auto it = std::remove(list.begin(), list.end(), this);
  const bool found = it != list.end();
  list.erase(it, list.end());
  return found;
}

void DebugRectComponent::LeaveDebugList() {
  if (RemovalBatch::Open()) {
    RemovalBatch::Hold(waitingRects, this, [] { ApplyWaiting(); });
    return;
  }
  RemoveFromDebugList();
}

void DebugRectComponent::ApplyWaiting() {
  if (waitingRects.empty()) return;
  std::vector<DebugRectComponent*> gone;
  gone.swap(waitingRects);
  GLRenderSystem* rs = SpriteRegistry::Instance().renderer;
  if (!rs) return;
  // Every entry of each, as one removal at a time takes them.
  std::sort(gone.begin(), gone.end());
  auto& list = rs->debugRects;
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&gone](DebugRectComponent* r) { return std::binary_search(gone.begin(), gone.end(), r); }),
             list.end());
}
