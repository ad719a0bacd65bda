#pragma once
#include <string>
#include <vector>

#include "render/SpriteComponent.h"

class ColliderComponent;

// A sprite whose frames each carry their own texture rectangle and collision shapes.
class ComplexSpriteComponent : public SpriteComponent {
 public:
  ~ComplexSpriteComponent() override;

  ComplexSpriteComponent() = default;
  ComplexSpriteComponent(const ComplexSpriteComponent&) = delete;
  ComplexSpriteComponent& operator=(const ComplexSpriteComponent&) = delete;

  std::string GetPlayLabel() const { return playLabel; }
  void SetPlayLabel(const std::string& label) { playLabel = label; }

  ColliderComponent* collider = nullptr;
  float frameIndex = 0.0f;
  std::string playLabel;
  unsigned collisionIndex = 0;
  std::vector<unsigned> collisionWithVector;
  std::vector<unsigned> collisionOPCodeVector;
  bool isStatic = false;
  float frameClock = 0.0f;
  bool isPlaying = false;
  bool restartPending = false;
};

int RegisterComplexSpriteComponentProperties();
