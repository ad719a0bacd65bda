#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Vector2D.h"
#include "engine/Vector3D.h"
#include "flow/BaseState.h"
#include "flow/HudSlot.h"
#include "render/ParticleSystemManager.h"

class AIComponent;
class AnimationSpriteCom;
class ColliderComponent;
class GameConsole;
class GameObject;
class PhysicsCom;
class PlayerState;
class SpriteComponent;
class TileMapComponent;

// The main state in which the game is played: the levels in their order,
// checkpoints and revive, the head-up display, pause entry, cheat keys and
// the game-over menu. The door transitions and the score screen between
// levels are ScoreManager's, which this state drives.
class GameState : public BaseState {
 public:
  GameState() = default;
  ~GameState() override;

  void Update(float dt) override;
  void HandleInput(float dt) override;
  // Frees the controller and the console; may run more than once.
  void Cleanup() override;
  void PreLoad() override {}
  // Cleaned up as it leaves, before the next state loads: the controller's
  // shut-down shows the system cursor, which that state then hides again.
  void PostUnload() override { Cleanup(); }
  void OnEnter() override { status = STATE_RUNNING; }
  void OnExit() override { status = STATE_EXITED; }
  void Init() override;
  void Free() override;

  // Writes the objects of the state as a level save; false (reported) when
  // the file cannot be written there.
  virtual bool Save(const std::string& path);

  void InitLevel();
  // The level is built behind the doors' cover: the cover's picture is
  // decoded first, and the level's (and the heroine's, who shows once the
  // doors have opened) are made ready under it.
  void PrepareLevelPictures();
  void UnloadLevel();
  // Switches to `pendingLevel` when one is set; true when the frame's update
  // must end here.
  bool ChangeLevel();
  // "victory" shows the victory screen; any other name starts that level from
  // its beginning at the next update.
  void GoToLevel(const std::string& name);
  void OnLevelComplete(const std::string& name);
  void UpdateCheckpoints();
  bool HasCheckpoint() const { return checkpoint.x != 0.0f || checkpoint.y != 0.0f; }
  void RevivePlayer();

  void UpdateHudBars(float dt);
  void FlashHud();
  void OnHudFlashEnd();
  void UpdateGameOverMenu(float dt);

  std::vector<SpriteComponent*> spriteLayer;
  std::vector<AIComponent*> aiList;
  std::vector<ColliderComponent*> colliderList;
  std::vector<PhysicsCom*> physicsList;
  ParticleLayer particleLayer;
  std::vector<TileMapComponent*> tileMapList;
  Vector2D checkpoint;
  GameObject* player = nullptr;
  GameObject* hud = nullptr;
  GameConsole* console = nullptr;
  float hudBarWidth = 0.0f;
  float hudBarX = 0.0f;
  PlayerState* playerState = nullptr;
  Timer<GameState>* hudFlashTimer = nullptr;
  std::string levelPath;
  std::string levelName;
  std::string pendingLevel;
  int32_t checkpointIndex = 0;
  Vector3D trailTint;
  int32_t trailFrameCount = 0;
  bool trailBlink = false;
  float trailRatio = 1.0f;
  float trailDelay = 5.0f;
  float lastEnergy = -9999.0f;
  float gameOverTime = 0.0f;
  SpriteComponent* gameOverSplash = nullptr;
  AnimationSpriteCom* restartButton = nullptr;
  AnimationSpriteCom* menuButton = nullptr;
  int32_t gameOverMode = 0;
  int32_t gameOverChoice = 0;
  GameObject* cursor = nullptr;

  // A level is built and running (between InitLevel and UnloadLevel).
  bool levelLive = false;
  // A level could not be loaded and there is no level to go on with: the
  // next update leaves for the main menu.
  bool menuRequested = false;

 private:
  SpriteComponent* HudSprite(HudSlot slot) const;
  // False (reported) when the level loader would build nothing from the file.
  static bool LevelFileUsable(const std::string& path);
  void LeaveForMenu();
  void FreezeForScoreScreen();
  void DeletePlayerState();
};
