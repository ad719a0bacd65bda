#pragma once
#include "engine/Component.h"
#include "engine/Vector2D.h"
#include "engine/Layer.h"

// Spins and grows or shrinks its object's transform at constant rates.
class DynamicTransformComponent : public Component<DynamicTransformComponent>, public Layer {
 public:
  DynamicTransformComponent() = default;
  // Also leaves the system's list, so an object deleted without shutdown
  // (its state cleared) leaves no dangling entry.
  ~DynamicTransformComponent() override;

  void Initialize() override;
  void Shutdown() override;
  Matrix4& GetWorldMatrix(Matrix4& out) const override;

  float GetAngleRate() const { return angleRate; }
  void SetAngleRate(float rate) { angleRate = rate; }
  Vector2D GetScaleRate() const { return scaleRate; }
  void SetScaleRate(const Vector2D& rate) { scaleRate = rate; }

  Vector2D scaleRate;
  float angleRate = 0.0f;
  bool leaving = false;  // its removal waits for an open RemovalBatch to close
};

int RegisterDynamicTransformComponentProperties();
