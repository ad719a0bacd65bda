#pragma once
#include "engine/Matrix4.h"

class TransformComponent;

// Secondary base of the components that are drawn or moved with their
// object: the link to the owner's transform, made by GameObject::LinkTransform.
class Layer {
 public:
  virtual ~Layer() = default;
  // The world matrix into `out`, which is returned.
  virtual Matrix4& GetWorldMatrix(Matrix4& out) const = 0;

  const Matrix4* parentMatrix = nullptr;
  TransformComponent* transform = nullptr;
};
