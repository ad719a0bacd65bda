#pragma once
#include <string>
#include <vector>

#include "engine/Vector2D.h"
#include "render/Animation.h"
#include "render/SpriteComponent.h"

// A sprite that plays named animations out of a sprite sheet: a grid of
// equal cells counted row by row from the top left.
class AnimationSpriteCom : public SpriteComponent {
 public:
  AnimationSpriteCom() = default;
  // Copies the records, label and grid, then continues at the source's frame
  // and direction in its own records.
  AnimationSpriteCom(const AnimationSpriteCom& other);
  AnimationSpriteCom& operator=(const AnimationSpriteCom&) = delete;
  ~AnimationSpriteCom() override = default;

  BaseComponent* Clone() override;
  void Deserialize(const rapidjson::Value& data, int& index) override;
  void Update(float dt) override;
  void SetTexture(const std::string& name) override { SpriteComponent::SetTexture(name); }

  // Starts the named animation; the same name and direction without restart
  // changes nothing, even after a non-looping animation has stopped.
  void Play(const std::string& name, bool restart, bool forward);
  Animation* FindAnimation(const std::string& name);
  // The index has reached the last frame (the direction is not looked at).
  bool IsFinished() const;
  std::string GetCurrentAnimationName() const { return currentAnimation ? currentAnimation->name : ""; }

  std::string GetPlayLabel() const { return playLabel; }
  void SetPlayLabel(const std::string& label) { playLabel = label; }
  Vector2D GetRowCol() const { return rowCol; }
  void SetRowCol(float u, float v) { rowCol = Vector2D(u, v); }

  std::vector<Animation> animations;
  Animation* currentAnimation = nullptr;
  float frameClock = 0.0f;
  float frameIndex = 0.0f;
  bool isPlaying = false;
  std::string playLabel;
  Vector2D rowCol;
  std::vector<Animation>* animationList = &animations;
  bool restartPending = false;
  bool forward = false;

 private:
  void RewindFrame();
  void HoldLastFrame();
  void ApplyFrameUV();
  // Number of frames - 1, computed unsigned as the index arithmetic needs.
  float LastFrame() const;
};

int RegisterAnimationSpriteComProperties();
int RegisterAnimationProperties();
