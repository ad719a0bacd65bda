#pragma once
#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/Matrix4.h"
#include "engine/TransformComponent.h"
#include "engine/Vector2D.h"
#include "engine/Vector3D.h"
#include "render/FramePlan.h"
#include "engine/Layer.h"

class Texture;

// A textured quad that makes its object visible: model matrix, texture
// rectangle, tint, opacity, flip and visibility.
class SpriteComponent : public Component<SpriteComponent>, public Layer {
 public:
  SpriteComponent() = default;
  // A fresh component base and an unlinked Layer; the texture, the instance
  // block, the texture name, visibility and the after-effect flag are copied.
  SpriteComponent(const SpriteComponent& other);
  SpriteComponent& operator=(const SpriteComponent&) = delete;
  ~SpriteComponent() override = default;

  void Initialize() override;  // joins the newest sprite layer
  void Shutdown() override;    // leaves it
  // A copy in the newest sprite layer.
  BaseComponent* Clone() override;

  virtual void Update(float dt);
  virtual void SetTexture(const std::string& name);
  virtual std::string GetTexture() const { return textureName; }
  virtual void SetModelView(const Matrix4& m) {
    modelView = m;
    TransformComponent::NoteChange();
  }
  virtual Matrix4 GetModelView() const { return modelView; }
  virtual void SetConstBuf(float u, float v) { uvOffset = Vector2D(u, v); }
  virtual Vector2D GetConstBuf() const { return uvOffset; }
  virtual void SetUVDim(float u, float v) { uvSize = Vector2D(u, v); }
  virtual Vector2D GetUVDim() const { return uvSize; }
  virtual bool IsFlipped() const { return flipped; }
  virtual void SetFlip(bool flip) { flipped = flip; }

  // (*parentMatrix) x modelView when linked, else modelView.
  Matrix4& GetWorldMatrix(Matrix4& out) const override;
  void SetAlpha(float a) { alpha = a; }
  // The instance block with `world` in place of the model matrix.
  SpriteInstance InstanceRecord(const Matrix4& world) const;

  Texture* texture = nullptr;
  // modelView through zeroPad form the sprite's instance record.
  Matrix4 modelView;
  Vector2D uvOffset;
  Vector2D uvSize{1.0f, 1.0f};
  Vector3D tint;
  float tintAmount = 0.0f;
  float alpha = 1.0f;
  bool flipped = false;
  uint8_t zeroPad[11] = {};
  bool visible = true;
  std::string textureName;
  bool afterEffect = false;
  bool leaving = false;  // its removal waits for an open RemovalBatch to close
};

// The sprite keys, under `key`: the animated and multi-frame sprites register
// the same accessors under their own names.
void RegisterSpriteKeys(const std::string& key, bool withUV);
int RegisterSpriteComponentProperties();
