/*
 * Scrolls a row of sprite pieces sideways and recycles them at the view's edges. Update shifts the
 * offsets, which persist between calls, by the body's velocity, then places the visible pieces.
 * Without view edges it stops before moving anything.
 */
#include "render/InfiniteScrollingComponent.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "physics/PhysicsCom.h"
#include "render/SpriteComponent.h"

InfiniteScrollingComponent::~InfiniteScrollingComponent() = default;

void InfiniteScrollingComponent::Update(float dt) {
  float z = 1.0f, left = 0.0f, right = 0.0f;
  HideAll();
  if (!ViewEdges(z, left, right)) return;
  const PhysicsCom* body = owner ? owner->GetComponent<PhysicsCom>() : nullptr;
  const float shift = body ? body->velocity.x * dt : 0.0f;
  for (float& x : offsets) x += shift;

  // Left wrap, one piece per update: the strip no longer reaches the left edge.
  const auto smallest = std::min_element(offsets.begin(), offsets.end());
  const float w0 = GetFreeSprite(0)->modelView.m[0];
  // With z 1, left -400, smallest offset -390 and width 256, the rightmost piece moves to -646.
  if (*smallest / z > left) {
    const float min = *smallest;
    *std::max_element(offsets.begin(), offsets.end()) = min - w0;
  }

  const float pieces = static_cast<float>(offsets.size());
  for (size_t i = 0; i < offsets.size(); ++i) {
    const size_t row = static_cast<size_t>(order[i]);
    SpriteComponent* sprite = GetFreeSprite(row);
    const float w = sprite->modelView.m[0];
    const float x = offsets[i];
    if (InView(x, w, z, left, right)) {
      // Each piece sits i units left of its slot, so neighbours overlap by one.
      sprite->visible = true;
      // Offsets are left edges; half the width gives the centre.
      sprite->modelView.m[3] = x - ParentX(row) + w / 2.0f - static_cast<float>(i);
    } else if (left > (x + w) / z) {
      // Three pieces of width 100, largest offset 150: the new offset is 150 + 100 - 2 = 248.
      offsets[i] = *std::max_element(offsets.begin(), offsets.end()) + w - (pieces - 1.0f);
    }
  }
}

int RegisterInfiniteScrollingComponentProperties() {
  RegisterScrollingKeys("InfiniteScrollingComponent");
  return 0;
}

namespace {
const int registered = RegisterInfiniteScrollingComponentProperties();
}
