#pragma once
#include "engine/Component.h"
#include "engine/Vector2D.h"
#include "render/Layer.h"

// A physics body: velocity, acceleration and gravity for its object.
class PhysicsCom : public Component<PhysicsCom>, public Layer {
 public:
  Matrix4& GetWorldMatrix(Matrix4& out) const override;

  Vector2D velocity;
  Vector2D acceleration;
  Vector2D force;
  float mass = 1.0f;
  bool useGravity = false;
  bool enabled = true;
};

int RegisterPhysicsComProperties();
