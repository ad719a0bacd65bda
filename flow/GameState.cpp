/*
 * Runs a play session as one state: Init lends the state's lists to the systems and loads the
 * first level, and InitLevel ties the loaded objects to the HUD, the game-over menu and the player
 * state. Update serves requests to leave, reload or change level before it steps the camera,
 * score, checkpoints, enemies and HUD. Those requests are left in flags or in pendingLevel and
 * carried out by a later Update. UnloadLevel empties the lists but keeps them registered for the
 * next level, while Free takes them out of the systems. levelLive tells whether a level's objects
 * currently exist.
 */
#include "flow/GameState.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/ScreenLayout.h"
#include "engine/AIComponent.h"
#include "engine/AIManager.h"
#include "engine/AudioManager.h"
#include "engine/CleanupSystem.h"
#include "engine/DynamicTransformSystem.h"
#include "engine/Easing.h"
#include "engine/EventDispatcher.h"
#include "render/GameConsole.h"
#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/Global.h"
#include "engine/InputManager.h"
#include "engine/JSONSerializer.h"
#include "engine/LevelFactory.h"
#include "engine/Logger.h"
#include "engine/ObjectTag.h"
#include "render/SceneQueries.h"
#include "engine/TimerManager.h"
#include "engine/TransformComponent.h"
#include "engine/TweenSystem.h"
#include "flow/ScoreManager.h"
#include "flow/StateFactory.h"
#include "flow/StateManager.h"
#include "gameplay/BaseStatComponent.h"
#include "gameplay/LootManager.h"
#include "gameplay/PlayerMoveBehaviour.h"
#include "gameplay/PlayerState.h"
#include "physics/ColliderComponent.h"
#include "physics/ColliderManager.h"
#include "physics/CollisionLayer.h"
#include "physics/PhysicsCom.h"
#include "physics/PhysicsManager.h"
#include "physics/TileMapColliderSystem.h"
#include "platform/AudioChannelGroup.h"
#include "platform/AudioMixer.h"
#include "platform/SystemDialogs.h"
#include "platform/VirtualKeys.h"
#include "render/AnimationSpriteCom.h"
#include "render/CameraManager.h"
#include "render/GLRenderSystem.h"
#include "render/ScrollingSystem.h"
#include "render/SpriteComponent.h"
#include "render/SpriteRegistry.h"

namespace {

constexpr const char* kFirstLevel = "prefab/level1_1.json";
// Nothing stands this deep: whatever falls below it has left the world.
constexpr float kFallenOutY = -800.0f;
// The renderer's activity of an object too far off screen to be moved:
// farther than three half-views from the view.
constexpr int32_t kFarOffScreen = 2;
constexpr float kMovedHalfViews = 3.0f;

// Below this no view can come near enough for a body to be moved again.
float DeepestMovedY() {
  // Three half-views under the lowest camera position. With a gameHeight of 720 that is 3 * 360 =
  // 1080 units below it; a shorter window brings the limit higher.
  return CameraManager::kLowestCameraY - kMovedHalfViews * static_cast<float>(Global::gameHeight) / 2.0f;
}
// The energy marker's x in HUD space: at no energy, at 1, one step further
// left for each point after that, and at full energy.
constexpr float kMarkerEmptyX = 1150.0f;
constexpr float kMarkerFirstX = 1120.0f;
constexpr float kMarkerStepX = 25.625f;
constexpr float kMarkerFullEnergy = 9.0f;
// Has its own value because eight steps from kMarkerFirstX would end at 1120 - 8 * 25.625 = 915, a
// little short of this.
constexpr float kMarkerFullX = 906.0f;
constexpr float kHalfPi = 1.57079632679f;
constexpr const char* kHoverSound = "Resources/Audio/Hover.wav";
constexpr const char* kBackSound = "Resources/Audio/Back.wav";
constexpr const char* kEnterSound = "Resources/Audio/Enter.wav";

// Passes a null object through as a null sprite, so the result of a name search can be handed in
// unchecked.
AnimationSpriteCom* AnimatedSprite(GameObject* object) {
  return object ? object->GetComponent<AnimationSpriteCom>() : nullptr;
}

// The name serves only the search and is not passed to a newly made object. Only a new object is
// initialized here, and the result is null if the prefab could not be made.
GameObject* FindOrCreate(const std::string& name, const std::string& prefab) {
  GameObjectFactory& factory = GameObjectFactory::Instance();
  if (GameObject* found = factory.FindByName(name)) return found;
  GameObject* made = factory.CreatePrefab(prefab);
  if (made) made->InitializeComponents();
  return made;
}

// This and the small setters below accept a null sprite, so the menu code can run on when a prefab
// or its sprite is absent.
void Play(AnimationSpriteCom* sprite, const char* name) {
  if (sprite) sprite->Play(name, false, true);
}

// The game-over menu keeps no separate selection variable: the button showing "hover" is the
// selected one. A missing sprite shows nothing and so can never be selected.
bool Shows(const AnimationSpriteCom* sprite, const char* name) {
  return sprite && sprite->GetCurrentAnimationName() == name;
}

void SetAlpha(SpriteComponent* sprite, float alpha) {
  if (sprite) sprite->alpha = alpha;
}

void SetVisible(SpriteComponent* sprite, bool visible) {
  if (sprite) sprite->visible = visible;
}

// Empties the newest list but leaves it registered, so the next level's components can go into the
// same list. An empty stack or a null entry is left alone.
template <typename List>
void EmptyNewest(std::vector<List*>& lists) {
  if (!lists.empty() && lists.back()) lists.back()->clear();
}

void PlaySound(const char* path, float volume) { AudioManager::Instance().PlaySound(path, volume); }

}  // namespace

// Named with its class because a destructor cannot reach an override in a further derived class.
GameState::~GameState() { GameState::Cleanup(); }

// Gives the system cursor back first if it is hidden; the flag prevents a second show call. With
// no player state it does nothing, so repeated calls are harmless.
void GameState::DeletePlayerState() {
  if (!playerState) return;
  if (!Global::osCursorShown) {
    ShowSystemCursor(true);
    Global::osCursorShown = true;
  }
  delete playerState;
  playerState = nullptr;
}

void GameState::Cleanup() {
  DeletePlayerState();
  delete console;
  console = nullptr;
  Global::ClearFocusMode();
}

// Slots count from 1 in the order GetSpriteComponents returns, so the HUD's sprite order has to
// match the HudSlot numbers. Slot 1 is sprites[0]; with five sprites, slot 0 or 6 gives null,
// which callers must expect.
SpriteComponent* GameState::HudSprite(HudSlot slot) const {
  if (!hud) return nullptr;
  const std::vector<SpriteComponent*> sprites = hud->GetSpriteComponents();
  const auto position = static_cast<std::size_t>(slot);
  return position >= 1 && position <= sprites.size() ? sprites[position - 1] : nullptr;
}

void GameState::Init() {
  // The lists are registered before the level is loaded, so that they are the newest ones while
  // its components are being made.
  if (spriteLayer.capacity() < 1024) spriteLayer.reserve(1024);
  SpriteRegistry::Instance().AddLayer(spriteLayer);
  AIManager::Instance().lists.push_back(&aiList);
  ColliderManager::Instance().PushList(&colliderList);
  PhysicsManager::Instance().PushList(&physicsList);
  ParticleSystemManager::Instance().layers.push_back(&particleLayer);
  TileMapColliderSystem::Instance().PushList(&tileMapList);

  ScoreManager& score = ScoreManager::Instance();
  score.levelComplete = [this](const std::string& name) { OnLevelComplete(name); };
  score.hasCheckpoint = [this] { return HasCheckpoint(); };
  score.revivePlayer = [this] { RevivePlayer(); };

  levelPath = kFirstLevel;
  levelName = LevelFactory::Instance().LoadLevel(levelPath);
  if (levelName.empty()) {
    KB_LOG(LOG_ERROR, "The first level \"" << levelPath << "\" could not be loaded: back to the main menu");
    // Only a request, because Init still runs inside Load. The next Update leaves for the menu,
    // and with levelLive still false it skips UnloadLevel.
    menuRequested = true;
  } else {
    InitLevel();
  }
  // Otherwise a focus loss noted during loading would open the pause menu at the first
  // HandleInput.
  Global::windowInactive = false;
}

// Unload calls this before it deletes the objects, so the systems let go of the lists while their
// entries are still alive.
void GameState::Free() {
  SpriteRegistry& sprites = SpriteRegistry::Instance();
  sprites.RemoveLayer(spriteLayer);
  if (GLRenderSystem* renderer = sprites.renderer) {
    renderer->debugRects.clear();
    renderer->fonts.clear();
  }
  AIManager& ai = AIManager::Instance();
  aiList.clear();
  ai.pending.clear();
  // Removes this list wherever it stands, since it need not be the last one.
  ai.lists.erase(std::remove(ai.lists.begin(), ai.lists.end(), &aiList), ai.lists.end());
  ColliderManager::Instance().RemoveList(&colliderList);
  PhysicsManager::Instance().RemoveList(&physicsList);
  ParticleSystemManager::Instance().RemoveLayer(&particleLayer);
  TileMapColliderSystem::Instance().RemoveList(&tileMapList);
  DynamicTransformSystem::Instance().components.clear();
  ScrollingSystem::Instance().components.clear();
  if (GLRenderSystem* renderer = sprites.renderer) {
    renderer->outlines.clear();
    renderer->lines.clear();
  }
  CameraManager::Instance().Clear();
  // The callbacks point at this state, which is about to go.
  ScoreManager& score = ScoreManager::Instance();
  score.levelComplete = nullptr;
  score.hasCheckpoint = nullptr;
  score.revivePlayer = nullptr;
}

// Expects LevelFactory to have made the level's objects already. It overwrites the object pointers
// without freeing them, so a previous level must have gone through UnloadLevel first. The console
// and the player state are the exceptions: the old ones are deleted here.
void GameState::InitLevel() {
  GameObjectFactory& factory = GameObjectFactory::Instance();

  player = factory.FindByName("Player");
  if (player) {
    // Only a player placed by the level is flipped; one created from the prefab stays as made.
    if (AnimationSpriteCom* sprite = AnimatedSprite(player)) sprite->SetFlip(true);
  } else {
    player = FindOrCreate("Player", "prefab/player.json");
  }
  hud = FindOrCreate("HUD", "prefab/hud.json");

  if (levelName == "level1_1" || levelName == "level1_2") {
    AudioManager::Instance().PlayAmbience("Resources/Audio/FOREST.wav", 0.3f);
  } else if (levelName == "level2_1" || levelName == "level2_2" || levelName == "level2_3") {
    AudioManager::Instance().PlayAmbience("Resources/Audio/SEASIDE.wav", 0.2f);
  }

  // The game-over menu, hidden until the player has died.
  GameObject* splash = factory.CreatePrefab("prefab/GameOverSplash.json");
  GameObject* restart = factory.CreatePrefab("prefab/PauseButtonRestart.json");
  GameObject* menu = factory.CreatePrefab("prefab/PauseButtonMainMenu.json");
  gameOverSplash = splash ? splash->GetComponent<SpriteComponent>() : nullptr;
  restartButton = AnimatedSprite(restart);
  menuButton = AnimatedSprite(menu);
  // Object and sprite are kept apart because an object may lack the sprite: it is then still
  // placed, but has nothing to hide.
  const struct {
    GameObject* object;
    SpriteComponent* sprite;
    Vector2D at;
  } menuParts[] = {{splash, gameOverSplash, {0.0f, 100.0f}},
                   {restart, restartButton, {-120.0f, -50.0f}},
                   {menu, menuButton, {120.0f, -50.0f}}};
  for (const auto& part : menuParts) {
    if (!part.object) continue;
    part.object->SetPosition(part.at);
    if (!part.sprite) continue;
    // Initialize comes before the two flags so that the values set here are the final ones.
    part.sprite->Initialize();
    part.sprite->visible = false;
    part.sprite->afterEffect = true;
  }

  cursor = factory.CreatePrefab("Prefab/pause_cursor.json");
  if (cursor) {
    cursor->InitializeComponents();
    cursor->SetPositionZ(-0.02f);
    if (AnimationSpriteCom* sprite = AnimatedSprite(cursor)) {
      sprite->visible = false;
      sprite->afterEffect = true;
    }
  }
  gameOverMode = 0;

  if (SpriteComponent* bar = HudSprite(HudSlot::HealthBar)) {
    // Remembers the full bar's x scale and centre before Update begins to shrink it. The damage
    // trail is drawn from the same two numbers.
    hudBarWidth = bar->modelView.At(0, 0);
    hudBarX = bar->modelView.At(0, 3);
  }
  SetVisible(HudSprite(HudSlot::SoulPip), false);
  if (hud) {
    for (SpriteComponent* sprite : hud->GetSpriteComponents()) sprite->afterEffect = true;
  }

  // Reaches only the enemies that exist by now, and must follow the player lookup above.
  if (!factory.objectLists.empty()) {
    for (GameObject* object : *factory.objectLists.back()) {
      if (object && object->tag == ObjectTag::Enemy) AIManager::SetPlayerTarget(object);
    }
  }

  if (auto* marker = dynamic_cast<AnimationSpriteCom*>(HudSprite(HudSlot::EnergyMarker))) {
    if (Animation* flash = marker->FindAnimation("flash")) flash->onEnd = [this] { OnHudFlashEnd(); };
  }
  delete console;
  console = new GameConsole();

  // FlashHud and OnHudFlashEnd take turns: the timer starts the flash, and the end of the flash
  // starts the timer again. The 1.5 seconds therefore count from the end of one flash to the start
  // of the next.
  hudFlashTimer = TimerManager::Instance().AddTimer<GameState>(this, &GameState::FlashHud, 1.5f, 1);
  hudFlashTimer->Start();

  // The old player state was built on the previous level's player, which has been deleted, so it
  // is replaced rather than reused.
  DeletePlayerState();
  playerState = new PlayerState(player);

  Global::camMatrix.At(1, 3) = -200.0f;

  trailFrameCount = 0;
  // The damage trail starts at full width and waits five seconds before it first compares itself
  // with the health.
  trailRatio = 1.0f;
  trailDelay = 5.0f;
  trailTint = Vector3D(255.0f, 255.0f, 0.0f);

  LootManager::Instance().orbChance = 0;
  CameraManager::Instance().InitLevel();
  ScoreManager::Instance().Init();
  AIManager::Instance().InitLevel();
  AIManager::Instance().Resume();
  ScoreManager::Instance().CreateDoors(false);

  // A value no real energy has, so the first Update sees a change and moves the marker to its
  // place.
  lastEnergy = -9999.0f;
  gameOverTime = 0.0f;

  // Music and ambience stay silent through the doors at the level start; the
  // doors' opening turns them on again. Set rather than flipped, so a level
  // started with the sound switched off stays silent too.
  AudioManager& audio = AudioManager::Instance();
  if (audio.musicGroup) {
    const AudioResult result = audio.musicGroup->SetMute(true);
    if (result != AUDIO_OK) std::printf("Audio error! %s\n", AudioErrorString(result));
    audio.musicMuted = true;
  }
  PrepareLevelPictures();
  // Set last: Update plays the level only once everything above is in place.
  levelLive = true;
}

// Does nothing without a renderer. The player's textures are handed over together as one list, the
// load cover's one by one.
void GameState::PrepareLevelPictures() {
  GLRenderSystem* renderer = SpriteRegistry::Instance().renderer;
  if (!renderer) return;
  std::vector<Texture*> soon;
  if (player) {
    for (SpriteComponent* sprite : player->GetSpriteComponents()) soon.push_back(sprite->texture);
  }
  // The list is moved into the call, so it must not be read afterwards.
  renderer->PrepareUnderCover(std::move(soon));
  if (GameObject* cover = ScoreManager::Instance().loadFront) {
    for (SpriteComponent* sprite : cover->GetSpriteComponents()) renderer->Prefetch(sprite->texture);
  }
}

// Deletes the objects first and then drops the pointers to them that the systems may still hold,
// so no system may run in between. The player state is not deleted here: InitLevel, LeaveForMenu
// and Cleanup do that.
void GameState::UnloadLevel() {
  GameObjectFactory::Instance().ClearTopObjects();
  EventDispatcher::Instance().ClearAllListeners();
  TweenSystem::Instance().Clear();
  CleanupSystem::Instance().Clear();
  TimerManager::Instance().ClearCurrentList();
  // The timer went with the list just cleared; a null pointer keeps OnHudFlashEnd from restarting
  // it.
  hudFlashTimer = nullptr;
  ParticleSystemManager::Instance().ClearNewestLayer();
  // Also forgets the HUD sprites an arena cinematic hid, which are gone now.
  CameraManager::Instance().Clear();
  ScoreManager::Instance().Reset();
  DynamicTransformSystem::Instance().components.clear();
  ScrollingSystem::Instance().components.clear();
  AIManager::Instance().Clear();
  EmptyNewest(ColliderManager::Instance().lists);
  EmptyNewest(PhysicsManager::Instance().lists);
  if (GLRenderSystem* renderer = SpriteRegistry::Instance().renderer) renderer->debugRects.clear();
  spriteLayer.clear();
  EmptyNewest(TileMapColliderSystem::Instance().lists);
  // Focus mode went with the level's player; the next level starts without it.
  Global::ClearFocusMode();

  // Everything these pointed at has been deleted.
  player = hud = cursor = nullptr;
  gameOverSplash = nullptr;
  restartButton = menuButton = nullptr;
  levelLive = false;
}

// Lets ChangeLevel refuse a file while the old level still stands. It checks only that the file
// opens, parses and has a string "Name", so the loader's own result must still be tested.
bool GameState::LevelFileUsable(const std::string& path) {
  JSONSerializer stream;
  const bool good = stream.Open(path, "rb") && stream.IsGood() &&
                    JSONSerializer::Member(stream.document, "Name").IsString();
  if (!good) KB_LOG(LOG_ERROR, "Level \"" << path << "\" is missing or malformed: it cannot be loaded");
  return good;
}

// ChangeState comes last, and Update returns straight after this call, so nothing here depends on
// this state still being the current one.
void GameState::LeaveForMenu() {
  menuRequested = false;
  if (levelLive) UnloadLevel();
  DeletePlayerState();
  StateManager::Instance().ChangeState(StateFactory::Instance().Create("MainMenuState"));
}

// Returns true when Update must stop for this frame, because the level was replaced or the menu
// was requested. False means that nothing was asked for, or that the running level plays on.
bool GameState::ChangeLevel() {
  if (pendingLevel.empty()) return false;
  // Copied and cleared before anything can fail, so a level that cannot be loaded is tried once
  // and not again in every frame.
  const std::string target = pendingLevel;
  pendingLevel.clear();

  if (!LevelFileUsable(target)) {
    // A jump to another level while this one runs: play on here. A reload,
    // or a level that has ended, has nothing to go back to.
    const bool playable = levelLive && target != levelPath && ScoreManager::Instance().step == -1 &&
                          !Global::playerDead && !Global::gameOver;
    // For example, a cheat jump from a running level1_1 to an unreadable level2_1 stays in
    // level1_1. A restart after game over has target equal to levelPath and goes to the menu
    // instead.
    if (playable) {
      KB_LOG(LOG_WARNING, "Staying in \"" << levelPath << "\"");
      return false;
    }
    KB_LOG(LOG_WARNING, "Back to the main menu");
    menuRequested = true;
    return true;
  }

  UnloadLevel();
  levelPath = target;
  LevelFactory& levels = LevelFactory::Instance();
  // A reload leaves the stored checkpoint alone, while GoToLevel resets it, so a restart resumes
  // at the last lit checkpoint and a new level starts at its beginning.
  const bool atCheckpoint = HasCheckpoint();
  levelName = atCheckpoint ? levels.LoadLevelAtCheckpoint(levelPath, checkpoint.x) : levels.LoadLevel(levelPath);
  if (levelName.empty()) {
    // The file changed under us since it was checked.
    menuRequested = true;
    // UnloadLevel has already deleted the player this was built on, and no InitLevel follows to
    // replace it.
    DeletePlayerState();
    return true;
  }
  InitLevel();
  // Has to follow InitLevel, which finds the new player and sets up the camera that the two calls
  // below adjust.
  if (atCheckpoint) {
    if (player) player->SetPosition(checkpoint);
    CameraManager::Instance().DropPassedEvents(checkpoint.x);
  }
  // Textures only the last level used go; the ones both use stay loaded.
  SpriteRegistry::Instance().ReleaseUnusedTextures();
  return true;
}

// Takes a level path, or "victory", which opens a state on top and leaves the pending level and
// checkpoint as they are. A path is only queued here; ChangeLevel loads it. An empty name queues
// nothing but still resets the checkpoint.
void GameState::GoToLevel(const std::string& name) {
  if (name == "victory") {
    StateManager::Instance().PushSubState(StateFactory::Instance().Create("VictoryState"));
    return;
  }
  pendingLevel = name;
  checkpoint = Vector2D(0.0f, 0.0f);
  checkpointIndex = 0;
}

// Stops the level behind the score screen without removing any list. A start index equal to the
// list count lies past every list: with two lists the indexes are 0 and 1, and the start becomes
// 2.
void GameState::FreezeForScoreScreen() {
  CameraManager::Instance().inputEnabled = false;
  AIManager::Instance().Pause();
  PhysicsManager& physics = PhysicsManager::Instance();
  physics.SetStartIndex(physics.ListCount());
  TimerManager& timers = TimerManager::Instance();
  timers.startIndex = static_cast<unsigned>(timers.lists.size());
  ParticleSystemManager& particles = ParticleSystemManager::Instance();
  particles.startIndex = static_cast<uint32_t>(particles.layers.size());
}

void GameState::OnLevelComplete(const std::string& name) {
  GoToLevel(name);
  ScoreManager::Instance().step = 2;
  FreezeForScoreScreen();
}

// ScoreManager calls this through its revivePlayer callback. With a checkpoint the player revives;
// without one the player walks in as at a level start.
void GameState::RevivePlayer() {
  if (!playerState) return;
  if (HasCheckpoint()) {
    playerState->Revive();
  } else {
    playerState->StartAutoWalk();
  }
}

// Handles two different things. Touching an object named "Checkpoint" starts the score sequence,
// while the level's checkpoint records, tested by distance, set the place to restart from. A touch
// returns before the records are looked at.
void GameState::UpdateCheckpoints() {
  if (!player || Global::playerDead) return;
  const ColliderComponent* collider = player->GetComponent<ColliderComponent>();
  if (!collider) return;

  for (const GameObject* contact : collider->GetContacts()) {
    if (!contact || contact->name != "Checkpoint") continue;
    ScoreManager& score = ScoreManager::Instance();
    // Contact can last for many frames. Once the sequence has reached step 3, it is no longer
    // thrown back to step 2.
    if (score.step < 3) {
      score.step = 2;
      FreezeForScoreScreen();
    }
    return;
  }

  const Vector2D at = player->GetPosition();
  // The loop below tests i + 1 < size() because size() - 1 would wrap to a huge number for an
  // empty list.
  const std::vector<Checkpoint>& records = LevelFactory::Instance().checkpoints;
  // The last record is the level's end, never lit.
  for (size_t i = 0; i + 1 < records.size(); ++i) {
    const Checkpoint& record = records[i];
    AnimationSpriteCom* sprite = AnimatedSprite(record.object);
    if (!sprite) continue;
    const float dx = at.x - record.x;
    const float dy = at.y - record.y;
    // Compares squares to avoid a root; the reach is 100 units. An offset of 60 and 80 gives 3600
    // + 6400 = 10000 and is just outside.
    if (dx * dx + dy * dy >= 10000.0f) continue;
    // Counts from 1, so that a checkpointIndex of 0 can mean that none has been reached.
    const int32_t k = static_cast<int32_t>(i) + 1;
    // Keeps the sound and animation from restarting in each frame the player stands here. After a
    // reload the index is kept but the sprites are new, so one that does not show "light" is lit
    // again.
    if (k <= checkpointIndex && sprite->GetCurrentAnimationName() == "light") continue;
    checkpointIndex = k;
    checkpoint = Vector2D(record.x, record.y);
    sprite->Play("light", false, true);
    PlaySound("Resources/Audio/CHECKPOINT.wav", 0.3f);
  }
}

// The steps that can end the level come first and return at once, because the level's objects may
// be gone after them.
void GameState::Update(float dt) {
  ScoreManager& score = ScoreManager::Instance();
  if (menuRequested) {
    LeaveForMenu();
    return;
  }
  // The transition is called each frame until it reports its end. Until then the return below
  // keeps the level standing still behind it.
  if (score.returnToMenu) {
    if (score.LevelExitTransition(dt, "PauseToMenuLoad")) {
      if (levelLive) UnloadLevel();
      StateManager::Instance().ChangeState(StateFactory::Instance().Create("MainMenuState"));
    }
    return;
  }
  if (score.reloadLevel) {
    if (!score.LevelExitTransition(dt, "LoadFront")) return;
    // Set directly rather than through GoToLevel, which would forget the checkpoint. ChangeLevel
    // further down picks it up in this same Update.
    pendingLevel = levelPath;
    score.reloadLevel = false;
  }
  // A queued level waits as well, since ChangeLevel comes after this.
  if (Global::playbackState == Global::PLAYBACK_REPLAY) return;
  if (ChangeLevel()) return;
  if (!levelLive) return;

  if (Global::playerDead && player) {
    // Stops only the sideways movement, in every frame; a dead player can still fall.
    if (auto* body = player->GetComponent<PhysicsCom>()) body->velocity.x = 0.0f;
  }

  // From here on only the menu runs: the camera, score, checkpoints and enemies below are not
  // updated.
  if (!Global::inEditor && Global::gameOver) {
    if (hud) {
      for (SpriteComponent* sprite : hud->GetSpriteComponents()) sprite->visible = false;
    }
    if (cursor) cursor->SetPosition(ScreenLayout::ToDesign(InputManager::Instance().GetMousePosition()));
    UpdateGameOverMenu(dt);
    return;
  }

  if (!Global::inEditor) {
    CameraManager::Instance().Update(dt);
    score.Update(dt);
    // Step 8 ends the score sequence. The next level is queued here and loaded by ChangeLevel in
    // the next Update.
    if (score.step == 8) {
      GoToLevel(LevelFactory::Instance().nextLevel);
      score.step = 0;
      return;
    }
  }

  UpdateCheckpoints();
  if (!player) return;
  const Vector2D playerAt = player->GetPosition();

  GameObjectFactory& factory = GameObjectFactory::Instance();
  if (!factory.objectLists.empty()) {
    for (GameObject* object : *factory.objectLists.back()) {
      if (!object || object->tag != ObjectTag::Enemy) continue;
      const auto* transform = object->GetComponent<TransformComponent>();
      // Enemies at -100 or higher need nothing more. A living one below that is told so in every
      // frame, until it is removed or climbs out.
      if (!transform || transform->position.y >= -100.0f) continue;
      // Falling below the depth that ends her, an enemy has left the world:
      // it goes, uncounted, so that a wave it belongs to can still end. So
      // has one that fell so deep that no view reaches it: bodies far off
      // screen are not moved, and at a short window one in a pit would hang
      // there, above that depth, for good. The boss's parts move without
      // gravity and may pass this deep.
      const auto* body = object->GetComponent<PhysicsCom>();
      const bool fallen = transform->position.y < kFallenOutY ||
                          (object->activity == kFarOffScreen && transform->position.y < DeepestMovedY());
      if (fallen && body && body->useGravity) {
        // Handed to CleanupSystem because deleting the object here would disturb the list this
        // loop is walking.
        CleanupSystem::Instance().Destroy(object);
        continue;
      }
      AIComponent* ai = nullptr;
      // GetComponent answers only the exact class, so it would miss a class derived from
      // AIComponent. The cast over all components finds the first one of any derived class.
      for (const auto& entry : object->componentMap) {
        for (BaseComponent* component : entry.second) {
          ai = dynamic_cast<AIComponent*>(component);
          if (ai) break;
        }
        if (ai) break;
      }
      if (ai && ai->state != AI_DEAD) ai->OnBelowWater(playerAt);
    }
  }

  // Unlike a fallen enemy, the player is not destroyed: the HUD code below and the dead-player
  // step of later frames still use the object.
  if (const auto* transform = player->GetComponent<TransformComponent>()) {
    if (transform->position.y < kFallenOutY) {
      if (auto* move = player->GetComponent<PlayerMoveBehaviour>()) move->TakeDamage(999999, 0.0f);
      // Only the ground meets her now.
      if (auto* collider = player->GetComponent<ColliderComponent>()) collider->collideMask = CollisionLayer::TileMap;
    }
  }

  const BaseStatComponent* stats = player->GetComponent<BaseStatComponent>();
  if (!stats) return;
  // The cast makes this a float division: 3 of 4 hit points give 0.75, not 0. A maximum of zero
  // gives an empty bar instead of a division by zero.
  const float r = stats->maxHitpoint > 0 ? static_cast<float>(stats->hitpoint) / stats->maxHitpoint : 0.0f;
  if (SpriteComponent* bar = HudSprite(HudSlot::HealthBar)) {
    // The sprite scales about its centre, so the centre moves left by half the lost width to hold
    // the left edge still. With width 200, x 100 and r 0.75, the width becomes 150 and x 75; the
    // left edge stays at 0.
    bar->modelView.At(0, 0) = hudBarWidth * r;
    bar->modelView.At(0, 3) = hudBarX - (1.0f - r) * 0.5f * hudBarWidth;
  }
  UpdateHudBars(dt);

  const float e = static_cast<float>(stats->energy);
  // Energy 3 gives 1120 - 2 * 25.625 = 1068.75. The two lines below replace the result at both
  // ends of the scale, where this formula does not apply.
  float target = kMarkerFirstX - (e - 1.0f) * kMarkerStepX;
  if (e <= 0.0f) target = kMarkerEmptyX;
  if (e >= kMarkerFullEnergy) target = kMarkerFullX;
  // Only a change starts a tween; without this test a new one would be added in every frame.
  if (lastEnergy != e) {
    if (SpriteComponent* marker = HudSprite(HudSlot::EnergyMarker)) {
      // The tween writes straight into the marker's matrix, so it must not outlive the marker.
      // UnloadLevel clears the tweens for that reason.
      TweenSystem::Instance().AddTween<float>(marker, &marker->modelView.At(0, 3), EaseLinear, nullptr, target, 0.1f,
                                              static_cast<const void*>(marker));
    }
  }
  lastEnergy = e;
}

// Draws the trail that follows lost health. The countdown is not restarted by a hit, so the trail
// may wait up to five seconds before it moves. It then shrinks until it meets the health ratio and
// starts a new countdown.
void GameState::UpdateHudBars(float dt) {
  const BaseStatComponent* stats = player ? player->GetComponent<BaseStatComponent>() : nullptr;
  if (!stats) return;
  const float r = stats->maxHitpoint > 0 ? static_cast<float>(stats->hitpoint) / stats->maxHitpoint : 0.0f;
  trailFrameCount += 1;
  trailDelay -= dt;
  // The count reaches 4 on every fourth call, and the trail then swaps between its two yellows.
  if (trailFrameCount > 3) {
    trailTint = trailBlink ? Vector3D(255.0f, 255.0f, 0.0f) : Vector3D(255.0f, 255.0f, 150.0f);
    trailFrameCount = 0;
    trailBlink = !trailBlink;
  }
  SpriteComponent* trail = HudSprite(HudSlot::DamageTrail);
  if (trail) {
    trail->tint = trailTint;
    trail->tintAmount = 0.005f;
  }
  if (trailDelay >= 0.0f) return;
  if (trailRatio > r) {
    // A step per call, not per second: going from 1.0 down to 0.9 takes about 100 calls.
    trailRatio -= 0.001f;
    if (trail) {
      trail->modelView.At(0, 0) = hudBarWidth * trailRatio;
      trail->modelView.At(0, 3) = hudBarX - (1.0f - trailRatio) * 0.5f * hudBarWidth;
    }
  } else {
    trailRatio = r;
    trailDelay = 5.0f;
  }
}

void GameState::FlashHud() {
  // The HUD lookup returns a plain sprite, so the cast checks that it is animated. If it is not,
  // no flash plays and nothing here starts the timer again.
  auto* marker = dynamic_cast<AnimationSpriteCom*>(HudSprite(HudSlot::EnergyMarker));
  if (marker) marker->Play("flash", false, true);
}

void GameState::OnHudFlashEnd() {
  auto* marker = dynamic_cast<AnimationSpriteCom*>(HudSprite(HudSlot::EnergyMarker));
  if (marker) marker->Play("idle", false, true);
  if (hudFlashTimer) hudFlashTimer->Start();
}

// The score screen's keys come first, so they also work while the game is paused. Everything after
// the pause test, the player included, does not.
void GameState::HandleInput(float dt) {
  InputManager& input = InputManager::Instance();
  ScoreManager& score = ScoreManager::Instance();

  // Space cuts the count-up short, once per count; countSkipped blocks a second press.
  if (score.enabled && score.step == 5 && !score.continueReady && !score.countSkipped &&
      input.IsKeyTriggered(VK::SPACE)) {
    score.countSkipped = true;
    score.SkipCountUp();
  }
  if (score.enabled && score.continueReady && input.IsKeyTriggered(VK::SPACE)) {
    score.ToggleEnabled();
    // Whatever ToggleEnabled leaves in the flag, it must be true for the sequence to go on with
    // step 6.
    score.enabled = true;
    score.step = 6;
    score.stepTime = 0.0f;
  }
  if (Global::isPause) return;

  if (playerState) playerState->Update(dt);
  if (Global::playbackState == Global::PLAYBACK_REPLAY) return;

  // Losing the window's focus pauses just as the keys do. A dead player cannot pause, which leaves
  // the screen to the game-over menu.
  if (!Global::inEditor && !Global::playerDead &&
      (input.IsKeyTriggered(VK::ESCAPE) || input.IsKeyTriggered('P') || Global::windowInactive) &&
      !Global::isPause) {
    // This is the object named "Cursor" used during play, not the cursor member, which belongs to
    // the game-over menu.
    if (AnimationSpriteCom* sprite = AnimatedSprite(GameObjectFactory::Instance().FindByName("Cursor"))) {
      sprite->visible = false;
    }
    StateManager::Instance().PushSubState(StateFactory::Instance().Create("PauseState"));
    Global::isPause = true;
  }

  if (!Global::cheatsEnabled) return;
  static const char* const kCheatLevels[] = {"prefab/level1_1.json", "prefab/level1_2.json", "prefab/level2_1.json",
                                             "prefab/level2_2.json", "prefab/level2_3.json"};
  for (int i = 0; i < 5; ++i) {
    // Relies on the function keys having consecutive key codes, so F1 + 2 is F3 and picks
    // level2_1.
    if (input.IsKeyTriggered(VK::F1 + i)) GoToLevel(kCheatLevels[i]);
  }
  if (input.IsKeyTriggered('R')) {
    if (Global::playbackState == Global::PLAYBACK_OFF) {
      Global::playbackState = Global::PLAYBACK_RECORD;
    } else if (Global::playbackState == Global::PLAYBACK_RECORD) {
      Global::playbackState = Global::PLAYBACK_OFF;
    }
  }
  if (input.IsKeyTriggered('T')) {
    Global::playbackState =
        Global::playbackState == Global::PLAYBACK_REPLAY ? Global::PLAYBACK_OFF : Global::PLAYBACK_REPLAY;
  }
  // ChangeLevel normally leaves pendingLevel empty, so this starts the score sequence without
  // queueing a level. The next level is then queued at step 8.
  if (input.IsKeyTriggered('O') && score.levelComplete) score.levelComplete(pendingLevel);
}

// Works in four modes: 0 fades the menu in, 1 waits for a choice, 2 fades it out, and 3 does
// nothing while Update carries out the choice. InitLevel sets it back to 0.
void GameState::UpdateGameOverMenu(float dt) {
  InputManager& input = InputManager::Instance();
  ScoreManager& score = ScoreManager::Instance();
  switch (gameOverMode) {
    case 0: {
      SetVisible(AnimatedSprite(GameObjectFactory::Instance().FindByName("Cursor")), false);
      SetVisible(AnimatedSprite(cursor), true);
      gameOverTime += dt;
      const float t = gameOverTime;
      if (t < 1.3f) {
        SetVisible(gameOverSplash, true);
        // A quarter sine wave rises fast and settles gently: 0 at the start, about 0.71 at 0.65
        // seconds and 1 at 1.3.
        SetAlpha(gameOverSplash, std::sin(t / 1.3f * kHalfPi));
      }
      // The buttons use the same curve 0.4 seconds later, so they finish at 1.7.
      if (t > 0.4f && t < 1.7f) {
        const float a = std::sin((t - 0.4f) / 1.3f * kHalfPi);
        SetVisible(restartButton, true);
        SetVisible(menuButton, true);
        SetAlpha(restartButton, a);
        SetAlpha(menuButton, a);
        Play(restartButton, "idle");
        // Makes the main menu button the one selected when the choice begins.
        Play(menuButton, "hover");
      } else if (t > 1.7f) {
        // Mode 1 does not advance the clock, so the fade-out in mode 2 starts from zero.
        gameOverTime = 0.0f;
        gameOverMode = 1;
      }
      break;
    }
    case 1: {
      // With two buttons, left and right mean the same: move the highlight to the other one.
      if (input.IsKeyTriggered('A') || input.IsKeyTriggered(VK::LEFT) || input.IsKeyTriggered('D') ||
          input.IsKeyTriggered(VK::RIGHT)) {
        PlaySound(kHoverSound, 0.2f);
        if (Shows(restartButton, "hover")) {
          Play(restartButton, "idle");
          Play(menuButton, "hover");
        } else if (Shows(menuButton, "hover")) {
          Play(menuButton, "idle");
          Play(restartButton, "hover");
        }
      }

      // Needed so that a mouse click counts only over a button; without it a click anywhere would
      // confirm the highlighted one.
      bool overButton = false;
      const auto under =
          GetObjectsAtPoint(SpriteRegistry::Instance().GetLayers(), ObjectTag::Any, input.GetMousePosition());
      for (GameObject* object : under) {
        if (!object) continue;
        AnimationSpriteCom* chosen = nullptr;
        AnimationSpriteCom* other = nullptr;
        if (object->name == "PauseButtonRestart") {
          chosen = restartButton;
          other = menuButton;
        } else if (object->name == "PauseButtonMainMenu") {
          chosen = menuButton;
          other = restartButton;
        } else {
          continue;
        }
        // The pointer may rest on a button for many frames, so the sound plays only when the
        // highlight moves.
        if (!Shows(chosen, "hover")) PlaySound(kHoverSound, 0.2f);
        Play(chosen, "hover");
        Play(other, "idle");
        overButton = true;
        break;
      }

      if (input.IsKeyTriggered(VK::RETURN) || (overButton && input.IsMouseReleased())) {
        PlaySound(kBackSound, 0.2f);
        if (Shows(restartButton, "hover")) {
          PlaySound(kEnterSound, 0.2f);
          Play(restartButton, "pressed");
          score.step = 0;
          score.enabled = true;
          gameOverChoice = 1;
          gameOverMode = 2;
        } else if (Shows(menuButton, "hover")) {
          score.step = 0;
          score.enabled = true;
          PlaySound(kBackSound, 0.4f);
          Play(menuButton, "pressed");
          gameOverChoice = 2;
          gameOverMode = 2;
        }
      }
      break;
    }
    case 2: {
      gameOverTime += dt;
      const float t = gameOverTime;
      if (t < 0.5f) {
        // Falls from 1 to 0 in half a second; at 0.25 seconds it is about 0.29.
        const float a = 1.0f - std::sin(t * 2.0f * kHalfPi);
        SetAlpha(restartButton, a);
        SetAlpha(menuButton, a);
        SetAlpha(gameOverSplash, a);
      }
      if (t > 0.5f) {
        SetVisible(restartButton, false);
        SetVisible(menuButton, false);
        SetVisible(gameOverSplash, false);
        gameOverTime = 0.0f;
        gameOverMode = 3;
        // Update tests both flags before its game-over branch, so from the next frame the exit
        // transition runs instead of this menu.
        if (gameOverChoice == 1) score.reloadLevel = true;
        if (gameOverChoice == 2) score.returnToMenu = true;
      }
      break;
    }
    default:
      break;
  }
}

// Writes the newest state's objects as an array named "objects". Without an object list the array
// stays empty and the file is still written. False means that writing failed, which is also
// logged.
bool GameState::Save(const std::string& path) {
  JSONSerializer writer;
  rapidjson::Document& doc = writer.document;
  doc.SetObject();
  // A string "Name" is what LevelFileUsable asks of a level file.
  doc.AddMember("Name", "Level 1 Save", doc.GetAllocator());
  rapidjson::Value list(rapidjson::kArrayType);
  GameObjectFactory& factory = GameObjectFactory::Instance();
  if (!factory.objectLists.empty()) {
    for (const GameObject* object : *factory.objectLists.back()) {
      // The values are built with the document's own allocator, so the document must stay alive
      // until the list is written.
      if (object) object->Serialize(list, doc.GetAllocator());
    }
  }
  if (!writer.Save("objects", list, path)) {
    KB_LOG(LOG_ERROR, "The level save \"" << path << "\" could not be written");
    return false;
  }
  return true;
}
