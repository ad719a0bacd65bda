/*
 * Turns the player's input into strokes, movement and focus mode, and runs the revive, sigh and
 * walk-in sequences that suspend it. Init caches the player's behaviours and makes the helper
 * objects; Update maps the mouse, moves the cursor and then hands input on according to
 * inputState. A sequence sets its own inputState value, which makes Update return early, and goes
 * back to idle from an animation or timer callback. The callbacks capture this controller, so they
 * are cleared, removed or guarded by a token when it goes.
 */
#include "gameplay/PlayerState.h"

#include "engine/AudioManager.h"
#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/Global.h"
#include "engine/InputManager.h"
#include "engine/InputState.h"
#include "engine/TimerManager.h"
#include "gameplay/BaseStatComponent.h"
#include "gameplay/PlayerMoveBehaviour.h"
#include "gameplay/PlayerPossessBehaviour.h"
#include "gameplay/PlayerSlashBehaviour.h"
#include "gameplay/PlayerSlowTimeBehaviour.h"
#include "physics/AABB.h"
#include "physics/ColliderComponent.h"
#include "physics/PhysicsCom.h"
#include "physics/PhysicsManager.h"
#include "platform/SystemDialogs.h"
#include "render/AnimationSpriteCom.h"
#include "render/CameraManager.h"
#include "render/ComplexSpriteComponent.h"
#include "render/ParticleSystemManager.h"

namespace {

constexpr int kLeftButton = 1;
constexpr int kRightButton = 2;

GameObject* MakeObject(const char* path) {
  GameObject* object = GameObjectFactory::Instance().CreatePrefab(path);
  if (object) object->InitializeComponents();
  return object;
}

AnimationSpriteCom* AnimatedSprite(const GameObject* object) {
  return object ? object->GetComponent<AnimationSpriteCom>() : nullptr;
}

// Sets each manager's start index to its present number of lists, one past the last, so a walk
// that begins there covers none of them.
void FreezeSighSystems() {
  PhysicsManager& physics = PhysicsManager::Instance();
  physics.startIndex = physics.ListCount();
  TimerManager& timers = TimerManager::Instance();
  timers.startIndex = static_cast<unsigned>(timers.lists.size());
  ParticleSystemManager& particles = ParticleSystemManager::Instance();
  particles.startIndex = static_cast<uint32_t>(particles.layers.size());
}

void ThawSighSystems() {
  PhysicsManager::Instance().startIndex = 0;
  TimerManager::Instance().startIndex = 0;
  ParticleSystemManager::Instance().startIndex = 0;
}

}  // namespace

PlayerState::PlayerState(GameObject* player) { Init(player); }

PlayerState::~PlayerState() {
  CameraManager& camera = CameraManager::Instance();
  // The request set in Init captures this, so it has to go before the controller does.
  camera.sighRequest = nullptr;
  // The walk timer calls back into this controller.
  TimerManager::Instance().RemoveOwner(this);
}

void PlayerState::Init(GameObject* object) {
  sighRequested = false;
  player = object;
  slash = player ? player->GetComponent<PlayerSlashBehaviour>() : nullptr;
  move = player ? player->GetComponent<PlayerMoveBehaviour>() : nullptr;
  possess = player ? player->GetComponent<PlayerPossessBehaviour>() : nullptr;
  slowTime = player ? player->GetComponent<PlayerSlowTimeBehaviour>() : nullptr;
  // The end of an ambush asks for the sigh through the camera.
  CameraManager::Instance().sighRequest = [this] { sighRequested = true; };

  // Created here but not started until StartAutoWalk. It comes before the editor check, so it
  // exists in the editor too, unlike the objects below.
  autoWalkTimer = TimerManager::Instance().AddTimer<PlayerState>(this, &PlayerState::EndAutoWalk, 1.0f, 1);
  if (Global::inEditor) return;

  cursorObject = GameObjectFactory::Instance().CreatePrefab("prefab/player_cursor.json");
  cursorSprite = AnimatedSprite(cursorObject);
  if (cursorSprite) cursorSprite->afterEffect = true;  // drawn over the focus and death effect
  if (cursorObject) cursorObject->InitializeComponents();

  if (Global::osCursorShown) {
    ShowSystemCursor(false);
    Global::osCursorShown = false;
  }

  // Both wait hidden (a sprite starts visible) until their sequence shows them.
  reviveObject = MakeObject("prefab/player_revive.json");
  if (AnimationSpriteCom* sprite = AnimatedSprite(reviveObject)) {
    sprite->SetFlip(true);
    sprite->visible = false;
  }
  sighObject = MakeObject("prefab/player_sigh.json");
  if (sighObject) {
    for (SpriteComponent* sprite : sighObject->GetSpriteComponents()) sprite->visible = false;
  }
}

// Removes the camera translation from the mouse position: with a translation of -300 in x, a mouse
// at 100 is at 400 in the world.
void PlayerState::MapMouse() {
  const Vector2D game = InputManager::Instance().GetMousePosition();
  mouseWorld = Vector2D(game.x - Global::camMatrix.m[3], game.y - Global::camMatrix.m[7]);
}

// The cursor follows the mouse even when the player is dead or input is off, so it is updated
// before those returns. In the editor and during a replay nothing here runs.
void PlayerState::Update(float dt) {
  if (Global::inEditor || Global::playbackState == Global::PLAYBACK_REPLAY) return;
  MapMouse();
  UpdateCursor();

  CameraManager& camera = CameraManager::Instance();
  if (Global::playerDead || !camera.inputEnabled) return;
  if (inputState == PLAYER_INPUT_AUTO_WALKING && move) move->PlayFootstep();
  if (inputState == PLAYER_INPUT_REVIVING || inputState == PLAYER_INPUT_SIGHING ||
      inputState == PLAYER_INPUT_AUTO_WALKING)
    return;

  if (move && possess) {
    // A requested sigh waits until the player is not dashing and move->touching is set; until then
    // sighRequested stays set and movement runs as usual.
    if (sighRequested && move->state != MOVE_DASH && move->touching) {
      StartSigh();
    } else {
      move->Update(dt);
    }
  }

  InputManager& input = InputManager::Instance();
  // A cinematic blocks only a new press; a stroke already begun still gets its Drag and Release
  // below. Begin and Drag can both run on the frame of the press, since the state changes before
  // the drag test.
  if (input.IsKeyTriggered(kLeftButton) && !camera.cinematicActive) {
    if (slash) slash->Begin(mouseWorld);
    inputState = PLAYER_INPUT_SLASHING;
  }
  const InputState* keys = input.state;
  if (keys && keys->down[kLeftButton] && inputState == PLAYER_INPUT_SLASHING) {
    if (slash) slash->Drag(mouseWorld);
  }
  if (input.IsMouseReleased()) {
    if (inputState == PLAYER_INPUT_SLASHING && slash) slash->Release(mouseWorld);
    inputState = PLAYER_INPUT_IDLE;
  }

  if (move && move->grounded && inputState != PLAYER_INPUT_SLASHING && input.IsKeyTriggered(kRightButton) &&
      !camera.cinematicActive) {
    const auto* collider = player ? player->GetComponent<ColliderComponent>() : nullptr;
    const AABB* box = collider ? collider->GetFirstAABB() : nullptr;
    // The grounded flag alone is not enough: the first box must also report contact on its bottom
    // side.
    if (!box || !(box->contactSides & SIDE_BOTTOM)) return;
    if (!slowTime) return;
    slowTime->StartFocus();
    // Read after StartFocus, which recomputes the budget when it starts the mode. On a refusal the
    // earlier budget is passed on again.
    if (slash) slash->maxFocusSlash = slowTime->focusBudget;
  }
}

void PlayerState::UpdateCursor() {
  if (!cursorObject) return;
  cursorObject->SetPosition(Vector2D(mouseWorld.x + 24.0f, mouseWorld.y - 24.0f));
  if (!cursorSprite) return;
  cursorSprite->Play("sword", false, true);
  // Until the mouse has been seen in the window the sword waits hidden,
  // rather than at the window's corner over the doors.
  if (!InputManager::Instance().MousePositionKnown()) {
    // Remembers that the sword was visible when it was hidden here, so a sword already hidden for
    // another reason is not switched on once the mouse is seen.
    if (cursorSprite->visible) cursorWaitsForMouse = true;
    cursorSprite->visible = false;
  } else if (cursorWaitsForMouse) {
    cursorWaitsForMouse = false;
    cursorSprite->visible = true;
  }
}

// -------------------------------------------------------------------- sigh

void PlayerState::StartSigh() {
  // Ends a running stroke first. Once inputState changes, Update no longer passes a mouse release
  // on, and the stroke would stay begun.
  if (inputState == PLAYER_INPUT_SLASHING && slash) {
    MapMouse();
    slash->Release(mouseWorld);
  }
  sighRequested = false;
  AnimationSpriteCom* playerSprite = AnimatedSprite(player);
  if (playerSprite) playerSprite->visible = false;
  if (auto* body = player ? player->GetComponent<PhysicsCom>() : nullptr) body->velocity = Vector2D(0.0f, 0.0f);
  inputState = PLAYER_INPUT_SIGHING;

  const bool flip = playerSprite && playerSprite->IsFlipped();
  std::weak_ptr<int> token = alive;
  const auto onEnd = [this, token] {
    if (token.expired()) return;
    EndSigh();
    ThawSighSystems();
  };
  // The sigh is drawn by a multi-frame sprite or, failing that, an animated one.
  bool waits = false;
  // The multi-frame sprite wins when both exist. If it has no "idle" animation, waits stays false
  // and the animated sprite is not tried.
  if (auto* complex = sighObject ? sighObject->GetComponent<ComplexSpriteComponent>() : nullptr) {
    complex->PlayAnimation("idle", true);
    complex->visible = true;
    complex->SetFlip(flip);
    if (ComplexAnimation* idle = complex->FindAnimation("idle")) {
      idle->onEnd = onEnd;
      waits = true;
    }
  } else if (AnimationSpriteCom* sprite = AnimatedSprite(sighObject)) {
    sprite->Play("idle", true, true);
    sprite->visible = true;
    sprite->SetFlip(flip);
    if (Animation* idle = sprite->FindAnimation("idle")) {
      idle->onEnd = onEnd;
      waits = true;
    }
  }
  if (sighObject && player) {
    const Vector2D at = player->GetPosition();
    sighObject->SetPositionX(at.x);
    sighObject->SetPositionY(at.y);
  }
  AudioManager::Instance().PlaySound("resources/audio/SLASHSIGH.wav", 0.8f);
  // Must come before the immediate onEnd below, which thaws the systems again; freezing after it
  // would leave them frozen.
  FreezeSighSystems();
  // Nothing to wait for: the sigh is over at once.
  if (!waits) onEnd();
}

void PlayerState::EndSigh() {
  inputState = PLAYER_INPUT_IDLE;
  if (AnimationSpriteCom* sprite = AnimatedSprite(player)) {
    sprite->visible = true;
    sprite->Play("idle", true, true);
  }
  if (auto* complex = sighObject ? sighObject->GetComponent<ComplexSpriteComponent>() : nullptr) {
    complex->visible = false;
  } else if (AnimationSpriteCom* sprite = AnimatedSprite(sighObject)) {
    sprite->visible = false;
  }
}

// ------------------------------------------------------------------ revive

void PlayerState::Revive() {
  if (AnimationSpriteCom* sprite = AnimatedSprite(player)) sprite->visible = false;
  inputState = PLAYER_INPUT_REVIVING;
  AnimationSpriteCom* reviveSprite = AnimatedSprite(reviveObject);
  if (reviveSprite) {
    reviveSprite->Play("revive", true, true);
    reviveSprite->visible = true;
  }
  if (reviveObject && player) {
    // Only x and y are copied, so the effect keeps its own depth.
    const Vector2D at = player->GetPosition();
    reviveObject->SetPositionX(at.x);
    reviveObject->SetPositionY(at.y);
  }
  AudioManager::Instance().PlaySound("Resources/Audio/RURERIDIAPPEAR.wav", 0.5f);
  // Without the animation no callback would come, and inputState would stay at reviving with
  // Update returning early each time.
  Animation* animation = reviveSprite ? reviveSprite->FindAnimation("revive") : nullptr;
  if (!animation) {
    EndRevive();  // nothing to wait for
    return;
  }
  std::weak_ptr<int> token = alive;
  animation->onEnd = [this, token] {
    if (!token.expired()) EndRevive();
  };
}

void PlayerState::EndRevive() {
  inputState = PLAYER_INPUT_IDLE;
  if (AnimationSpriteCom* sprite = AnimatedSprite(player)) sprite->visible = true;
  if (AnimationSpriteCom* sprite = AnimatedSprite(reviveObject)) sprite->visible = false;
}

// ---------------------------------------------------------------- walk-in

void PlayerState::StartAutoWalk() {
  // A repeated call during the walk changes nothing, so it cannot restart the animation or the
  // timer.
  if (inputState == PLAYER_INPUT_AUTO_WALKING) return;
  inputState = PLAYER_INPUT_AUTO_WALKING;
  if (AnimationSpriteCom* sprite = AnimatedSprite(player)) {
    sprite->visible = true;
    sprite->Play("walk", true, true);
  }
  if (player) {
    const BaseStatComponent* stats = player->GetComponent<BaseStatComponent>();
    // The speed is set once: Update skips move->Update in this state, so that call does not
    // overwrite it. Without stats the player walks in place at speed 0.
    if (auto* body = player->GetComponent<PhysicsCom>()) {
      body->velocity.x = stats ? static_cast<float>(stats->moveSpeed) : 0.0f;
    }
  }
  if (autoWalkTimer) autoWalkTimer->Start();
}

// Only gives input back. The velocity is left as it is, and the next Update can run the movement
// behaviour again.
void PlayerState::EndAutoWalk() { inputState = PLAYER_INPUT_IDLE; }
