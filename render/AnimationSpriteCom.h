#pragma once
#include <string>
#include <vector>

#include "engine/Vector2D.h"
#include "render/Animation.h"
#include "render/SpriteComponent.h"

// A sprite that plays named animations out of a sprite sheet.
class AnimationSpriteCom : public SpriteComponent {
 public:
  AnimationSpriteCom() = default;
  AnimationSpriteCom(const AnimationSpriteCom&) = delete;
  AnimationSpriteCom& operator=(const AnimationSpriteCom&) = delete;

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
};

int RegisterAnimationSpriteComProperties();
