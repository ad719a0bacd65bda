#include "physics/PhysicsCom.h"

#include "engine/PropertyRegistration.h"

Matrix4& PhysicsCom::GetWorldMatrix(Matrix4& out) const {
  out = parentMatrix ? *parentMatrix : Matrix4();
  return out;
}

int RegisterPhysicsComProperties() {
  RegisterFieldProperty("PhysicsComponent", "Acceleration", &PhysicsCom::acceleration);
  RegisterFieldProperty("PhysicsComponent", "Velocity", &PhysicsCom::velocity);
  RegisterFieldProperty("PhysicsComponent", "Gravity", &PhysicsCom::useGravity);
  return 0;
}

namespace {
const int registered = RegisterPhysicsComProperties();
}
