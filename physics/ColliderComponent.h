#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Component.h"
#include "engine/PoolAllocator.h"
#include "physics/Shape.h"
#include "engine/Layer.h"

class AABB;
class GameObject;
class PhysicsCom;

// The collision outline of an object: shapes placed on its transform, its
// layer bits and the layers it meets, the faces that stop other boxes, and
// the switches for static colliders and push-out. Aligned so the fields the
// collision pass reads each frame share two cache lines with the owner link.
class alignas(64) ColliderComponent : public Component<ColliderComponent>, public Layer {
 public:
  ColliderComponent() = default;
  ~ColliderComponent() override;

  void Initialize() override;
  void Shutdown() override;
  BaseComponent* Clone() override;
  void Deserialize(const rapidjson::Value& data, int& index) override;

  Matrix4& GetWorldMatrix(Matrix4& out) const override;

  void SetActive(bool on);
  void SetCollideWith(std::vector<uint32_t> layers);
  std::vector<uint32_t> GetCollideWithVector() const { return collideWithVector; }
  std::vector<GameObject*> GetContacts() const { return contacts; }
  AABB* GetFirstAABB() const;

  // What the collision pass reads of every collider each frame, side by side.
  PhysicsCom* physics = nullptr;
  // Owned; from a pool while there is one, so the pass walks them in order.
  std::vector<Shape*, PoolAllocator<Shape*>> shapes;
  uint32_t collideMask = 0;
  uint32_t collisionIndex = 0;
  bool active = false;
  bool isStatic = false;
  bool flipped = false;
  bool autoSplit = false;
  bool leaving = false;  // its removal waits for an open RemovalBatch to close
  // Set when a pass recorded contacts, touches or impact times here, so the
  // next pass clears only the colliders that hold some.
  bool holdsResults = false;
  int32_t faceBits = 15;

  std::vector<GameObject*> contacts;
  // The colliders whose contacts name this one's owner because of it, this
  // pass: a collider that leaves clears its owner from just those.
  std::vector<ColliderComponent*> touchedBy;
  std::vector<float> xImpactTimes;
  std::vector<float> yImpactTimes;
  std::unordered_map<int32_t, int32_t> contactTimers;  // one-way tile cell -> passes left
  std::vector<uint32_t> collideWithVector;
  std::vector<uint32_t> collisionOPCodeVector;

 private:
  void ShowDebugRects(bool on);
};

// "circle"/"Circle", "box"/"Rectangle", "line"; anything else SHAPE_UNKNOWN.
ShapeType ShapeTypeFromName(const std::string& name);
// A new shape of the kind read from the element; null for SHAPE_UNKNOWN.
Shape* CreateShape(ShapeType kind, const rapidjson::Value& element);
uint32_t MakeCollisionMask(std::vector<uint32_t> layers);
// The entries as binary digits, first most significant: top, bottom, right, left.
int32_t MakeFaceBits(const std::vector<uint32_t>& opCodes);

int RegisterColliderComponentProperties();
