/*
 * Turns the piece order into fixed left edges once, then decides each frame which pieces get a
 * sprite. Initialize builds the offsets and one pool row per owner sprite and joins
 * ScrollingSystem, which drives Update. Visibility doubles as the in-use mark: Update hides the
 * whole pool first, and GetFreeSprite hands out hidden sprites.
 */
#include "render/ScrollingComponent.h"

#include "engine/GameObject.h"
#include "engine/Global.h"
#include "engine/Logger.h"
#include "engine/PropertyRegistration.h"
#include "engine/TransformComponent.h"
#include "render/ScrollingSystem.h"
#include "render/SpriteComponent.h"

ScrollingComponent::~ScrollingComponent() = default;

void ScrollingComponent::Initialize() {
  offsets.clear();
  spritePool.clear();
  if (!owner) return;
  float x = 0.0f;
  if (const auto* t = owner->GetComponent<TransformComponent>()) x = t->position.x;
  const std::vector<SpriteComponent*> sprites = owner->GetSpriteComponents();
  // A piece must name one of the owner's sprites; others are left out so
  // "Order" and the offsets stay in step.
  std::vector<int> valid;
  for (int k : order) {
    if (k < 0 || static_cast<size_t>(k) >= sprites.size()) {
      KB_LOG(LOG_ERROR, "Scrolling background " << owner->name << ": \"Order\" entry " << k << " names no sprite of "
                                                << sprites.size());
      continue;
    }
    valid.push_back(k);
  }
  order = valid;
  for (int k : order) {
    // Each piece starts where the one before it ends: from x 100 with widths 50 and 80, the order
    // 0, 1, 0 gives 100, 150, 230.
    offsets.push_back(x);
    sprites[static_cast<size_t>(k)]->visible = false;
    x += sprites[static_cast<size_t>(k)]->modelView.m[0];
  }
  // Every sprite gets a row, even one the order never names, so an order entry indexes the pool
  // directly.
  for (SpriteComponent* s : sprites) spritePool.push_back({s});
  ScrollingSystem::Instance().Join(this);
}

void ScrollingComponent::Shutdown() { ScrollingSystem::Instance().Leave(this); }

SpriteComponent* ScrollingComponent::GetFreeSprite(size_t row) {
  std::vector<SpriteComponent*>& pool = spritePool[row];
  for (SpriteComponent* s : pool) {
    if (!s->visible) return s;
  }
  SpriteComponent* first = pool.front();
  auto* copy = dynamic_cast<SpriteComponent*>(first->Clone());
  if (!copy) return first;  // a sprite that cannot be copied shares its one quad
  // A copied sprite starts with an unlinked Layer, so it needs the first sprite's links to move
  // with the same parent.
  copy->parentMatrix = first->parentMatrix;
  copy->transform = first->transform;
  if (owner) owner->AddComponent(copy);
  pool.push_back(copy);
  return copy;
}

bool ScrollingComponent::ViewEdges(float& z, float& left, float& right) const {
  if (spritePool.empty() || order.empty()) return false;
  z = spritePool.front().front()->modelView.m[10];
  if (z == 0.0f) return false;  // the depth factor divides every edge
  const float h = static_cast<float>(Global::gameWidth) * 0.5f / z;
  const float t = Global::camMatrix.m[3];
  // The view's centre lies at -t. With a game width of 800, z 2 and t 100, h is 200 and the view
  // runs from -300 to 100.
  left = -t - h;
  right = h - t;
  return true;
}

void ScrollingComponent::HideAll() {
  for (auto& row : spritePool) {
    for (SpriteComponent* s : row) s->visible = false;
  }
}

float ScrollingComponent::ParentX(size_t row) const {
  const SpriteComponent* first = spritePool[row].front();
  return first->parentMatrix ? first->parentMatrix->m[3] : 0.0f;
}

void ScrollingComponent::Update(float) {
  float z = 1.0f, left = 0.0f, right = 0.0f;
  // Hiding comes before the early return, so nothing stays shown when there is no piece to place.
  HideAll();
  if (!ViewEdges(z, left, right)) return;
  for (size_t i = 0; i < offsets.size(); ++i) {
    const size_t row = static_cast<size_t>(order[i]);
    SpriteComponent* sprite = GetFreeSprite(row);
    const float w = sprite->modelView.m[0];
    const float x = offsets[i];
    if (!InView(x, w, z, left, right)) continue;
    sprite->visible = true;
    // The matrix holds the centre relative to the parent: left edge 150, width 80 and parent x 100
    // give 150 - 100 + 40 = 90.
    sprite->modelView.m[3] = x - ParentX(row) + w / 2.0f;
  }
}

void RegisterScrollingKeys(const std::string& key) { RegisterFieldProperty(key, "Order", &ScrollingComponent::order); }

int RegisterScrollingComponentProperties() {
  RegisterScrollingKeys("ScrollingComponent");
  return 0;
}

namespace {
const int registered = RegisterScrollingComponentProperties();
}
