/*
 * Keeps the list of components and advances their linked transforms by rate times frame time.
 * Shutdowns during an open batch collect in `leaving`; Add, Update and immediate removals apply
 * them before touching the list.
 */
#include "engine/DynamicTransformSystem.h"

#include <algorithm>
#include <utility>
#include <cmath>

#include "engine/DynamicTransformComponent.h"
#include "engine/ListRemoval.h"
#include "engine/RemovalBatch.h"
#include "engine/TransformComponent.h"

DynamicTransformSystem& DynamicTransformSystem::Instance() {
  static DynamicTransformSystem instance;
  return instance;
}

namespace {
bool alive = false;
}

DynamicTransformSystem::DynamicTransformSystem() { alive = true; }
DynamicTransformSystem::~DynamicTransformSystem() { alive = false; }
bool DynamicTransformSystem::Alive() { return alive; }

void DynamicTransformSystem::Add(DynamicTransformComponent* component) {
  // Without this, a component added again while its removal waits would lose the new entry too.
  ApplyRemovals();
  components.push_back(component);
}

void DynamicTransformSystem::Remove(DynamicTransformComponent* component, bool deleting) {
  if (RemovalBatch::Open() && !deleting && component && !component->leaving) {
    component->leaving = true;
    RemovalBatch::Hold(leaving, component, [this] { ApplyRemovals(); });
    return;
  }
  // Takes a component being deleted out of `leaving` as well, so no later pass writes to its freed
  // memory.
  ApplyRemovals();
  components.erase(std::remove(components.begin(), components.end(), component), components.end());
}

void DynamicTransformSystem::ApplyRemovals() {
  if (leaving.empty()) return;
  std::vector<DynamicTransformComponent*> batch;
  batch.swap(leaving);
  for (DynamicTransformComponent* c : batch) c->leaving = false;
  RemoveEvery(components, std::move(batch));
}

void DynamicTransformSystem::Update(float dt) {
  ApplyRemovals();
  for (size_t i = 0; i < components.size(); ++i) {
    DynamicTransformComponent* d = components[i];
    TransformComponent* t = d->transform;
    if (!t) continue;  // never linked to a transform
    t->angle += d->angleRate * dt;
    // The angle is in degrees: a rate of 90 over 0.5 s adds 45, about 0.785 radians.
    const float radians = t->angle * 3.1415927f / 180.0f;
    t->cosAngle = std::cos(radians);
    t->sinAngle = std::sin(radians);
    // The cosine and sine just stored match the new angle.
    t->trigStale = false;
    t->scale.x += d->scaleRate.x * dt;
    t->scale.y += d->scaleRate.y * dt;
    t->UpdateMatrix();
  }
}
