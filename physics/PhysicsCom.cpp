/*
 * Enters a body in PhysicsManager's lists, takes it out again, and registers its editable fields.
 * The manager keeps plain pointers, so Shutdown has to run before the body is destroyed.
 */
#include "physics/PhysicsCom.h"

#include "engine/PropertyRegistration.h"
#include "physics/PhysicsManager.h"

void PhysicsCom::Initialize() { PhysicsManager::Instance().Add(this); }

void PhysicsCom::Shutdown() { PhysicsManager::Instance().Remove(this); }

BaseComponent* PhysicsCom::Clone() { return new PhysicsCom(*this); }

Matrix4& PhysicsCom::GetWorldMatrix(Matrix4& out) const {
  // Without a parent matrix the caller gets a default-constructed Matrix4.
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
