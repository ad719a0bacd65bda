/*
 * Ties the component to the system's list and exposes its two rates as text properties. Initialize
 * adds it and Shutdown removes it, perhaps only when an open batch closes. The destructor passes
 * `true` to be removed at once.
 */
#include "engine/DynamicTransformComponent.h"

#include "engine/DynamicTransformSystem.h"
#include "engine/PropertyRegistration.h"

DynamicTransformComponent::~DynamicTransformComponent() {
  // At exit the system's static instance may already be gone.
  if (DynamicTransformSystem::Alive()) DynamicTransformSystem::Instance().Remove(this, true);
}

void DynamicTransformComponent::Initialize() { DynamicTransformSystem::Instance().Add(this); }

void DynamicTransformComponent::Shutdown() { DynamicTransformSystem::Instance().Remove(this); }

Matrix4& DynamicTransformComponent::GetWorldMatrix(Matrix4& out) const {
  out = parentMatrix ? *parentMatrix : Matrix4();
  return out;
}

int RegisterDynamicTransformComponentProperties() {
  using T = DynamicTransformComponent;
  RegisterProperty<T>(
      "DynamicTransformComponent", PROPERTY_FLOAT, "Angle", [](T& t) { return ToString(t.GetAngleRate()); },
      [](T& t, const std::string& text) { t.SetAngleRate(FromString<float>(text)); });
  RegisterProperty<T>(
      "DynamicTransformComponent", PROPERTY_VECTOR2, "Scale", [](T& t) { return ToString(t.GetScaleRate()); },
      [](T& t, const std::string& text) { t.SetScaleRate(FromString<Vector2D>(text)); });
  return 0;
}

namespace {
// Initialising this constant is what runs the registration, at program start.
const int registered = RegisterDynamicTransformComponentProperties();
}
