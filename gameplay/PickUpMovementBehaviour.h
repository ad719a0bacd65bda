#pragma once
#include <vector>

#include "engine/AIComponent.h"
#include "engine/Vector2D.h"

class GameObject;

// The soul-orb pickup: the touched orb fades, small orbs leave its place on
// the screen and fly on half-ellipse arcs to a fixed point of the view, and
// only their arrival gives the player the energy point.
class PickUpMovementBehaviour : public AIComponent {
 public:
  PickUpMovementBehaviour() = default;
  PickUpMovementBehaviour(const PickUpMovementBehaviour&) = delete;
  PickUpMovementBehaviour& operator=(const PickUpMovementBehaviour&) = delete;
  ~PickUpMovementBehaviour() override;

  void Initialize() override;  // joins the AI updates
  void Update(float dt) override;

  void StartPickUp();
  // When the fade is over: the flying orbs set out.
  void LaunchOrbs();
  void OnArrive();
  // Keeps an orb's trail on the orb as the screen scale draws it.
  void PlaceTrail(GameObject* orb, const Vector2D& at) const;

  Vector2D startPos;   // design-screen coordinates (ScreenLayout)
  Vector2D targetPos;  // design-screen coordinates (ScreenLayout)
  std::vector<GameObject*> flyingOrbs;  // not owned
  Vector2D trailOffset;  // the flying orbs' trails from the world to the view at launch
  std::vector<float> orbRadii;
  bool arrived = false;
  bool launched = false;
  float fadeDuration = 0.0f;
  float flightAngle = 0.0f;  // degrees
  float halfDistance = 0.0f;
  float yRadius = 0.0f;  // read, unused
  float reachTargetTime = 0.0f;
  float yRadiusRandom = 0.0f;
  float yRadiusDiff = 0.0f;  // read, unused
  float orbNumber = 0.0f;    // a whole number from the data
  float flightTime = 0.0f;
};

int RegisterPickUpMovementBehaviourProperties();
