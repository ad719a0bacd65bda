/*
 * Slides the doors between scenes and runs the score board after a level, as a state machine on
 * `step` that is fed the frame time. Init finds the cover pictures and makes the labels and text
 * lines, CreateDoors adds the doors, and then Update or one of the transition methods moves things
 * on; Reset forgets all of it for the next scene. A won level passes through closing doors, board
 * in, count-up, board out and opening doors. doorPhase and doorTicks time the closing, stepTime
 * the board. The text lines are owned here, while the game objects are only pointed to.
 */
#include "flow/ScoreManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/AIManager.h"
#include "engine/AudioManager.h"
#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/Global.h"
#include "engine/InputManager.h"
#include "engine/Logger.h"
#include "engine/ScreenLayout.h"
#include "engine/TimerManager.h"
#include "physics/PhysicsManager.h"
#include "render/AnimationSpriteCom.h"
#include "render/CameraManager.h"
#include "render/ComplexSpriteComponent.h"
#include "render/FTFontComponent.h"
#include "render/FontManager.h"
#include "render/GLRenderSystem.h"
#include "render/ParticleSystemManager.h"
#include "render/SpriteComponent.h"
#include "render/SpriteRegistry.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kOutOfSightX = -1e11f;
constexpr float kOutOfSightY = -1e10f;
// Each door's distance from the centre when open. CloseDoors starts from 920, so the doors jump 40
// units inward on its first frame.
constexpr float kDoorOpenX = 960.0f;

// The lines the board counts on; the others stay empty.
constexpr int kTimeLine = 0;
constexpr int kKillsLine = 1;
constexpr int kPickupsLine = 3;
// Must stay above kPickupsLine, and Init's loops split the lines as 0 to 3, 4 to 7 and 8, so a
// change here needs a change there.
constexpr int kLineCount = 9;

// The board's layout on the design screen, from the view centre: the heading
// above, the kills and time boxes side by side, the pick-ups box below them
// and the continue prompt at the bottom, each clear of the others and of the
// board's rods. Each line starts in the dark window of its box.
const Vector2D kKilledAt{-170.0f, 70.0f};
const Vector2D kKillsLineAt{-188.0f, 45.0f};
const Vector2D kTimeAt{170.0f, 70.0f};
const Vector2D kTimeLineAt{160.0f, 45.0f};
const Vector2D kOrbAt{0.0f, -95.0f};
const Vector2D kPickupsLineAt{-15.0f, -125.0f};
const Vector2D kContinueAt{0.0f, -240.0f};
const Vector2D kHeaderAt{0.0f, 225.0f};
// A line grows left by half a glyph per digit past the first.
constexpr float kDigitShift = 20.0f;

GameObject* Find(const std::string& name) { return GameObjectFactory::Instance().FindByName(name); }

// Null when the prefab yields no object. The callers keep that null and the helpers below accept
// it, so a missing prefab costs its picture but does not stop the sequence.
GameObject* Create(const std::string& path) {
  GameObject* object = GameObjectFactory::Instance().CreatePrefab(path);
  if (object) object->InitializeComponents();
  return object;
}

SpriteComponent* FirstSprite(const GameObject* object) {
  if (!object) return nullptr;
  const std::vector<SpriteComponent*> sprites = object->GetSpriteComponents();
  return sprites.empty() ? nullptr : sprites.front();
}

// Sets the first sprite only, the same one that Invisible reads, so the alpha doubles as the
// record of whether a label has appeared yet.
void SetAlpha(const GameObject* object, float alpha) {
  if (SpriteComponent* sprite = FirstSprite(object)) sprite->SetAlpha(alpha);
}

// A picture still to appear has alpha 0. One that is missing never waits.
bool Invisible(const GameObject* object) {
  const SpriteComponent* sprite = FirstSprite(object);
  return sprite && sprite->alpha == 0.0f;
}

void ShowSprites(const GameObject* object, bool visible) {
  if (!object) return;
  for (SpriteComponent* sprite : object->GetSpriteComponents()) sprite->visible = visible;
}

void MoveTo(GameObject* object, float x, float y) {
  if (object) object->SetPosition(Vector2D(x, y));
}

void MoveTo(GameObject* object, const Vector2D& at) { MoveTo(object, at.x, at.y); }

// The view centre: the camera position, the negated translation of the view.
Vector2D ViewCentre() { return Vector2D(-Global::camMatrix.At(0, 3), -Global::camMatrix.At(1, 3)); }

void PlaySound(const std::string& name, float volume) {
  AudioManager::Instance().PlaySound("Resources/Audio/" + name + ".wav", volume);
}

// Digits without the sign: 0 gives 1, 1234 gives 4 and -56 gives 2. The 64-bit copy lets the
// lowest int32_t be negated without overflow.
int DigitCount(int32_t value) {
  int digits = 1;
  for (int64_t v = value < 0 ? -static_cast<int64_t>(value) : value; v >= 10; v /= 10) ++digits;
  return digits;
}

bool PlayerObjectsExist() { return Find("Player") && Find("Player Revive"); }

}  // namespace

ScoreManager& ScoreManager::Instance() {
  static ScoreManager instance;
  return instance;
}

ScoreManager::~ScoreManager() {
  for (FTFontComponent* line : scoreLines) delete line;
  scoreLines.clear();
}

// Turns a frame time into whole ticks at the given rate. Slow frames are cut to whole steps, fast
// ones collect in `carry`: three calls of 0.4 steps return 0, 0 and 1 and leave about 0.2.
int32_t ScoreManager::WholeSteps(float dt, float perSecond, float& carry) {
  const float steps = dt * perSecond;
  // Written as a negated comparison so that NaN is refused along with negative times; `carry`
  // stays as it was.
  if (!(steps >= 0.0f) || !std::isfinite(steps)) return 0;
  if (steps >= 1.0f) {
    // The fraction is dropped here, so 2.7 steps give 2 and leave nothing for the next call. The
    // cap keeps the cast within int32_t.
    carry = 0.0f;
    return static_cast<int32_t>(std::min(steps, 1e6f));
  }
  carry += steps;
  const int32_t whole = static_cast<int32_t>(carry);
  carry -= static_cast<float>(whole);
  return whole;
}

// Moves the start indices past the lists that exist now. Lists added later lie beyond the index,
// which is why CreateDoors calls this again. Physics is not included: Init stops it separately.
void ScoreManager::FreezeScene() {
  AIManager::Instance().Pause();
  TimerManager& timers = TimerManager::Instance();
  timers.startIndex = static_cast<unsigned>(timers.lists.size());
  ParticleSystemManager& particles = ParticleSystemManager::Instance();
  particles.startIndex = static_cast<uint32_t>(particles.layers.size());
}

// Undoes both FreezeScene and what Init holds back besides, namely camera input and physics. Every
// path that ends in fully open doors comes through here.
void ScoreManager::ThawScene() {
  CameraManager::Instance().inputEnabled = true;
  AIManager::Instance().Resume();
  PhysicsManager::Instance().startIndex = 0;
  TimerManager::Instance().startIndex = 0;
  ParticleSystemManager::Instance().startIndex = 0;
}

// Has to run before CreateDoors, which uses the loadFront found here, and after the scene has its
// "LoadFront" and "LoadBack" objects, as they are looked up just once.
void ScoreManager::Init() {
  DeleteLines();  // a scene that skipped its Reset must not leave lines behind
  FontAtlas* font = FontManager::Instance().FindFontOrFallback("CHOWFUN.TTF", 40);
  for (int i = 0; i < kLineCount; ++i) {
    auto* line = new FTFontComponent();
    line->font = font;
    if (i < 4) {
      line->startX = 150.0f;
      line->lineY = 200.0f - 100.0f * static_cast<float>(i);
      line->quadZ = 1.0f;
    } else if (i < 8) {
      line->startX = -200.0f;
      line->lineY = 200.0f - 100.0f * static_cast<float>(i - 4);
    } else {
      line->startX = -125.0f;
      line->lineY = -200.0f;
    }
    line->Initialize();
    scoreLines.push_back(line);
  }
  for (int i = 4; i < kLineCount; ++i) scoreLines[i]->SetText("");
  for (FTFontComponent* line : scoreLines) line->visible = false;

  countSkipped = stopShaken = finalPopDone = quietCount = false;
  stepTime = 0.0f;
  killsLineBase = timeLineBase = pickupsLineBase = Vector2D();
  countCarry = 0.0f;
  CameraManager::Instance().inputEnabled = false;

  FreezeScene();
  PhysicsManager& physics = PhysicsManager::Instance();
  // An index equal to the count leaves no existing list at or after it.
  physics.startIndex = physics.ListCount();

  loadFront = Find("LoadFront");
  loadBack = Find("LoadBack");

  killedLabel = Create("prefab/killedScore.json");
  orbLabel = Create("prefab/soulScore.json");
  timeLabel = Create("prefab/timeScore.json");
  scoreHeader = Create("prefab/scoreHeader.json");
  continueButton = Create("prefab/ContinueButton.json");
  // Alpha 0 is more than a hidden picture: CountUpScores takes it to mean that the label's turn
  // has not come.
  for (GameObject* label : {killedLabel, orbLabel, timeLabel, scoreHeader}) {
    if (label)
      if (auto* sprite = label->GetComponent<SpriteComponent>()) sprite->SetAlpha(0.0f);
  }
  if (continueButton)
    if (auto* sprite = continueButton->GetComponent<AnimationSpriteCom>()) sprite->SetAlpha(0.0f);
}

// Drops the pointers without deleting anything. A pointer kept past its scene would dangle, and a
// stale scoreBoard would also make ShowScoreBoard skip its layout.
void ScoreManager::ForgetObjects() {
  doorLeft = doorRight = nullptr;
  scoreBoard = scoreBoardOut = nullptr;
  loadFront = loadBack = nullptr;
  killedLabel = orbLabel = timeLabel = scoreHeader = continueButton = nullptr;
}

// Each line is shut down before it is deleted, and the emptied list makes a second call harmless.
// PlaceLine, SetLineText and ShowLine then ignore every index.
void ScoreManager::DeleteLines() {
  for (FTFontComponent* line : scoreLines) {
    line->Shutdown();
    delete line;
  }
  scoreLines.clear();
}

// Returns the machine to closing doors with all scores at 0. The doors, labels and lines are gone
// afterwards, so Init and CreateDoors must follow before anything can be shown.
void ScoreManager::Reset() {
  stepTime = 0.0f;
  enabled = true;
  levelTime = 0.0f;
  timeScore = shownTime = kills = shownKills = pickups = shownPickups = 0;
  killsLineBase = timeLineBase = pickupsLineBase = Vector2D();
  continueReady = false;
  doorPhase = 0;
  // A transition cut short must not carry its ticks into the next scene.
  doorTicks = 0;
  doorTickCarry = countCarry = 0.0f;
  soundPlayed = false;
  reviveReported = false;
  step = SCORE_DOORS_CLOSE;
  // The objects go with the scene that is ending.
  ForgetObjects();
  stopShaken = finalPopDone = quietCount = false;
  DeleteLines();
  if (GLRenderSystem* renderer = SpriteRegistry::Instance().renderer) renderer->fonts.clear();
}

void ScoreManager::Update(float dt) {
  // Counted before the enabled test, so the level clock runs on while the sequence is switched
  // off.
  levelTime += dt;
  if (!enabled) return;
  switch (step) {
    case SCORE_DOORS_CLOSE:
      CloseDoors(dt, SCORE_DOORS_OPEN);
      // CloseDoors changes `step` inside the call, so this is true in just the one frame in which
      // the doors come to rest, and the front cover leaves behind shut doors.
      if (step == SCORE_DOORS_OPEN) MoveTo(loadFront, kOutOfSightX, kOutOfSightY);
      break;
    case SCORE_DOORS_OPEN:
      OpenDoors(dt, SCORE_IDLE);
      break;
    case SCORE_WAIT_PLAYER:
      WaitForPlayer();
      break;
    case SCORE_CLOSE_LEVEL:
      CloseDoors(dt, SCORE_BOARD_IN);
      CoverWonLevel();
      break;
    case SCORE_BOARD_IN:
      ShowScoreBoard(dt);
      break;
    case SCORE_COUNT_UP:
      CountUpScores(dt);
      break;
    case SCORE_BOARD_OUT:
      HideScoreBoard(dt);
      break;
    case SCORE_OPEN_LEVEL:
      OpenDoors(dt, SCORE_NEXT_LEVEL);
      break;
    default:
      break;
  }
}

// The player's sprite is hidden here and is not shown again by this class; bringing the player
// back is left to the revivePlayer callback.
void ScoreManager::CreateDoors(bool forMenu) {
  doorLeft = Create("prefab/DoorLeft.json");
  doorRight = Create("prefab/DoorRight.json");
  if (!forMenu && loadFront) loadFront->SetPositionX(0.0f);
  FreezeScene();
  if (GameObject* player = Find("Player"))
    if (auto* sprite = player->GetComponent<AnimationSpriteCom>()) sprite->visible = false;
}

// Lets a step ask for its sound every frame and have it play once. Whoever ends the step must
// clear soundPlayed, or the next step stays silent.
void ScoreManager::PlayStepSound(const std::string& name) {
  if (soundPlayed) return;
  PlaySound(name, 0.4f);
  soundPlayed = true;
}

void ScoreManager::SetDoorsX(float left, float right) {
  if (doorLeft) doorLeft->SetPositionX(left);
  if (doorRight) doorRight->SetPositionX(right);
}

void ScoreManager::AdvanceDoorTicks(float dt) {
  doorTicks += WholeSteps(dt, kDoorTicksPerSecond, doorTickCarry);
}

// Phase 0 slides the doors shut, phases 1 to 3 bounce them apart with shrinking force, and phase 4
// rests for 20 ticks before `step` changes. A phase that ends returns without advancing the ticks,
// so the next one starts from tick 0.
void ScoreManager::CloseDoors(float dt, int32_t nextStep) {
  // The bounces after the impact: phase, length in ticks, amplitude.
  struct Bounce {
    int32_t ticks;
    float amplitude;
  };
  static constexpr Bounce kBounces[] = {{10, 50.0f}, {6, 20.0f}, {3, 2.0f}};

  // Puts the doors exactly at the centre, whatever the curve last gave, and drops the leftover
  // fraction so that each phase has its full length.
  const auto endPhase = [this](int32_t next) {
    SetDoorsX(0.0f, 0.0f);
    doorPhase = next;
    doorTicks = 0;
    doorTickCarry = 0.0f;
  };

  switch (doorPhase) {
    case 0:
      ShowSprites(doorLeft, true);
      ShowSprites(doorRight, true);
      PlayStepSound("DOORSLIDECLOSE");
      if (doorTicks < 50) {
        // A quarter cosine, slow at first and fastest at the impact. Tick 0 puts the doors at -920
        // and 920, tick 25 at about -645 and 645, and tick 49 at about -9.5 and 9.5; endPhase
        // closes the rest.
        const float d = (1.0f - std::cos(static_cast<float>(doorTicks) / 50.0f * 0.5f * kPi)) * 940.0f;
        SetDoorsX(d - 920.0f, 920.0f - d);
        break;
      }
      endPhase(1);
      soundPlayed = false;
      return;
    case 1:
    case 2:
    case 3: {
      if (doorPhase == 1) PlayStepSound("DOORSHUT");
      const Bounce& bounce = kBounces[doorPhase - 1];
      if (doorTicks < bounce.ticks) {
        // Half a sine wave, out and back: in the first bounce tick 5 of 10 gives sin(pi / 2) * 50,
        // so the doors stand 50 units either side of the centre.
        const float b = std::sin(static_cast<float>(doorTicks) / static_cast<float>(bounce.ticks) * kPi) *
                        bounce.amplitude;
        SetDoorsX(-b, b);
        break;
      }
      endPhase(doorPhase + 1);
      return;
    }
    default:
      if (doorTicks < 20) break;
      // Phase 0 again, so that the next closing starts from the beginning without a Reset.
      endPhase(0);
      step = nextStep;
      soundPlayed = false;
      return;
  }
  AdvanceDoorTicks(dt);
}

// True means that the doors need not wait. An animation that is missing, empty, looping or stopped
// early could never finish, so it counts as done and is logged once per opening rather than every
// frame.
bool ScoreManager::ReviveFinished(GameObject* revive) {
  const auto report = [this](const std::string& why) {
    if (!reviveReported) KB_LOG(LOG_ERROR, "Player Revive " << why << "; the doors do not wait for it");
    reviveReported = true;
    return true;
  };
  const AnimationSpriteCom* sprite = revive->GetComponent<AnimationSpriteCom>();
  if (!sprite) return report("has no AnimationSpriteComponent");
  const Animation* current = sprite->currentAnimation;
  if (!current || current->frames.empty()) return report("has no animation playing");
  if (current->loop) return report("plays the looping animation \"" + current->name + "\"");
  if (sprite->IsFinished()) return true;
  // Stopped short of its end, or too slow ever to move on.
  if (!sprite->isPlaying || !std::isfinite(current->frameTime))
    return report("stopped \"" + current->name + "\" before its last frame");
  return false;
}

void ScoreManager::CoverWonLevel() {
  // The won level is not seen again: its pictures go before the board's
  // come, rather than being held under the board.
  GLRenderSystem* renderer = SpriteRegistry::Instance().renderer;
  // When CloseDoors has just finished, doorPhase is already back at 0, so the changed step must
  // count as shut too.
  const bool shut = step != SCORE_CLOSE_LEVEL || doorPhase > 3;  // resting after the bounces
  if (shut) MoveTo(loadBack, 0.0f, 0.0f);
  if (!renderer) return;
  if (shut) {
    renderer->CoveredSceneIsDone();
  } else if (loadBack) {
    // While the doors still move, the cover's textures are announced each frame, ahead of the
    // moment when the cover is put in place.
    for (const SpriteComponent* sprite : loadBack->GetSpriteComponents()) renderer->ShowsSoon(sprite->texture);
  }
}

// Moves the doors until they reach kDoorOpenX, then finishes on the following call. A missing door
// counts as open, so the sequence cannot hang on it. Only an opening toward SCORE_IDLE waits for
// the revive animation.
void ScoreManager::OpenDoors(float dt, int32_t nextStep) {
  const bool fullyOpen = !doorLeft || !doorRight || doorLeft->GetPosition().x <= -kDoorOpenX;
  if (fullyOpen) {
    GameObject* revive = Find("Player Revive");
    if (nextStep == SCORE_IDLE && Find("Player") && revive) {
      const auto* sprite = revive->GetComponent<AnimationSpriteCom>();
      // With a checkpoint the player is revived once the doors are open. The name test stops the
      // request from being repeated while "revive" is the current animation.
      if (sprite && sprite->GetCurrentAnimationName() != "revive" && hasCheckpoint && hasCheckpoint() &&
          revivePlayer)
        revivePlayer();
      soundPlayed = false;
      // `step` stays unchanged and the scene frozen, so the next frame comes back to this test.
      if (!ReviveFinished(revive)) return;
      step = SCORE_IDLE;
      ThawScene();
      AudioManager& audio = AudioManager::Instance();
      if (audio.IsMusicMuted()) {
        // The doors' silence ends; music the player switched off stays off.
        if (Global::musicOn) audio.ToggleMusicMute();
        audio.FadeInMusic();
        audio.PlayMusic("Resources/Audio/UnfazedByCalamity.ogg", 0.4f);
      }
    } else {
      ThawScene();
      step = nextStep;
    }
    soundPlayed = false;
    reviveReported = false;
    return;
  }

  PlayStepSound("DOORSLIDEOPEN");
  const float x = doorRight->GetPosition().x;
  // The speed is k * 1500 units a second: 15 at x = 0, 750 at x = 147 and the full 1500 past 300.
  // Without the 3, k would be 0 at the centre and the doors would never start.
  const float k = x > 300.0f ? 1.0f : (x + 3.0f) / 300.0f;
  const float opened = std::min(x + k * 1500.0f * dt, kDoorOpenX);
  SetDoorsX(-opened, opened);

  // Without a checkpoint the revive happens while the doors still move, and is asked for in each
  // frame past 600 units. Physics and timers resume here already; AI, particles and camera input
  // wait for ThawScene.
  if (doorLeft->GetPosition().x < -600.0f && PlayerObjectsExist() && !(hasCheckpoint && hasCheckpoint())) {
    if (revivePlayer) revivePlayer();
    PhysicsManager::Instance().startIndex = 0;
    TimerManager::Instance().startIndex = 0;
  }
}

// Returns true once the transition is over. The frame that reaches SCORE_IDLE still returns false,
// so the caller learns of it one call later.
bool ScoreManager::StartGameTransition(float dt) {
  if (step < 0) return true;
  levelTime += dt;
  if (!enabled) return false;
  if (step == SCORE_DOORS_CLOSE) {
    CloseDoors(dt, SCORE_DOORS_OPEN);
    if (step == SCORE_DOORS_OPEN) MoveTo(loadFront, 0.0f, 0.0f);
  } else if (step == SCORE_DOORS_OPEN) {
    MoveTo(loadBack, 0.0f, 0.0f);
    ShowSprites(loadBack, true);
    OpenDoors(dt, SCORE_IDLE);
  } else {
    return true;
  }
  return false;
}

// Works as StartGameTransition does, except that the picture revealed behind the opening doors is
// the object named coverName, looked up again in each frame.
bool ScoreManager::LevelExitTransition(float dt, const std::string& coverName) {
  if (step < 0) return true;
  levelTime += dt;
  if (!enabled) return false;
  if (step == SCORE_DOORS_CLOSE) {
    CloseDoors(dt, SCORE_DOORS_OPEN);
    if (step == SCORE_DOORS_OPEN) MoveTo(loadFront, 0.0f, 0.0f);
  } else if (step == SCORE_DOORS_OPEN) {
    GameObject* cover = Find(coverName);
    MoveTo(cover, 0.0f, 0.0f);
    ShowSprites(cover, true);
    OpenDoors(dt, SCORE_IDLE);
  } else {
    return true;
  }
  return false;
}

// Returns true in one call only: it sets `step` back to closing doors at the same time, so calling
// on would start the doors again. The cover lies in view while the doors close and is taken away
// as they open.
bool ScoreManager::MenuEntryTransition(float dt, const std::string& coverName) {
  if (step == SCORE_IDLE) {
    returnToMenu = false;
    step = SCORE_DOORS_CLOSE;
    return true;
  }
  if (step < SCORE_IDLE) return false;
  levelTime += dt;
  if (!enabled) return false;
  GameObject* cover = Find(coverName);
  if (step == SCORE_DOORS_CLOSE) {
    MoveTo(cover, 0.0f, 0.0f);
    CloseDoors(dt, SCORE_DOORS_OPEN);
  } else if (step == SCORE_DOORS_OPEN) {
    MoveTo(cover, -99999.0f, 0.0f);
    for (const char* name : {"BG_Yorine", "BG_Tree", "ButtonPressStart", "Background"}) ShowSprites(Find(name), true);
    ShowSprites(cover, false);
    OpenDoors(dt, SCORE_IDLE);
  }
  return false;
}

// ---- The score board ----

void ScoreManager::WaitForPlayer() {
  if (!PlayerObjectsExist()) {
    // Nothing would ever make them: a board that waited would hold the
    // frozen level on screen for good.
    KB_LOG(LOG_ERROR, "Score board: no \"Player\" or no \"Player Revive\" in the level; not waiting for them");
  }
  step = SCORE_CLOSE_LEVEL;
}

// Out-of-range indices are ignored, which also covers the time before Init and after Reset, when
// there are no lines.
void ScoreManager::PlaceLine(int line, const Vector2D& at) {
  if (line < 0 || static_cast<size_t>(line) >= scoreLines.size()) return;
  scoreLines[line]->startX = at.x;
  scoreLines[line]->lineY = at.y;
}

void ScoreManager::SetLineText(int line, const std::string& text) {
  if (line < 0 || static_cast<size_t>(line) >= scoreLines.size()) return;
  scoreLines[line]->SetText(text);
}

void ScoreManager::ShowLine(int line, bool visible) {
  if (line < 0 || static_cast<size_t>(line) >= scoreLines.size()) return;
  scoreLines[line]->visible = visible;
}

// `p` is the growth over the resting size of 150 by 160: p = 20 gives 170 by 180 before
// boardScale, and p = 0 restores the label.
void ScoreManager::Pop(GameObject* label, float p) {
  if (label) label->SetScale(Vector2D(150.0f + p, 160.0f + p) * boardScale);
}

// Turns a design-screen offset into a world position. With the centre at (100, 50) and a scale of
// 2, the offset (170, 70) lands at (440, 190).
Vector2D ScoreManager::BoardPoint(const Vector2D& offset) const { return boardCentre + offset * boardScale; }

// At a scale of 1.5 the value 1234 has three digits past the first, so the line starts 3 * 20 *
// 1.5 = 90 units left of its base.
float ScoreManager::LineStartX(const Vector2D& base, int32_t value) const {
  return base.x - static_cast<float>(DigitCount(value) - 1) * kDigitShift * boardScale;
}

// Done as soon as the last frame is reached, not when it has been shown in full: with 12 frames,
// at frameIndex 11. The callers then stop the sprite. A missing board or animation also counts as
// done.
bool ScoreManager::BoardAnimationDone(GameObject* board, const char* what) {
  const ComplexSpriteComponent* sprite = board ? board->GetComponent<ComplexSpriteComponent>() : nullptr;
  const ComplexAnimation* current = sprite ? sprite->currentAnimation : nullptr;
  if (!current || current->frames.empty()) {
    KB_LOG(LOG_ERROR, "Score board: " << what << " has no \"ScoreBGImage\" animation to play; going on without it");
    return true;
  }
  return sprite->frameIndex >= static_cast<float>(current->frames.size() - 1);
}

// The first call creates and lays out everything, with scoreBoard as the mark that this is done.
// If the prefab cannot be made, BoardAnimationDone returns true in the same call, so the layout is
// not repeated.
void ScoreManager::ShowScoreBoard(float dt) {
  stepTime += dt;
  const float t = stepTime;
  if (!scoreBoard) {
    // The board stands in the world at the view centre (so shakes move it),
    // sized like the screen-fixed pictures for the window.
    boardCentre = ViewCentre();
    boardScale = ScreenLayout::Scale();
    scoreBoard = Create("prefab/ScoreBGImage.json");
    MoveTo(scoreBoard, boardCentre);
    if (scoreBoard) scoreBoard->SetScale(Vector2D(boardScale, boardScale));
    for (FTFontComponent* line : scoreLines) line->scale = boardScale;
    for (GameObject* label : {killedLabel, timeLabel, orbLabel}) Pop(label, 0.0f);
    for (GameObject* picture : {continueButton, scoreHeader})
      if (picture) picture->SetScale(Vector2D(boardScale, boardScale));
    MoveTo(killedLabel, BoardPoint(kKilledAt));
    killsLineBase = BoardPoint(kKillsLineAt);
    PlaceLine(kKillsLine, killsLineBase);
    MoveTo(timeLabel, BoardPoint(kTimeAt));
    timeLineBase = BoardPoint(kTimeLineAt);
    PlaceLine(kTimeLine, timeLineBase);
    MoveTo(orbLabel, BoardPoint(kOrbAt));
    pickupsLineBase = BoardPoint(kPickupsLineAt);
    PlaceLine(kPickupsLine, pickupsLineBase);
    MoveTo(continueButton, BoardPoint(kContinueAt));
    // The heading fades in while the board unrolls, so it must already be
    // on the board rather than where its prefab put it.
    MoveTo(scoreHeader, BoardPoint(kHeaderAt));
    if (scoreBoard)
      if (auto* sprite = scoreBoard->GetComponent<ComplexSpriteComponent>()) sprite->PlayAnimation("ScoreBGImage", true);
    PlaySound("SCORESCROLL", 0.4f);
  }
  // The heading comes in between 0.4 and 0.9 seconds: at 0.65 the alpha is sin(0.25 * pi), about
  // 0.71, and it nears 1 at the end.
  if (t < 0.9f) SetAlpha(scoreHeader, std::sin((t - 0.4f) * kPi));
  if (!BoardAnimationDone(scoreBoard, "\"prefab/ScoreBGImage.json\"")) return;
  MoveTo(scoreHeader, BoardPoint(kHeaderAt));
  if (scoreBoard)
    if (auto* sprite = scoreBoard->GetComponent<ComplexSpriteComponent>()) sprite->isPlaying = false;
  timeScore = static_cast<int32_t>(levelTime);
  step = SCORE_COUNT_UP;
  stepTime = 0.0f;
  countCarry = 0.0f;
}

// Returns true once the line has nothing left to count. With a target of 7, 5 shown and an
// increment of 3, it shows 7 and returns false, and the next call returns true. A target of 0 is
// done at once.
bool ScoreManager::CountUpLine(int32_t target, int32_t& shown, int32_t increment, int line) {
  ShowLine(line, true);
  if (shown < target) {
    shown = static_cast<int32_t>(std::min<int64_t>(target, static_cast<int64_t>(shown) + increment));
    const Vector2D base = line == kTimeLine ? timeLineBase : line == kKillsLine ? killsLineBase : pickupsLineBase;
    if (line >= 0 && static_cast<size_t>(line) < scoreLines.size())
      scoreLines[line]->startX = LineStartX(base, shown);
    SetLineText(line, std::to_string(shown));
    return false;
  }
  // SkipCountUp leaves `shown` above the target, so its finished text is not touched here.
  if (shown == target) SetLineText(line, std::to_string(target));
  return true;
}

// Runs from the top in every frame: finished lines and pauses return true and let control fall
// through to the first one still open. The order is kills, time, pick-ups, a pop of all three
// labels, then the continue prompt.
void ScoreManager::CountUpScores(float dt) {
  const int32_t n = WholeSteps(dt, kCountPerSecond, countCarry);
  stepTime += dt;
  SetAlpha(killedLabel, 1.0f);

  // The pause after a line: its label pops, then the next label appears a
  // second later with a shake and a stop sound.
  const auto pauseAfter = [this](GameObject* label, GameObject* next) {
    if (stepTime < 0.2f && Invisible(next)) Pop(label, 20.0f * std::sin(stepTime / 0.2f * kPi));
    // A label that has already appeared, or that does not exist, ends the pause at once.
    if (!Invisible(next)) return true;
    if (stepTime < 1.0f) {
      if (!stopShaken) {
        stopShaken = true;
        if (!quietCount) {
          CameraManager::Instance().Shake(0.3f, 5.0f);
          PlaySound("SCORESTOP", 1.0f);
        }
      }
      return false;
    }
    SetAlpha(next, 1.0f);
    stepTime = 0.0f;
    stopShaken = false;
    return true;
  };

  if (!CountUpLine(kills, shownKills, n, kKillsLine)) {
    // Held at 0 while the line counts, so that the pause after it is timed from the last number.
    stepTime = 0.0f;
    return;
  }
  if (!pauseAfter(killedLabel, timeLabel)) return;

  if (!CountUpLine(timeScore, shownTime, n, kTimeLine)) {
    stepTime = 0.0f;
    return;
  }
  if (!pauseAfter(timeLabel, orbLabel)) return;

  if (!CountUpLine(pickups, shownPickups, n, kPickupsLine)) {
    stepTime = 0.0f;
    return;
  }
  if (stepTime < 0.2f && Invisible(continueButton)) Pop(orbLabel, 20.0f * std::sin(stepTime / 0.2f * kPi));
  if (Invisible(continueButton) && !finalPopDone) {
    if (stepTime > 0.5f) {
      // Runs from 0.5 to 0.7 seconds with its peak at 0.6, where p is 20 and all three labels
      // measure 170 by 180 before scaling.
      const float p = 20.0f * std::sin((stepTime - 0.5f) / 0.2f * kPi);
      for (GameObject* label : {killedLabel, timeLabel, orbLabel}) Pop(label, p);
    }
    if (stepTime > 0.7f) {
      finalPopDone = true;
      stepTime = 0.0f;
      CameraManager::Instance().Shake(0.4f, 20.0f);
      PlaySound("SCORESHAKE", 0.8f);
    }
    return;
  }

  if (Invisible(continueButton)) {
    if (stepTime < 1.0f) {
      if (!stopShaken) {
        stopShaken = true;
        CameraManager::Instance().Shake(0.2f, 5.0f);
      }
      return;
    }
    SetAlpha(continueButton, 1.0f);
    stepTime = 0.0f;
    return;
  }
  // The sine takes 0.8 seconds for a cycle, so the prompt pulses. The 0.03 lifts the alpha off 0
  // where the sine starts; an alpha of exactly 0 would read as Invisible and begin the wait for
  // the prompt again.
  SetAlpha(continueButton, std::sin(stepTime / 0.2f * 0.5f * kPi) + 0.03f);
  if (!continueReady) {
    // Keys are first read in the frame after this, so one pressed within the prompt's first 0.2
    // seconds does not close the board.
    if (stepTime > 0.2f) continueReady = true;
    return;
  }
  if (InputManager::Instance().AnyKeyDown()) {
    step = SCORE_BOARD_OUT;
    quietCount = false;
    stepTime = 0.0f;
  }
}

// Belongs to SCORE_COUNT_UP, as timeScore and the line bases are set by ShowScoreBoard. The counts
// and the pauses between them are passed over, while the last pop and the wait for the prompt
// still play.
void ScoreManager::SkipCountUp() {
  for (FTFontComponent* line : scoreLines) line->visible = true;
  // Placed as the count-up would have left them.
  const struct {
    int line;
    int32_t value;
    Vector2D base;
  } lines[] = {{kTimeLine, timeScore, timeLineBase}, {kKillsLine, kills, killsLineBase},
               {kPickupsLine, pickups, pickupsLineBase}};
  for (const auto& l : lines) {
    if (static_cast<size_t>(l.line) >= scoreLines.size()) continue;
    scoreLines[l.line]->startX = LineStartX(l.base, l.value);
    SetLineText(l.line, std::to_string(l.value));
  }
  // Above any real score, so CountUpLine sees each line as finished and leaves its text alone.
  shownTime = shownKills = shownPickups = std::numeric_limits<int32_t>::max();
  for (GameObject* picture : {killedLabel, orbLabel, timeLabel, scoreHeader}) SetAlpha(picture, 1.0f);
  stepTime = 0.0f;
  finalPopDone = false;
  quietCount = true;
  continueReady = false;
}

// Switching off blanks the lines and sets the shown values back to 0, so the numbers count up
// afresh once it is switched on again. Switching on changes nothing but the flag.
void ScoreManager::ToggleEnabled() {
  const bool wasEnabled = enabled;
  enabled = !enabled;
  if (!wasEnabled) return;
  for (FTFontComponent* line : scoreLines) {
    line->SetText("");
    line->visible = false;
  }
  shownTime = shownKills = shownPickups = 0;
  continueReady = false;
}

void ScoreManager::HideScoreBoard(float dt) {
  stepTime += dt;
  const float t = stepTime;
  if (t < 0.3f) {
    // Falls from 1 to 0 over 0.3 seconds, fastest at the start: at 0.15 the alpha is already about
    // 0.29.
    const float a = 1.0f - std::sin(t / 0.3f * 0.5f * kPi);
    for (GameObject* picture : {scoreHeader, killedLabel, timeLabel, orbLabel, continueButton}) SetAlpha(picture, a);
    for (int line : {kTimeLine, kKillsLine, kPickupsLine}) SetLineText(line, "");
  } else {
    // The last fading frame leaves a trace of alpha; the pictures stay in
    // the level below the next scene, so they end fully transparent.
    for (GameObject* picture : {scoreHeader, killedLabel, timeLabel, orbLabel, continueButton}) SetAlpha(picture, 0.0f);
  }
  if (!scoreBoardOut) {
    // The board rolls up where it stood, at its size.
    const Vector2D at = scoreBoard ? scoreBoard->GetPosition() : ViewCentre();
    const Vector2D size = scoreBoard ? scoreBoard->GetScale() : Vector2D(1.0f, 1.0f);
    MoveTo(scoreBoard, kOutOfSightX, kOutOfSightY);
    scoreBoardOut = Create("prefab/ScoreBGImageInverse.json");
    MoveTo(scoreBoardOut, at);
    if (scoreBoardOut) scoreBoardOut->SetScale(size);
    if (scoreBoardOut)
      if (auto* sprite = scoreBoardOut->GetComponent<ComplexSpriteComponent>())
        sprite->PlayAnimation("ScoreBGImage", true);
    PlaySound("SCORESCROLL", 0.4f);
  }
  if (!BoardAnimationDone(scoreBoardOut, "\"prefab/ScoreBGImageInverse.json\"")) return;
  if (scoreBoardOut)
    if (auto* sprite = scoreBoardOut->GetComponent<ComplexSpriteComponent>()) sprite->isPlaying = false;
  MoveTo(scoreBoardOut, kOutOfSightX, kOutOfSightY);
  MoveTo(loadBack, 0.0f, 0.0f);
  // The doors have been resting at the centre since SCORE_CLOSE_LEVEL, so OpenDoors can start from
  // there.
  step = SCORE_OPEN_LEVEL;
  stepTime = 0.0f;
  AudioManager::Instance().FadeOutMusic();
}
