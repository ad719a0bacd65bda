#pragma once
#include <cstdint>

#include "engine/Component.h"
#include "engine/Matrix4.h"
#include "engine/Vector2D.h"
#include "engine/Vector3D.h"

// The largest position, scale or angle magnitude a transform accepts: its
// square still fits a float, so distances and matrices stay finite.
constexpr float kMaxTransformValue = 1e15f;

// The object's place: position with depth, scale and angle, and the world
// matrix built from them (translation x rotation x scale) that the object's
// Layer components point at.
class TransformComponent : public Component<TransformComponent> {
 public:
  TransformComponent();
  TransformComponent(const TransformComponent&) = default;

  BaseComponent* Clone() override;
  void Deserialize(const rapidjson::Value& data, int& index) override;

  // Rebuilds the matrix; recomputes the cached cosine and sine only while
  // trigStale is set.
  void UpdateMatrix();
  // Grows with every matrix update (and every re-link or model-matrix change
  // of a drawn component), so that a world matrix worked out earlier in the
  // frame knows whether it may have gone stale.
  static uint64_t Changes() { return changes; }
  static void NoteChange() { ++changes; }

  Matrix4 matrix;
  inline static uint64_t changes = 0;
  Vector3D position;
  Vector2D scale;
  float angle = 0.0f;
  float cosAngle = 0.0f;
  float sinAngle = 0.0f;
  bool trigStale = true;
};

int RegisterTransformComponentProperties();
