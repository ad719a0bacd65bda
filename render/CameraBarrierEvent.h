#pragma once
#include <array>
#include <cstdint>

#include "engine/Vector2D.h"
#include "render/CameraEvent.h"

class GameObject;

// An ambush arena: once the camera passes the trigger it is held between the
// limits with walls ahead; after enough kills a cinematic pans to the arena's
// end, a tentacle smashes the walls, and the camera returns to the player.
class CameraBarrierEvent : public CameraEvent {
 public:
  static constexpr int kMaxWalls = 12;

  CameraBarrierEvent(const Vector2D& trigger, const Vector2D& min, const Vector2D& max, int32_t kills);

  bool CheckTrigger() override;
  bool Hold() override;
  bool Cinematic(float dt) override;
  bool CountKill() override;
  void Release(float offset) override;

  Vector2D trigger;
  Vector2D min;
  Vector2D max;
  int32_t killsLeft = 0;
  float panDistance = 0.0f;
  float panX = 0.0f;
  float returnDistance = 0.0f;
  float savedY = 0.0f;
  int32_t countdown = 150;
  bool returning = false;
  bool emerged = false;
  bool wallsGone = false;
  bool soundPlayed = false;
  bool shortEmergeReported = false;
  GameObject* tentacle = nullptr;
  std::array<GameObject*, kMaxWalls> walls{};

 private:
  bool SmashDue();
  void Smash();
  void FadeWalls();
};
