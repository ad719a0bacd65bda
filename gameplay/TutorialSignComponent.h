#pragma once
#include <string>
#include <vector>

#include "engine/AIComponent.h"

class SpriteComponent;

// A sign that opens when the heroine touches it and shows its picture above
// itself; `duration` seconds after her last touch it closes again.
class TutorialSignComponent : public AIComponent {
 public:
  TutorialSignComponent();
  ~TutorialSignComponent() override;

  void Initialize() override;
  void Update(float dt) override;
  void OnCollide(GameObject* other);
  // Hides the pictures of the open signs among `objects` and returns them,
  // to be shown again: the pause menu's panels lie over the frozen world,
  // and a lesson card half covered by them reads as a stray box.
  static std::vector<SpriteComponent*> HideShownPictures(const std::vector<GameObject*>& objects);

  std::string imageName;
  float duration = 0.0f;
  float timeLeft = 0.0f;  // 0 while closed
  GameObject* image = nullptr;

 private:
  void OnOpened();
  void OnClosed();
  SpriteComponent* ImageSprite() const;
};

int RegisterTutorialSignComponentProperties();
