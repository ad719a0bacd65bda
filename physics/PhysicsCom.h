#pragma once
#include "engine/Component.h"
#include "engine/Vector2D.h"
#include "engine/Layer.h"

// A physics body: velocity, optional gravity and a decaying force, stepped
// once a frame by PhysicsManager.
class PhysicsCom : public Component<PhysicsCom>, public Layer {
 public:
  PhysicsCom() = default;

  void Initialize() override;  // joins the newest body list
  void Shutdown() override;    // leaves it
  BaseComponent* Clone() override;

  Matrix4& GetWorldMatrix(Matrix4& out) const override;

  Vector2D velocity;
  Vector2D acceleration;  // overwritten by force / mass every step
  float mass = 1.0f;
  Vector2D force;
  bool useGravity = false;
  bool enabled = true;
  bool leaving = false;  // its removal waits for an open RemovalBatch to close

 private:
  PhysicsCom(const PhysicsCom&) = default;
};

int RegisterPhysicsComProperties();
