/*
 * Builds a collider's shapes from JSON, places them on the owner's transform and enters the
 * collider in the manager's list. Deserialize fills the layer and face vectors and the shapes;
 * Initialize then condenses the vectors into the bits the collision pass reads, and Shutdown
 * undoes the entry and frees the shapes. The component owns its shapes throughout, while debug
 * rectangles are reached only through the installed drawing hooks.
 */
#include "physics/ColliderComponent.h"

#include "engine/AssertReport.h"
#include "engine/GameObject.h"
#include "engine/JSONSerializer.h"
#include "engine/Logger.h"
#include "engine/PropertyRegistration.h"
#include "physics/AABB.h"
#include "physics/BC.h"
#include "physics/ColliderManager.h"
#include "physics/LineSegment.h"
#include "physics/PhysicsCom.h"
#include "physics/PhysicsDrawHooks.h"

ColliderComponent::~ColliderComponent() {
  for (Shape* s : shapes) delete s;
  shapes.clear();
}

// Matching is exact and case sensitive: "Box" gives SHAPE_UNKNOWN, and Deserialize then skips the
// element.
ShapeType ShapeTypeFromName(const std::string& name) {
  if (name == "circle" || name == "Circle") return SHAPE_CIRCLE;
  if (name == "box" || name == "Rectangle") return SHAPE_BOX;
  if (name == "line") return SHAPE_LINE;
  return SHAPE_UNKNOWN;
}

// The caller owns the result. An unknown kind returns before Deserialize is called, so the null
// pointer is never used.
Shape* CreateShape(ShapeType kind, const rapidjson::Value& element) {
  Shape* shape = nullptr;
  switch (kind) {
    case SHAPE_CIRCLE: shape = new BC(); break;
    case SHAPE_BOX: shape = new AABB(); break;
    case SHAPE_LINE: shape = new LineSegment(); break;
    default: return nullptr;
  }
  shape->Deserialize(element);
  return shape;
}

// Entries are layer bits, not layer numbers: {1, 4} gives 5. An empty list gives 0, which meets
// nothing, because a pair needs a match in both directions.
uint32_t MakeCollisionMask(std::vector<uint32_t> layers) {
  uint32_t mask = 0;
  for (const uint32_t l : layers) mask |= l;
  return mask;
}

int32_t MakeFaceBits(const std::vector<uint32_t>& opCodes) {
  uint32_t bits = 0;
  // {1, 1, 0, 1} runs through 1, 3, 6 and 13. Entries must be 0 or 1, as a larger one would carry
  // into its neighbour's bit; an empty list gives 0.
  for (const uint32_t e : opCodes) bits = bits * 2u + e;
  return static_cast<int32_t>(bits);
}

void ColliderComponent::Deserialize(const rapidjson::Value& data, int& index) {
  DeserializeProperties(data, index);
  // The sign is tested before the cast, since a negative index would turn into a huge unsigned
  // one.
  const bool inRange = data.IsArray() && index >= 0 && static_cast<rapidjson::SizeType>(index) < data.Size();
  if (!inRange) return;
  const rapidjson::Value& list = JSONSerializer::Member(data[static_cast<rapidjson::SizeType>(index)], "CollisionShapes");
  if (!list.IsArray()) return;
  for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
    const rapidjson::Value& element = list[i];
    std::string typeText;
    const rapidjson::Value& typeValue = JSONSerializer::Member(element, "Type");
    if (typeValue.IsString()) typeText.assign(typeValue.GetString(), typeValue.GetStringLength());
    const ShapeType kind = ShapeTypeFromName(typeText);
    // No shape class exists for the text: leave the element out rather than
    // keep a shape the passes cannot test.
    if (kind == SHAPE_UNKNOWN) {
      KB_LOG(LOG_ERROR, "ColliderComponent: collision shape " << i << " has unknown Type \"" << typeText
                                                              << "\"; shape skipped");
      continue;
    }
    // Keeps the order of the JSON array, which decides the box GetFirstAABB returns.
    shapes.push_back(CreateShape(kind, element));
  }
}

// Only boxes carry a rectangle, and the type tag is what makes the cast valid.
void ColliderComponent::ShowDebugRects(bool on) {
  for (Shape* s : shapes) {
    if (s->type != SHAPE_BOX) continue;
    DebugRectComponent* rect = static_cast<AABB*>(s)->debugRect;
    if (rect && PhysicsDrawHooks::Installed().showRect) PhysicsDrawHooks::Installed().showRect(*rect, on);
  }
}

void ColliderComponent::Initialize() {
  // Both values are derived, so whatever they held before, including the faceBits default of 15,
  // is replaced here.
  collideMask = MakeCollisionMask(collideWithVector);
  faceBits = MakeFaceBits(collisionOPCodeVector);
  active = true;
  ShowDebugRects(true);
  flipped = false;
  if (parentMatrix == nullptr) {
    AssertReport("parentMatrix != nullptr", "ColliderComponent.cpp", 72, "No Parent Matrix");
  } else {
    // Placing needs the matrix; without one the shapes stay where they are
    // until the pass finds a transform.
    for (Shape* s : shapes) {
      // Elements 3 and 7 are the matrix's x and y translation: (100, 50) with offset (0, -8)
      // places the shape at (100, 42). The offset is not mirrored, in keeping with flipped having
      // just been cleared.
      s->SetPosition(Vector2D(parentMatrix->m[3] + s->offset.x, parentMatrix->m[7] + s->offset.y));
    }
  }
  // Cached so the pass need not search the owner's components; null means the collider has no
  // velocity and does not move by itself.
  physics = owner ? owner->GetComponent<PhysicsCom>() : nullptr;
  ColliderManager::Instance().Add(this);
}

void ColliderComponent::Shutdown() {
  // Leaves the manager before the shapes are freed, because the pass walks them.
  ColliderManager::Instance().Remove(this);
  for (auto it = shapes.rbegin(); it != shapes.rend(); ++it) {
    Shape* s = *it;
    // The rectangle's object stays; it only leaves the debug list.
    if (s->type == SHAPE_BOX) {
      DebugRectComponent* rect = static_cast<AABB*>(s)->debugRect;
      if (rect && PhysicsDrawHooks::Installed().removeRect) PhysicsDrawHooks::Installed().removeRect(*rect);
    }
    delete s;
  }
  // Drops the deleted pointers, so the destructor does not free them a second time.
  shapes.clear();
}

BaseComponent* ColliderComponent::Clone() {
  auto* copy = new ColliderComponent();
  copy->name = name;
  // Each shape is duplicated, as sharing pointers would free them twice. The copy has no mask,
  // matrix or contacts yet; its own Initialize derives the mask from the copied vector.
  for (const Shape* s : shapes) copy->shapes.push_back(s->Clone());
  copy->collisionIndex = collisionIndex;
  copy->faceBits = faceBits;
  copy->active = active;
  copy->isStatic = isStatic;
  copy->autoSplit = autoSplit;
  copy->collideWithVector = collideWithVector;
  copy->collisionOPCodeVector = collisionOPCodeVector;
  return copy;
}

Matrix4& ColliderComponent::GetWorldMatrix(Matrix4& out) const {
  out = parentMatrix ? *parentMatrix : Matrix4();
  return out;
}

// An inactive collider stays in the manager's list; the pass skips its pairs.
void ColliderComponent::SetActive(bool on) {
  active = on;
  ShowDebugRects(on);
}

void ColliderComponent::SetCollideWith(std::vector<uint32_t> layers) {
  collideWithVector = std::move(layers);
  // The pass tests only the mask, so it must be rebuilt whenever the vector changes. It reads the
  // member because layers has been moved from.
  collideMask = MakeCollisionMask(collideWithVector);
}

// The box still belongs to the collider, so the pointer is valid only until Shutdown or
// destruction; null means there is no box.
AABB* ColliderComponent::GetFirstAABB() const {
  for (Shape* s : shapes) {
    if (s->type == SHAPE_BOX) return static_cast<AABB*>(s);
  }
  return nullptr;
}

int RegisterColliderComponentProperties() {
  using T = ColliderComponent;
  const char* key = "ColliderComponent";
  RegisterFieldProperty<T>(key, "IsStatic", &T::isStatic);
  RegisterFieldProperty<T>(key, "CollisionIndex", &T::collisionIndex);
  RegisterFieldProperty<T>(key, "CollideWithVector", &T::collideWithVector);
  RegisterFieldProperty<T>(key, "CollisionOPCodeVector", &T::collisionOPCodeVector);
  RegisterFieldProperty<T>(key, "AutoSplit", &T::autoSplit);
  return 0;
}

namespace {
const int registered = RegisterColliderComponentProperties();
}
