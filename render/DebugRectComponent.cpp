#include "render/DebugRectComponent.h"

#include <algorithm>

#include "render/GLRenderSystem.h"
#include "render/SpriteRegistry.h"

void DebugRectComponent::Initialize() {
  if (GLRenderSystem* rs = SpriteRegistry::Instance().renderer) rs->debugRects.push_back(this);
}

void DebugRectComponent::Shutdown() { RemoveFromDebugList(); }

bool DebugRectComponent::RemoveFromDebugList() {
  GLRenderSystem* rs = SpriteRegistry::Instance().renderer;
  if (!rs) return false;
  auto& list = rs->debugRects;
  const auto it = std::remove(list.begin(), list.end(), this);
  const bool found = it != list.end();
  list.erase(it, list.end());
  return found;
}
