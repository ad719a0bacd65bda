#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Plugin.h"
#include "engine/Singleton.h"
#include "render/CameraComponent.h"
#include "render/CameraEvent.h"

class GameObject;
class SpriteComponent;

// The gameplay camera: follows the player inside the level's limits with a
// vertical ease, holds still during an ambush (low enough to show the wave
// waiting on the arena floor) and eases back after it, shakes
// on request, runs the letterbox bars and the queue of scripted arena events.
// Not in the plugin list: the gameplay state sets it up per level and calls
// Update once a frame.
class CameraManager : public Plugin, public Singleton<CameraManager> {
 public:
  static CameraManager& Instance();

  static constexpr float kBarOpenY = 510.0f;
  static constexpr float kBarClosedY = 430.0f;
  static constexpr float kLowestCameraY = 340.0f;
  static constexpr float kParkedX = 640.0f;
  // How far inside the ambush walls a wave member appears: the walls stand
  // 50 beyond the view's edges, so a member stands 100 inside the view.
  static constexpr float kAmbushInset = 150.0f;
  // While an ambush holds the view: the lowest wave member's centre stays at
  // least this far above the bottom edge, and the target's at least this far
  // below the top edge (the target wins when both cannot hold).
  static constexpr float kAmbushMemberMargin = 160.0f;
  static constexpr float kAmbushTargetHeadroom = 300.0f;

  void Update(float dt) override;

  void InitLevel();
  // Level unloaded or gameplay state released: parks the camera and forgets
  // every event, camera and object of the level.
  void Clear();

  void LoadBarriers(const std::string& path);
  void DropPassedEvents(float x);

  void StartAmbush(bool combatMusic);
  void EndAmbush();
  void ReleaseFrontBarrier();
  // x moved inside the closed ambush walls, unchanged with no ambush. The
  // walls follow the view, so at a narrow window a wave placed for a wide one
  // would otherwise appear outside them, out of her reach.
  float InsideAmbush(float x) const;
  // The highest the view centre may go while the ambush lock holds: a wave
  // member waiting on the arena floor (a hidden shield Kappa wakes only when
  // she comes near) must not sit below the bottom edge of a short window.
  // Unbounded without the lock or a live wave member.
  float AmbushCeilingY() const;
  // The first camera's translation cells, or two nulls without a camera.
  void GetPositionCells(float*& x, float*& y) const;
  void Shake(float duration, float increment);

  // Parts of a frame, public for the events and for tests.
  void UpdateShake(float dt);
  void UpdateLetterbox(float dt);
  bool UpdateFrontEvent(float dt);

  // The first camera, or null.
  CameraComponent* MainCamera() const;
  // Minus the translation x of the view (0 without a camera).
  float CameraX() const;
  // The target's x clamped into the limits, as the view centre may go.
  float FollowX() const;
  float TargetX() const;
  float TargetY() const;
  // Shows the HUD sprites the closing letterbox hid.
  void ShowHiddenHud();

  // The arena cinematic freezes the systems below it and lets them go again.
  void FreezeWorld();
  void ThawWorld();
  void PauseAI();
  void ResumeAI();
  void RequestSigh();

  // The player controller's sigh after an ambush: the gameplay state, which
  // owns the controller, plugs it in; empty, the end of an ambush asks nothing.
  std::function<void()> sighRequest;

  float yEase = 0.0f;
  float lastTargetY = 0.0f;
  float minX = 0.0f;
  float maxX = 0.0f;
  float xEase = 0.0f;
  float targetXStep = 0.0f;
  float lastTargetX = 0.0f;
  bool inputEnabled = false;
  bool ambushLock = false;
  int32_t letterboxState = 0;  // 0 idle, 1 closing, 2 opening
  bool cinematicActive = false;
  float shakeOffsetX = 0.0f;
  float shakeOffsetY = 0.0f;
  std::vector<std::unique_ptr<CameraComponent>> cameras;
  std::deque<std::unique_ptr<CameraEvent>> events;
  GameObject* leftBarrier = nullptr;
  GameObject* rightBarrier = nullptr;
  GameObject* topBar = nullptr;
  GameObject* bottomBar = nullptr;
  float shakeTime = 0.0f;
  float shakeMagnitude = 0.0f;
  std::vector<SpriteComponent*> hiddenHudSprites;

 private:
  friend class Singleton<CameraManager>;
  CameraManager() = default;
  ~CameraManager() override = default;

  float HalfWidth() const;
  float ClampFollow(float x) const;
  void SetBars(float y);
};
