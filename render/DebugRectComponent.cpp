#include "render/DebugRectComponent.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/ListRemoval.h"
#include "engine/RemovalBatch.h"
#include "render/GLRenderSystem.h"
#include "render/SpriteRegistry.h"

namespace {
// Waiting for the open batch; never destroyed, as rectangles may shut down
// during static destruction.
std::vector<DebugRectComponent*>& Waiting() {
  static auto* waiting = new std::vector<DebugRectComponent*>();
  return *waiting;
}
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
    RemovalBatch::Hold(Waiting(), this, [] { ApplyWaiting(); });
    return;
  }
  RemoveFromDebugList();
}

void DebugRectComponent::ApplyWaiting() {
  if (Waiting().empty()) return;
  std::vector<DebugRectComponent*> gone;
  gone.swap(Waiting());
  GLRenderSystem* rs = SpriteRegistry::Instance().renderer;
  if (!rs) return;
  // Every entry of each, as one removal at a time takes them.
  RemoveEvery(rs->debugRects, std::move(gone));
}
