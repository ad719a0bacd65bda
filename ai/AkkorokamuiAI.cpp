/*
 * Runs a boss fight as a state machine: the player's first touch starts it, and Update then moves
 * the body, the active tentacle pair and the HP bars one step at a time. Attacks come from a
 * pattern list per phase; NextAttack takes the queued entry and EnterState sets up its starting
 * pose. Tentacle assaults advance inside Update, while the orb volley and the waits between moves
 * advance through timer callbacks. Both sides meet in bossState and in the two global HP pools,
 * which are refilled at the start of a phase. An emptied tentacle pool leads to the next phase or,
 * in the last one, to volleys until the body pool is gone.
 */
#include "ai/AkkorokamuiAI.h"

#include <algorithm>

#include "ai/AkkorokamuiAimAI.h"
#include "ai/AkkorokamuiLaunchAI.h"
#include "ai/AkkorokamuiOrbAI.h"
#include "ai/TentacleAAI.h"
#include "ai/TentacleBAI.h"
#include "engine/AIManager.h"
#include "engine/AudioManager.h"
#include "engine/EventDispatcher.h"
#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/Global.h"
#include "engine/ObjectTag.h"
#include "engine/PropertyRegistration.h"
#include "engine/Random.h"
#include "engine/TimerManager.h"
#include "engine/TypedEvent.h"
#include "flow/ScoreManager.h"
#include "gameplay/BaseStatComponent.h"
#include "gameplay/GameCollisionLayer.h"
#include "physics/ColliderComponent.h"
#include "physics/PhysicsCom.h"
#include "render/AnimationSpriteCom.h"
#include "render/CameraManager.h"
#include "render/ComplexSpriteComponent.h"
#include "render/ParticleSystem.h"
#include "render/SpriteComponent.h"

namespace {
// Half the distance between the two tentacles of a pair: one stands 400 to the left of the boss,
// the other 400 to the right.
constexpr float kTentacleOffsetX = 400.0f;
constexpr float kWaveOffsetX = -65.0f;
// Rest heights of the four wave layers and their rise per update.
constexpr float kWaveRestY[4] = {150.0f, 90.0f, 225.0f, 250.0f};
// Waves move in whole steps of this size, so a layer may stop up to one step above its rest
// height: from -100 towards 150 it ends at 160.
constexpr float kWaveRise = 20.0f;
// Indices into the HUD prefab's sprite list, so the order of sprites in that prefab must match.
// The first two belong to the tentacle pool, the last two to the body pool.
constexpr int kBarFrame = 0, kTentacleBar = 1, kBodyFrame = 2, kBodyBar = 3;

// Returns null when the prefab can't be created, so callers check the result before using it.
GameObject* SpawnObject(const std::string& path) {
  GameObject* object = GameObjectFactory::Instance().CreatePrefab(path);
  if (object) object->InitializeComponents();
  return object;
}

// The red blink of a hit, without the death handling that OnHit adds.
void HitBlink(GameObject* object) {
  auto* stats = object ? object->GetComponent<BaseStatComponent>() : nullptr;
  if (!stats) return;
  stats->tintKey = 0;
  if (stats->blinkTimer) {
    stats->blinkTimer->Stop();
    stats->blinkTimer->Start();
  }
  // Toggled rather than set, so repeated hits alternate the tint; with no hitpoints left the blink
  // is forced off before the tint is applied.
  stats->blinkOn = !stats->blinkOn;
  if (stats->hitpoint <= 0) stats->blinkOn = false;
  stats->ApplyTint();
}

SpriteComponent* FirstSprite(const GameObject* object) {
  if (!object) return nullptr;
  const auto sprites = object->GetSpriteComponents();
  return sprites.empty() ? nullptr : sprites.front();
}
}  // namespace

// The focus listener's lambda captures this, so it must be removed before the object is gone.
AkkorokamuiAI::~AkkorokamuiAI() { ForgetFocusListener(); }

void AkkorokamuiAI::ForgetFocusListener() {
  // A negative id means nothing is registered, which makes repeated calls harmless. Initialize
  // relies on that to avoid stacking a second listener.
  if (focusListener < 0) return;
  EventDispatcher::Instance().RemoveListener<bool>(focusListener);
  focusListener = -1;
}

// Gives both tentacle kinds through one pointer type, so the assault code can drive either pair.
// Null for a missing tentacle or one without either component.
TentacleAAI* AkkorokamuiAI::TentacleAI(GameObject* tentacle) const {
  if (!tentacle) return nullptr;
  if (auto* a = tentacle->GetComponent<TentacleAAI>()) return a;
  return tentacle->GetComponent<TentacleBAI>();
}

// Expects the registered properties to be set already: the pool sizes are copied into the phase
// table and the start heights place the tentacles and the body.
void AkkorokamuiAI::Initialize() {
  TimerManager& timers = TimerManager::Instance();
  emergeTimer = timers.AddTimer<AkkorokamuiAI>(this, &AkkorokamuiAI::OnEmergeTimer, 1.5f, 1);
  cinematicTimer = timers.AddTimer<AkkorokamuiAI>(this, &AkkorokamuiAI::EndCinematic, 3.5f, 1);
  musicTimer = timers.AddTimer<AkkorokamuiAI>(this, &AkkorokamuiAI::StartBossMusic, 1.0f, 1);
  orbTimer1 = timers.AddTimer<AkkorokamuiAI>(this, &AkkorokamuiAI::OnOrbTimer1, 1.0f, 1);
  orbTimer2 = timers.AddTimer<AkkorokamuiAI>(this, &AkkorokamuiAI::OnOrbTimer2, 0.5f, 1);
  orbTimer3 = timers.AddTimer<AkkorokamuiAI>(this, &AkkorokamuiAI::OnOrbTimer3, 1.0f, 1);
  orbTimer4 = timers.AddTimer<AkkorokamuiAI>(this, &AkkorokamuiAI::OnOrbTimer4, 1.0f, 1);
  orbTimer5 = timers.AddTimer<AkkorokamuiAI>(this, &AkkorokamuiAI::SpawnOrbPair, 0.5f, 1);

  AIManager::Instance().Add(this);
  // This is the base component's state, which Update checks for AI_DEAD. The fight itself runs on
  // bossState.
  state = AI_IDLE;
  bodySprite = owner ? owner->GetComponent<ComplexSpriteComponent>() : nullptr;
  deathSprite = owner ? owner->GetComponent<AnimationSpriteCom>() : nullptr;

  // Entries are BossState values, since NextAttack hands them straight to EnterState.
  pattern1 = {BOSS_TENTACLE_B, BOSS_TENTACLE_B};
  pattern2 = {BOSS_TENTACLE_A, BOSS_TENTACLE_B, BOSS_TENTACLE_B, BOSS_TENTACLE_A};
  pattern3 = {BOSS_TENTACLE_A, BOSS_ORB_VOLLEY, BOSS_TENTACLE_B, BOSS_ORB_VOLLEY};
  currentPattern = &pattern1;
  patternIndex = 0;
  currentAttack = nextAttack = BOSS_TENTACLE_B;
  messageHandlers[MESSAGE_COLLISION] = [this](GameObject* other) { OnCollide(other); };

  const Vector2D at = owner ? owner->GetPosition() : Vector2D();
  // Ties each tentacle member to its prefab and side, so one loop can create and place the four of
  // them.
  struct Made {
    GameObject** slot;
    const char* path;
    bool left;
  };
  const Made made[] = {{&tentacleA1, "prefab/tentacle_a.json", true},
                       {&tentacleA2, "prefab/tentacle_a.json", false},
                       {&tentacleB1, "prefab/tentacle_b.json", true},
                       {&tentacleB2, "prefab/tentacle_b.json", false}};
  for (const Made& m : made) {
    GameObject* tentacle = SpawnObject(m.path);
    *m.slot = tentacle;
    if (!tentacle) continue;
    tentacle->SetPosition(Vector2D(at.x + (m.left ? -kTentacleOffsetX : kTentacleOffsetX),
                                   at.y + static_cast<float>(tentacleStartY)));
    TentacleAAI* ai = TentacleAI(tentacle);
    if (!ai) continue;
    ai->isLeft = m.left;
    ai->ResetIdle();
    if (tentacle->GetComponent<TentacleAAI>()) ai->homeX = static_cast<int>(tentacle->GetPosition().x);
  }

  const char* wavePaths[4] = {"prefab/sea_waves_a.json", "prefab/sea_waves_b.json", "prefab/sea_waves_c.json",
                              "prefab/sea_waves_d.json"};
  // Starting heights below the rest heights; the layers stay hidden until the fight starts and
  // then rise in RaiseSeaWaves.
  const float waveY[4] = {-100.0f, -180.0f, -100.0f, -100.0f};
  for (int i = 0; i < 4; ++i) {
    waves[i] = SpawnObject(wavePaths[i]);
    if (waves[i]) waves[i]->SetPosition(Vector2D(at.x + kWaveOffsetX, waveY[i]));
    waveSprites[i] = FirstSprite(waves[i]);
    if (waveSprites[i]) waveSprites[i]->visible = false;
  }

  waterEffect = SpawnObject("prefab/water_ps.json");
  hud = SpawnObject("prefab/hud_boss.json");
  if (hud) {
    for (SpriteComponent* sprite : hud->GetSpriteComponents()) sprite->visible = false;
  }
  // Element 0 of the matrix holds the bar's width and element 3 its x position. Both are saved at
  // full size because UpdateBar overwrites them and needs the originals for each new fill.
  if (SpriteComponent* bar = HudSprite(kTentacleBar)) {
    tentacleBarWidth = static_cast<int>(bar->modelView.m[0]);
    tentacleBarX = static_cast<int>(bar->modelView.m[3]);
  }
  if (SpriteComponent* bar = HudSprite(kBodyBar)) {
    bodyBarWidth = static_cast<int>(bar->modelView.m[0]);
    bodyBarX = static_cast<int>(bar->modelView.m[3]);
  }

  phase = 0;
  // Phases count from 1. The first two have no body pool, so the body's size and bar matter only
  // in the third.
  phases[1] = BossPhase{tentacleHP1, 0, pattern1};
  phases[2] = BossPhase{tentacleHP2, 0, pattern2};
  phases[3] = BossPhase{tentacleHP3, mainBodyHP, pattern3};
  // Moves phase from 0 to 1, queues the first attack and marks the pools for refilling. Nothing
  // moves yet, because Update returns early until the player's touch sets started.
  EnterState(BOSS_NEXT_PHASE);

  SetY(static_cast<float>(farTransitStartY));
  if (waterEffect && owner) waterEffect->SetPosition(owner->GetPosition());
  PlayBody("hide");

  // The pools are globals and can hold values from before this object; the refill counts up from
  // whatever is in them.
  Global::bossTentacleHP = 0;
  Global::bossMainBodyHP = 0;
  orbRewardCount = 0;
  if (deathSprite) deathSprite->visible = false;

  ForgetFocusListener();
  focusListener = EventDispatcher::Instance().AddListener<bool>([this](const bool& on) { OnFocusMode(on); },
                                                                 TypedEvent::FocusMode);
  cinematicPause = false;
}

SpriteComponent* AkkorokamuiAI::HudSprite(int index) const {
  if (!hud) return nullptr;
  const auto sprites = hud->GetSpriteComponents();
  // An index past the end gives null, so a HUD with fewer sprites simply lacks that bar.
  return index < static_cast<int>(sprites.size()) ? sprites[static_cast<size_t>(index)] : nullptr;
}

void AkkorokamuiAI::SetY(float y) {
  if (owner) owner->SetPositionY(y);
}

// Cuts the fraction off, so the body's movement is computed from whole units. Without an owner the
// height counts as 0.
int AkkorokamuiAI::OwnerY() const { return owner ? static_cast<int>(owner->GetPosition().y) : 0; }

void AkkorokamuiAI::PlayBody(const char* animation) {
  if (bodySprite) bodySprite->PlayAnimation(animation, false);
}

void AkkorokamuiAI::OnCollide(GameObject* other) {
  // The started flag lets the first touch through and ignores later ones, which would otherwise
  // restart the cinematic and skip ahead in the attack pattern.
  if (!other || other->tag != ObjectTag::Player || started) return;
  CameraManager::Instance().StartAmbush(false);
  StartCinematic();
  started = true;
  // Enters the first assault right away, but its tentacles hold still until EndCinematic clears
  // cinematicPause.
  NextAttack();
  for (SpriteComponent* sprite : waveSprites)
    if (sprite) sprite->visible = true;
  CenterSeaOnCamera();
  if (waterEffect) {
    for (ParticleSystem* system : waterEffect->GetParticleSystems()) system->Play();
  }
  AudioManager& audio = AudioManager::Instance();
  audio.musicState = 2;
  audio.fadeTime = 0.0f;
  if (musicTimer) musicTimer->Start();
}

void AkkorokamuiAI::StartBossMusic() {
  AudioManager& audio = AudioManager::Instance();
  // Fade-in from silence, the music group unpaused.
  audio.FadeInMusic();
  audio.PlayAmbience("Resources/Audio/OCEANWAVES.wav", 0.6f);
  audio.PlayMusic("Resources/Audio/DemonFromTheDepths.ogg", 0.4f);
}

// Sets two separate holds. cinematicPause stops the boss's moves and ends with the timer started
// here; cinematicActive belongs to the camera and is not cleared by EndCinematic, yet RefillPools
// waits for it as well.
void AkkorokamuiAI::StartCinematic() {
  CameraManager& camera = CameraManager::Instance();
  camera.letterboxState = 1;
  camera.cinematicActive = true;
  cinematicPause = true;
  if (cinematicTimer) cinematicTimer->Start();
}

void AkkorokamuiAI::EndCinematic() {
  cinematicPause = false;
  CameraManager::Instance().Shake(4.0f, 10.0f);
}

// Changes x alone, so the heights reached by the rising waves are kept.
void AkkorokamuiAI::CenterSeaOnCamera() {
  const float x = CameraManager::Instance().CameraX();
  for (GameObject* wave : waves)
    if (wave) wave->SetPositionX(x);
  if (waterEffect) waterEffect->SetPositionX(x);
}

void AkkorokamuiAI::OnFocusMode(bool on) {
  // These timers drive the emerge wait and the volley outside Update, so halting Update would not
  // hold them. The cinematic and music timers are left running.
  for (Timer<AkkorokamuiAI>* timer : {emergeTimer, orbTimer1, orbTimer2, orbTimer3, orbTimer4, orbTimer5}) {
    if (!timer) continue;
    if (on) {
      timer->Pause();
    } else {
      timer->Resume();
    }
  }
}

void AkkorokamuiAI::Update(float) {
  if (owner) {
    // Done before the early return below, so the physics body follows the slowdown flag even
    // before the fight or after death.
    if (auto* body = owner->GetComponent<PhysicsCom>()) body->enabled = !Global::slowDownTime;
  }
  if (Global::slowDownTime || state == AI_DEAD || !started) return;
  // Comes before the pause check so that the sea rises during the cinematic.
  RaiseSeaWaves();
  if (cinematicPause) return;

  // The volley, the emerge wait and the phase change have no case here: timers or the refill move
  // them on.
  switch (bossState) {
    case BOSS_NEAR_RISE:
    case BOSS_NEAR_SINK:
    case BOSS_FAR_RISE:
    case BOSS_FAR_SINK: StepTransits(); break;
    case BOSS_TENTACLE_A: UpdateTentacleAssaultA(); break;
    case BOSS_TENTACLE_B: UpdateTentacleAssaultB(); break;
    case BOSS_DYING: {
      // StartDeath can strike while either pair is up, so both sink together with the body.
      FlinchSinkA();
      FlinchSinkB();
      const int y = static_cast<int>(static_cast<float>(OwnerY()) - static_cast<float>(transitSpeed));
      // The limit lies below the far track only for a negative start height: with -200 the body
      // sinks until it would reach -1000.
      if (y <= 5 * farTransitStartY) {
        // The level-complete handler pauses the AI; without one the boss
        // would count its kill again every update.
        if (!levelEnded) {
          levelEnded = true;
          ScoreManager& score = ScoreManager::Instance();
          ++score.kills;
          if (score.levelComplete) score.levelComplete("");
        }
      } else {
        SetY(static_cast<float>(y));
      }
      break;
    }
    default: break;
  }

  // Refilling first lets the bars below show this update's values.
  if (refilling) RefillPools();
  const auto it = phases.find(phase);
  if (it == phases.end()) return;
  UpdateBar(Global::bossTentacleHP, it->second.tentacleHP, kTentacleBar, tentacleBarWidth, tentacleBarX);
  if (phase < 3) return;
  // The body pool is 0 until its first refill is finished, so an empty pool counts as a kill only
  // once bodyVulnerable is set. StartDeath clears the flag, which keeps this from firing again.
  if (Global::bossMainBodyHP <= 0 && bodyVulnerable) StartDeath();
  UpdateBar(Global::bossMainBodyHP, it->second.mainBodyHP, kBodyBar, bodyBarWidth, bodyBarX);
}

void AkkorokamuiAI::RaiseSeaWaves() {
  for (int i = 0; i < 4; ++i) {
    if (!waves[i]) continue;
    const Vector2D at = waves[i]->GetPosition();
    if (at.y < kWaveRestY[i]) waves[i]->SetPositionY(at.y + kWaveRise);
  }
}

void AkkorokamuiAI::UpdateBar(int pool, int full, int sprite, int width, int x) {
  SpriteComponent* bar = HudSprite(sprite);
  if (!bar) return;
  // A phase without a pool shows an empty bar rather than dividing by zero;
  // a pool driven below 0 (or above its size) keeps the fill in its frame.
  const float r = full > 0 ? std::clamp(static_cast<float>(pool) / static_cast<float>(full), 0.0f, 1.0f) : 0.0f;
  // Scaling happens around the bar's centre, so the centre is shifted left by half of the lost
  // width to hold the left edge still. With width 200, x 50 and a quarter left, the width becomes
  // 50 and x becomes -25; the left edge stays at -50.
  bar->modelView.m[0] = r * static_cast<float>(width);
  bar->modelView.m[3] = static_cast<float>(x) - (1.0f - r) * 0.5f * static_cast<float>(width);
}

// Moves the body one step along its track. A step that would reach or pass the end is replaced by
// the exact end height: at 90 with speed 30 and an end of 100, the body lands on 100, not 120.
void AkkorokamuiAI::StepTransits() {
  const float speed = static_cast<float>(transitSpeed);
  const float y = static_cast<float>(OwnerY());
  switch (bossState) {
    case BOSS_NEAR_RISE: {
      const int next = static_cast<int>(y + speed);
      if (next < nearTransitEndY) {
        SetY(static_cast<float>(next));
        return;
      }
      // With full pools the body waits at the top for the emerge timer. During the refill of phase
      // 3 it stays in this state instead, and RefillPools starts that timer once the body pool is
      // full.
      if (!refilling) {
        bossState = BOSS_WAIT_EMERGE;
        if (emergeTimer) emergeTimer->Start();
        SetY(static_cast<float>(nearTransitEndY));
        return;
      }
      CameraManager& camera = CameraManager::Instance();
      if (!camera.cinematicActive) return;  // waits below the top for the letterbox
      camera.letterboxState = 2;
      ShowHPBars(true);
      SetY(static_cast<float>(nearTransitEndY));
      return;
    }
    case BOSS_NEAR_SINK: {
      const int next = static_cast<int>(y - speed);
      if (next > nearTransitStartY) {
        SetY(static_cast<float>(next));
        return;
      }
      SetY(static_cast<float>(nearTransitStartY));
      // At the bottom the body switches tracks: it leaves the near one and starts up the far one
      // with the matching animation.
      bossState = BOSS_FAR_RISE;
      PlayBody("submerge");
      SetY(static_cast<float>(farTransitStartY));
      return;
    }
    case BOSS_FAR_RISE: {
      const int next = static_cast<int>(y + speed);
      if (next < farTransitEndY) {
        SetY(static_cast<float>(next));
        return;
      }
      SetY(static_cast<float>(farTransitEndY));
      // A tentacle pool of 0 leaves nothing for an assault to use, so the body goes back down and
      // returns on the near track, where OnEmergeTimer picks a volley.
      if (Global::bossTentacleHP != 0) {
        NextAttack();
      } else {
        bossState = BOSS_FAR_SINK;
        PlayBody("submerge");
        SetY(static_cast<float>(farTransitEndY));
      }
      return;
    }
    case BOSS_FAR_SINK: {
      const int next = static_cast<int>(y - speed);
      if (next > farTransitStartY) {
        SetY(static_cast<float>(next));
        return;
      }
      SetY(static_cast<float>(farTransitStartY));
      EnterState(BOSS_NEAR_RISE);
      return;
    }
    default: return;
  }
}

void AkkorokamuiAI::EnterState(int s) {
  // Set before the switch because the steps started there read it: OrbStep, for one, does nothing
  // while the boss is dying.
  bossState = s;
  switch (s) {
    case BOSS_NEAR_RISE:
      PlayBody("emerge");
      SetY(static_cast<float>(nearTransitStartY));
      AudioManager::Instance().PlaySound("Resources/Audio/AKKOROGROWL.wav", 0.8f);
      break;
    case BOSS_NEAR_SINK:
      PlayBody("emerge");
      SetY(static_cast<float>(nearTransitEndY));
      break;
    case BOSS_FAR_RISE:
      PlayBody("submerge");
      SetY(static_cast<float>(farTransitStartY));
      break;
    case BOSS_FAR_SINK:
      PlayBody("submerge");
      SetY(static_cast<float>(farTransitEndY));
      break;
    case BOSS_TENTACLE_A: SetTentacleAStep(0); break;
    case BOSS_TENTACLE_B: SetTentacleBStep(0); break;
    case BOSS_ORB_VOLLEY:
      // A finished volley leaves orbIndex at -1, so both counters must start over here.
      orbPass = 0;
      orbIndex = 0;
      OrbStep(0);
      break;
    case BOSS_WAIT_EMERGE:
      if (emergeTimer) emergeTimer->Start();
      break;
    case BOSS_NEXT_PHASE:
      NextPhase();
      refilling = true;
      break;
    case BOSS_DYING: StartDeath(); break;
    default: break;
  }
}

// Starts the queued attack and queues the one after it, wrapping at the end of the pattern. In
// pattern2 the first call starts A and queues the first B; the fourth starts the last A and queues
// entry 0 again. The index also advances when OnEmergeTimer has replaced the queued attack.
void AkkorokamuiAI::NextAttack() {
  if (!currentPattern || currentPattern->empty()) return;
  currentAttack = nextAttack;
  ++patternIndex;
  if (patternIndex >= static_cast<int>(currentPattern->size())) patternIndex = 0;
  tentacleStrikeCount = 0;
  nextAttack = (*currentPattern)[static_cast<size_t>(patternIndex)];
  EnterState(currentAttack);
}

void AkkorokamuiAI::NextPhase() {
  if (phase >= 3) return;
  CenterSeaOnCamera();
  // Phase 1 gets its cinematic from the player's touch in OnCollide; later phases start their own.
  if (phase > 0) StartCinematic();
  ++phase;
  switch (phase) {
    case 1: currentPattern = &pattern1; break;
    case 2: currentPattern = &pattern2; break;
    default: currentPattern = &pattern3; break;
  }
  patternIndex = 0;
  nextAttack = currentPattern->front();
  // Called after the phase has advanced, so entering phase 3 hides the body bar too. The bars
  // return when the rising pair or body reaches its top.
  ShowHPBars(false);
}

void AkkorokamuiAI::ShowHPBars(bool visible) {
  for (int i : {kBarFrame, kTentacleBar}) {
    if (SpriteComponent* sprite = HudSprite(i)) sprite->visible = visible;
  }
  if (phase < 3) return;
  for (int i : {kBodyFrame, kBodyBar}) {
    if (SpriteComponent* sprite = HudSprite(i)) sprite->visible = visible;
  }
}

// Adds one point per update once the letterbox is out of the way. The value before the increment
// is compared, so refilling ends one update after the pool is full: with a size of 3 the fourth
// pass sees 3, goes to 4 and is cut back to 3.
void AkkorokamuiAI::RefillPools() {
  const CameraManager& camera = CameraManager::Instance();
  if (camera.cinematicActive || camera.letterboxState == 1) return;
  const auto it = phases.find(phase);
  if (it == phases.end()) return;
  const BossPhase& current = it->second;
  const int before = Global::bossTentacleHP++;
  if (before == current.tentacleHP && phase < 3) refilling = false;
  Global::bossTentacleHP = std::min(Global::bossTentacleHP, current.tentacleHP);
  if (phase < 3) return;
  // In phase 3 the body pool alone decides when refilling ends, so the tentacle pool gets
  // completely full only if it is no larger than the body pool.
  const int bodyBefore = Global::bossMainBodyHP++;
  Global::bossMainBodyHP = std::min(Global::bossMainBodyHP, current.mainBodyHP);
  if (bodyBefore == current.mainBodyHP) {
    bodyVulnerable = true;
    refilling = false;
    bossState = BOSS_WAIT_EMERGE;
    if (emergeTimer) emergeTimer->Start();
  }
}

void AkkorokamuiAI::OnEmergeTimer() {
  // Overrides the pattern when the tentacle pool is 0, which makes volleys repeat for the rest of
  // the fight.
  if (Global::bossTentacleHP == 0) nextAttack = BOSS_ORB_VOLLEY;
  if (nextAttack == BOSS_ORB_VOLLEY) {
    NextAttack();
    return;
  }
  // A queued tentacle attack is not started here. The body first sinks, changes to the far track
  // and rises there, and then StepTransits calls NextAttack.
  bossState = BOSS_NEAR_SINK;
  PlayBody("emerge");
  SetY(static_cast<float>(nearTransitEndY));
}

void AkkorokamuiAI::StartDeath() {
  // Must come first: it silences the flinch sound in the two step calls below and makes pending
  // orb timers end the volley without spawning more.
  bossState = BOSS_DYING;
  Global::bossTentacleHP = 0;
  SetTentacleAStep(5);
  SetTentacleBStep(5);
  // If this timer fired later, OnEmergeTimer would replace BOSS_DYING with another move and the
  // death would never finish.
  if (emergeTimer) emergeTimer->Stop();
  bodyVulnerable = false;
  if (bodySprite) bodySprite->visible = false;
  if (deathSprite) {
    deathSprite->visible = true;
    deathSprite->Play("shudder", false, true);
  }
  AudioManager::Instance().PlaySound("Resources/Audio/AKKORODEATH.wav", 0.8f);
}

// ---- tentacle assaults ----

void AkkorokamuiAI::SetPairY(GameObject* first, GameObject* second, int y) {
  for (GameObject* tentacle : {first, second})
    if (tentacle) tentacle->SetPositionY(static_cast<float>(y));
}

void AkkorokamuiAI::SetTentacleAStep(int n) { SetTentacleStep(true, n); }
void AkkorokamuiAI::SetTentacleBStep(int n) { SetTentacleStep(false, n); }
void AkkorokamuiAI::UpdateTentacleAssaultA() { UpdateAssault(true); }
void AkkorokamuiAI::UpdateTentacleAssaultB() { UpdateAssault(false); }
void AkkorokamuiAI::FlinchSinkA() { FlinchSink(true); }
void AkkorokamuiAI::FlinchSinkB() { FlinchSink(false); }
void AkkorokamuiAI::ChooseTentacleAStrike() { ChooseStrike(true); }
void AkkorokamuiAI::ChooseTentacleBStrike() { ChooseStrike(false); }

void AkkorokamuiAI::SetTentacleStep(bool kindA, int n) {
  // Steps: 0 rise, 1 retreat, 2 and 3 strike with the first or second tentacle, 4 idle and open to
  // hits, 5 flinch and sink. Both pairs share this one field, which works because bossState lets
  // one pair run at a time outside the death.
  tentacleStep = n;
  TentacleAAI* first = TentacleAI(kindA ? tentacleA1 : tentacleB1);
  TentacleAAI* second = TentacleAI(kindA ? tentacleA2 : tentacleB2);
  auto idle = [](TentacleAAI* t, const char* animation) {
    if (t) t->PlayIdle(animation);
  };
  switch (n) {
    case 0:
      for (TentacleAAI* t : {first, second}) {
        if (!t) continue;
        t->ResetIdle();
        t->PlayIdle("idleloop");
      }
      break;
    case 1:
      idle(first, "idleloop");
      idle(second, "idleloop");
      break;
    case 2:
      if (first) first->StartAttack();
      idle(second, "idleloop");
      break;
    case 3:
      idle(first, "idleloop");
      if (second) second->StartAttack();
      break;
    case 4:
      idle(first, "idling");
      idle(second, "idling");
      break;
    case 5:
      idle(first, "idleloop");
      idle(second, "idleloop");
      CameraManager::Instance().Shake(4.0f, 10.0f);
      if (bossState != BOSS_DYING) AudioManager::Instance().PlaySound("Resources/Audio/AKKOROFLINCH.wav", 0.8f);
      break;
    default: break;
  }
}

void AkkorokamuiAI::UpdateAssault(bool kindA) {
  GameObject* firstObject = kindA ? tentacleA1 : tentacleB1;
  GameObject* secondObject = kindA ? tentacleA2 : tentacleB2;
  TentacleAAI* first = TentacleAI(firstObject);
  TentacleAAI* second = TentacleAI(secondObject);
  // The pair's height is read from the first tentacle and applied to both. If either tentacle or
  // its AI is absent, the assault does not advance.
  if (!firstObject || !first || !second) return;

  // The refill check matters at the start of a phase, when the pool still stands at 0 and would
  // send the rising pair straight into a flinch.
  if (Global::bossTentacleHP <= 0 && tentacleStep != 5 && !refilling) SetTentacleStep(kindA, 5);
  const float y = firstObject->GetPosition().y;

  switch (tentacleStep) {
    case 0: {
      // The pair rises more slowly while the pools refill: a speed of 20 gives 8 per update for A
      // and 6 for B. The result is cut to a whole number, so a scaled step under 1 makes no
      // progress at heights of 0 or more.
      const float factor = refilling ? (kindA ? 0.4f : 0.3f) : 1.0f;
      const int next = static_cast<int>(y + static_cast<float>(tentacleSpeed) * factor);
      if (next < tentacleEndY) {
        SetPairY(firstObject, secondObject, next);
        return;
      }
      CameraManager& camera = CameraManager::Instance();
      // The A pair waits at the top for the letterbox, the B pair below it.
      if (kindA) SetPairY(firstObject, secondObject, tentacleEndY);
      if (refilling) {
        // The bars hidden by NextPhase come back only after the letterbox state has returned to 0;
        // until then the pair stays in this step.
        if (camera.letterboxState != 0) return;
        camera.letterboxState = 2;
        ShowHPBars(true);
      }
      if (!kindA) SetPairY(firstObject, secondObject, tentacleEndY);
      SetTentacleStep(kindA, 4);
      return;
    }
    case 1: {
      const int next = static_cast<int>(y - static_cast<float>(tentacleSpeed));
      if (next > tentacleStartY) {
        SetPairY(firstObject, secondObject, next);
        return;
      }
      SetPairY(firstObject, secondObject, tentacleStartY);
      // Has to precede NextAttack, which sets step 0 for the next rise; the other way round, that
      // rise would be replaced by the idle step while the pair is still down.
      SetTentacleStep(kindA, 4);
      DropRewardOrbs();
      if (phase < 3) {
        NextAttack();
      } else {
        bossState = BOSS_FAR_SINK;
        PlayBody("submerge");
        SetY(static_cast<float>(farTransitEndY));
      }
      return;
    }
    case 2:
    case 3: {
      TentacleAAI* striker = tentacleStep == 2 ? first : second;
      if (kindA) striker->MovePierce();
      // Strikes follow one another directly, without a return to step 4, so the idle step happens
      // once per assault.
      if (striker->backInIdleLoop) ChooseStrike(kindA);
      return;
    }
    case 4: {
      const int h1 = first->hitCount;
      const int h2 = second->hitCount;
      // Damage counts only when both tentacles were hit since the last update of this step, and
      // the smaller count is taken: 2 and 1 cost the pool 1 point. Hits on a single tentacle just
      // give a spark.
      if (h1 > 0 && h2 > 0) {
        const int d = std::min(h1, h2);
        Global::bossTentacleHP -= d;
        orbRewardCount += d;
        for (GameObject* tentacle : {firstObject, secondObject}) {
          HitBlink(tentacle);
        }
        TentacleSlash(first);
        TentacleSlash(second);
        AudioManager::Instance().PlaySound("Resources/Audio/SLASH_0" + std::to_string(GameRand() % 3 + 1) + ".wav",
                                           0.3f);
      } else {
        if (h1 > 0) TentacleSpark(first);
        if (h2 > 0) TentacleSpark(second);
      }
      // Zeroed on each pass, so a hit on one tentacle can't be saved up and paired with a later
      // hit on the other.
      first->hitCount = 0;
      second->hitCount = 0;
      if (first->idleDone) ChooseStrike(kindA);
      return;
    }
    case 5: FlinchSink(kindA); return;
    default: return;
  }
}

void AkkorokamuiAI::ChooseStrike(bool kindA) {
  const int old = tentacleStrikeCount++;
  // The old count runs 0, 1, 2: the first two calls pick a strike and the third sends the pair
  // down, giving two strikes per assault. Each pick is random, so the same tentacle may strike
  // twice.
  if (old == 2) {
    tentacleStrikeCount = 0;
    SetTentacleStep(kindA, 1);
    return;
  }
  SetTentacleStep(kindA, (GameRand() % 2 == 1) ? 2 : 3);
}

void AkkorokamuiAI::FlinchSink(bool kindA) {
  GameObject* firstObject = kindA ? tentacleA1 : tentacleB1;
  GameObject* secondObject = kindA ? tentacleA2 : tentacleB2;
  if (!firstObject) return;
  // Sinks at a fifth of the normal speed. The division is on integers, so a speed of 20 gives 4,
  // while one below 5 gives 0 and the pair would stay up.
  const int next = static_cast<int>(firstObject->GetPosition().y - static_cast<float>(tentacleSpeed / 5));
  if (next > tentacleStartY) {
    SetPairY(firstObject, secondObject, next);
    return;
  }
  SetPairY(firstObject, secondObject, tentacleStartY);
  SetTentacleStep(kindA, 4);
  // In the death the pair only sinks; Update keeps calling this, and no new attack may start.
  if (bossState == BOSS_DYING) return;
  // Without a vulnerable body the emptied pool ends the phase. The phase number has already
  // advanced below: after phase 1 the next assault starts at once, after phase 2 the body rises on
  // the near track for the last phase.
  if (!bodyVulnerable) {
    bossState = BOSS_NEXT_PHASE;
    NextPhase();
    refilling = true;
  }
  if (phase < 3) {
    NextAttack();
    return;
  }
  if (bodyVulnerable) {
    bossState = BOSS_FAR_SINK;
    PlayBody("submerge");
    SetY(static_cast<float>(farTransitEndY));
  } else {
    EnterState(BOSS_NEAR_RISE);
  }
  // Reached only in phase 3, where the body itself becomes a target and its collider needs the
  // slash layer.
  if (bodySprite && bodySprite->collider) bodySprite->collider->SetCollideWith(
        {GameCollisionLayer::Player, GameCollisionLayer::Enemy, GameCollisionLayer::Slash});
}

void AkkorokamuiAI::DropRewardOrbs() {
  auto drop = [](GameObject* at) {
    GameObject* orb = GameObjectFactory::Instance().CreatePrefab("prefab/soul_orb.json");
    if (!orb) return;
    orb->InitializeComponents();
    orb->SetPosition(Vector2D(at ? at->GetPosition().x : 0.0f, 300.0f));
    if (auto* body = orb->GetComponent<PhysicsCom>()) body->velocity = Vector2D(0.0f, 200.0f);
  };
  // The points come from paired hits: 5 or 6 drop one orb, 7 or more drop two. The count is
  // cleared on a retreat but not on a flinch, so points from a flinched assault carry over to the
  // next retreat.
  if (orbRewardCount >= 5) drop(tentacleA1);
  if (orbRewardCount >= 7) drop(tentacleA2);
  orbRewardCount = 0;
}

void AkkorokamuiAI::TentacleSpark(TentacleAAI* tentacle) {
  if (tentacle && tentacle->blockEffectSprite) tentacle->blockEffectSprite->Play("spark", true, true);
}

void AkkorokamuiAI::TentacleSlash(TentacleAAI* tentacle) {
  if (!tentacle || !tentacle->slashEffectSprite) return;
  tentacle->slashEffectSprite->Play("slash", true, true);
  tentacle->slashEffectSprite->SetFlip(GameRand() % 2 == 0);
}

// ---- orb volley ----

void AkkorokamuiAI::Spawn(const char* path, float x, float y, int key, bool orb) {
  GameObject* object = GameObjectFactory::Instance().CreatePrefab(path);
  if (!object) return;
  object->InitializeComponents();
  object->SetPosition(Vector2D(x, y));
  // The same key goes to a different field depending on the prefab: the pass number for orbs and
  // aims, the side for launches.
  if (orb) {
    if (auto* ai = object->GetComponent<AkkorokamuiOrbAI>()) ai->key = key;
  } else if (auto* aim = object->GetComponent<AkkorokamuiAimAI>()) {
    aim->key = key;
  } else if (auto* launch = object->GetComponent<AkkorokamuiLaunchAI>()) {
    launch->side = key;
  }
}

void AkkorokamuiAI::SpawnLaunches() {
  const float bx = owner ? owner->GetPosition().x : 0.0f;
  const float y = static_cast<float>(nearTransitEndY) + 200.0f;
  Spawn("prefab/akkorokamui_launch.json", bx - 100.0f, y, 0, false);
  Spawn("prefab/akkorokamui_launch.json", bx + 100.0f, y, 1, false);
  AudioManager::Instance().PlaySound("Resources/Audio/ORBWHOOSH.wav", 0.6f);
}

// One link of the volley's chain: each step spawns its objects and starts the timer that calls the
// next. Steps 0 to 2 run twice, once per pass, then step 3 leads into step 4, which alternates
// with SpawnOrbPair.
void AkkorokamuiAI::OrbStep(int n) {
  // Starting no further timer is what ends the chain when the boss dies mid-volley.
  if (bossState == BOSS_DYING) return;
  const float bx = owner ? owner->GetPosition().x : 0.0f;
  // The second pass moves the four columns right by 192, so relative to the boss they go from
  // -512, -256, 0, 256 to -320, -64, 192, 448.
  const float shift = bx + 192.0f * static_cast<float>(orbPass);
  const float ks[4] = {-512.0f, -256.0f, 0.0f, 256.0f};
  switch (n) {
    case 0:
      SpawnLaunches();
      if (orbTimer1) orbTimer1->Start();
      break;
    case 1:
      for (float k : ks) Spawn("prefab/akkorokamui_aim.json", shift + k, 150.0f, orbPass, false);
      if (orbTimer2) orbTimer2->Start();
      break;
    case 2:
      // Same columns as the aims of step 1, so each orb appears at the x its aim showed; orbPass
      // must not change between the two steps.
      for (float k : ks) Spawn("prefab/akkorokamui_orb.json", shift + k, 700.0f, orbPass, true);
      if (orbTimer3) orbTimer3->Start();
      break;
    case 3:
      SpawnLaunches();
      if (orbTimer4) orbTimer4->Start();
      break;
    case 4: {
      // Index 0 to 3 gives 64, 192, 320 and 448 on both sides of the boss. SpawnOrbPair repeats
      // this formula, and the two must agree for orbs to match their aims.
      const float out = 64.0f + 128.0f * static_cast<float>(orbIndex);
      Spawn("prefab/akkorokamui_aim.json", bx + out, 150.0f, orbPass, false);
      Spawn("prefab/akkorokamui_aim.json", bx - out, 150.0f, orbPass, false);
      if (orbTimer5) orbTimer5->Start();
      break;
    }
    default: break;
  }
}

void AkkorokamuiAI::OnOrbTimer1() { OrbStep(1); }
void AkkorokamuiAI::OnOrbTimer2() { OrbStep(2); }
void AkkorokamuiAI::OnOrbTimer4() { OrbStep(4); }

void AkkorokamuiAI::OnOrbTimer3() {
  // The first time round, the three steps are repeated with shifted columns; the second time, the
  // pass is reset and the paired part begins.
  if (orbPass == 0) {
    orbPass = 1;
    OrbStep(0);
  } else {
    orbPass = 0;
    OrbStep(3);
  }
}

// Spawns the two orbs for the aims just shown, then either asks for the next aims or ends the
// volley. Pass 0 works outward from index 0 to 3, pass 1 back inward to 0, making eight pairs.
void AkkorokamuiAI::SpawnOrbPair() {
  if (bossState == BOSS_DYING) return;
  const float bx = owner ? owner->GetPosition().x : 0.0f;
  const auto pair = [&](int key) {
    const float out = 64.0f + 128.0f * static_cast<float>(orbIndex);
    Spawn("prefab/akkorokamui_orb.json", bx + out, 700.0f, key, true);
    Spawn("prefab/akkorokamui_orb.json", bx - out, 700.0f, key, true);
  };
  if (orbPass == 0) {
    if (orbIndex >= 4) return;
    pair(orbPass);
    ++orbIndex;
    // Turning back starts at index 3 again, so the outermost pair at 448 comes twice in a row.
    if (orbIndex == 4) {
      orbPass = 1;
      orbIndex = 3;
    }
    OrbStep(4);
    return;
  }
  if (orbIndex < 0) return;
  pair(1);
  --orbIndex;
  if (orbIndex >= 0) {
    OrbStep(4);
    return;
  }
  orbPass = 0;
  // With tentacle HP left the body sinks towards the next assault. At 0 it stays up, and the
  // emerge timer brings another volley.
  if (Global::bossTentacleHP != 0) {
    bossState = BOSS_NEAR_SINK;
    PlayBody("emerge");
    SetY(static_cast<float>(nearTransitEndY));
  } else {
    bossState = BOSS_WAIT_EMERGE;
    if (emergeTimer) emergeTimer->Start();
  }
}

// Makes the tuning values settable by name. The return value carries no meaning; it lets the call
// serve as an initializer.
int RegisterAkkorokamuiAIProperties() {
  RegisterFieldProperty("AkkorokamuiAI", "NearTransitStartY", &AkkorokamuiAI::nearTransitStartY);
  RegisterFieldProperty("AkkorokamuiAI", "NearTransitEndY", &AkkorokamuiAI::nearTransitEndY);
  RegisterFieldProperty("AkkorokamuiAI", "FarTransitStartY", &AkkorokamuiAI::farTransitStartY);
  RegisterFieldProperty("AkkorokamuiAI", "FarTransitEndY", &AkkorokamuiAI::farTransitEndY);
  RegisterFieldProperty("AkkorokamuiAI", "TransitSpeed", &AkkorokamuiAI::transitSpeed);
  RegisterFieldProperty("AkkorokamuiAI", "TentacleStartY", &AkkorokamuiAI::tentacleStartY);
  RegisterFieldProperty("AkkorokamuiAI", "TentacleEndY", &AkkorokamuiAI::tentacleEndY);
  RegisterFieldProperty("AkkorokamuiAI", "TentacleSpeed", &AkkorokamuiAI::tentacleSpeed);
  RegisterFieldProperty("AkkorokamuiAI", "TentacleHP1", &AkkorokamuiAI::tentacleHP1);
  RegisterFieldProperty("AkkorokamuiAI", "TentacleHP2", &AkkorokamuiAI::tentacleHP2);
  RegisterFieldProperty("AkkorokamuiAI", "TentacleHP3", &AkkorokamuiAI::tentacleHP3);
  RegisterFieldProperty("AkkorokamuiAI", "MainBodyHP", &AkkorokamuiAI::mainBodyHP);
  return 0;
}

namespace {
// Initializing this constant runs the registration during static initialization, with no explicit
// call needed.
const int registered = RegisterAkkorokamuiAIProperties();
}
