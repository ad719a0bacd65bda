#include "render/DebugRectComponent.h"

#include <algorithm>

#include "physics/PhysicsDebugDraw.h"
#include "render/GLRenderSystem.h"
#include "render/SpriteRegistry.h"

namespace {
// Collision boxes are shown as these rectangles: installed before main runs,
// so every box made from data has its rectangle.
PhysicsDebugDraw::Hooks DebugRectHooks() {
  PhysicsDebugDraw::Hooks hooks;
  hooks.createRect = [](const Vector2D& position, const Vector2D& size) {
    return SpriteRegistry::Instance().CreateDebugRect(position, size);
  };
  hooks.placeRect = [](DebugRectComponent& rect, const Vector2D& center) {
    rect.modelView.m[3] = center.x;
    rect.modelView.m[7] = center.y;
  };
  hooks.showRect = [](DebugRectComponent& rect, bool visible) { rect.visible = visible; };
  hooks.removeRect = [](DebugRectComponent& rect) { rect.RemoveFromDebugList(); };
  return hooks;
}
[[maybe_unused]] const bool debugRectHooksInstalled = (PhysicsDebugDraw::Install(DebugRectHooks()), true);
}  // namespace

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
