#pragma once
#include <string>
#include <vector>

#include "render/ComplexAnimation.h"
#include "render/SpriteComponent.h"

class ColliderComponent;

// A sprite whose frames each carry their own texture rectangle, display time
// and collision shapes; its own collider takes the current frame's shapes at
// every frame change, so the outline follows the picture.
class ComplexSpriteComponent : public SpriteComponent {
 public:
  using AnimationList = std::vector<ComplexAnimation>;

  ComplexSpriteComponent() = default;
  // Records without shapes, no collider; restarts the label's animation.
  ComplexSpriteComponent(const ComplexSpriteComponent& other);
  ComplexSpriteComponent& operator=(const ComplexSpriteComponent&) = delete;
  ~ComplexSpriteComponent() override;

  void Initialize() override;
  void Shutdown() override;
  BaseComponent* Clone() override;
  void Deserialize(const rapidjson::Value& data, int& index) override;
  void Update(float dt) override;
  void SetTexture(const std::string& name) override { SpriteComponent::SetTexture(name); }
  void SetFlip(bool flip) override;

  void PlayAnimation(const std::string& name, bool restart);
  ComplexAnimation* FindAnimation(const std::string& name);
  static AnimationList::iterator FindAnimationByName(AnimationList::iterator first, AnimationList::iterator last,
                                                     const std::string& name);

  std::string GetPlayLabel() const { return playLabel; }
  void SetPlayLabel(const std::string& label) { playLabel = label; }

  ColliderComponent* collider = nullptr;
  AnimationList animations;
  ComplexAnimation* currentAnimation = nullptr;
  float frameIndex = 0.0f;
  std::string playLabel;
  unsigned collisionIndex = 0;
  std::vector<unsigned> collisionWithVector;
  std::vector<unsigned> collisionOPCodeVector;
  bool isStatic = false;
  float frameClock = 0.0f;
  bool isPlaying = false;
  AnimationList* animationList = &animations;
  bool restartPending = false;

 private:
  void ApplyFrame();
};

int RegisterComplexSpriteComponentProperties();
