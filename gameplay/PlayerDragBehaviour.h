#pragma once
#include "engine/Component.h"
#include "engine/Vector2D.h"

class GameObject;

// A dormant part of the player: after a long press it would hold an object
// under the mouse, pull it toward the cursor and let it go as a thrown
// object. The controller never enters the drag state, and nothing sets the
// target, the press time or the press point.
class PlayerDragBehaviour : public Component<PlayerDragBehaviour> {
 public:
  ~PlayerDragBehaviour() override;

  void Initialize() override;
  // Every frame while the button is held: true while the press may still
  // become a drag or the target is being dragged; false hands the press over
  // to an ordinary slash.
  bool DragUpdate(float dt, Vector2D mouse);
  // The button went up: the target gets its physics and collider back and is
  // armed as thrown. Always false.
  bool DragRelease();
  // Closes a fraction dt / 0.1 of the target's distance to the mouse.
  void DragMove(float dt, Vector2D mouse);

  GameObject* dragTarget = nullptr;
  float minMouseDownTime = 0.0f;
  float deactivateDistance = 0.0f;
  float pressTime = 0.0f;  // Global::totalTime at the press
  Vector2D pressPoint;     // mouse world position at the press
};

int RegisterPlayerDragBehaviourProperties();
