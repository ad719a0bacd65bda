/*
 * Moves the view of a level by writing two translation cells of Global::camMatrix that hold minus
 * the camera position, so sums on cellX and cellY run opposite to the camera. InitLevel makes the
 * camera, Clear drops it, and in between Update runs a frame in a fixed order: old shake out,
 * letterbox, front event, follow, new shake. The front event may change the limits minX and maxX,
 * and its result decides whether the follow step runs. An ambush works through ambushLock, which
 * keeps the present x as the goal, and xEase, the distance to ease away afterwards.
 */
#include "render/CameraManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/AIComponent.h"
#include "engine/AIManager.h"
#include "engine/AssertReport.h"
#include "engine/AudioManager.h"
#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/Global.h"
#include "engine/JSONSerializer.h"
#include "engine/Logger.h"
#include "engine/TimerManager.h"
#include "physics/PhysicsManager.h"
#include "render/CameraBarrierEvent.h"
#include "render/ParticleSystemManager.h"
#include "render/SpriteComponent.h"

namespace {

constexpr float kEpsilon = std::numeric_limits<float>::epsilon();

// [x, y] of a barrier entry; false when the member is missing or not two numbers.
bool ReadPair(const rapidjson::Value& entry, const char* key, Vector2D& out) {
  const rapidjson::Value& v = JSONSerializer::Member(entry, key);
  // The array and size tests must come first, because v[0] and v[1] may be read only on an array
  // of two. The caller's vector stays as it was when the test fails.
  if (!v.IsArray() || v.Size() != 2 || !v[0].IsNumber() || !v[1].IsNumber()) return false;
  out = Vector2D(static_cast<float>(JSONSerializer::NumberOf(v[0])),
                 static_cast<float>(JSONSerializer::NumberOf(v[1])));
  return true;
}

}  // namespace

CameraManager& CameraManager::Instance() {
  static CameraManager instance;
  return instance;
}

// Whole-number halving: a width of 1365 gives 682, not 682.5. The exact comparisons with the view
// limits further down rely on this same value.
float CameraManager::HalfWidth() const { return static_cast<float>(Global::gameWidth / 2); }

// The limits are edges of the visible area, so the centre stays half a width inside them. At width
// 1280 with limits 0 and 3000, x 200 becomes 640 and x 2900 becomes 2360.
float CameraManager::ClampFollow(float x) const {
  // Lower bound first, so when the bounds cross the upper one wins.
  return std::min(std::max(x, minX + HalfWidth()), maxX - HalfWidth());
}

CameraComponent* CameraManager::MainCamera() const { return cameras.empty() ? nullptr : cameras.front().get(); }

float CameraManager::CameraX() const {
  const CameraComponent* camera = MainCamera();
  return camera && camera->cellX ? -*camera->cellX : 0.0f;
}

float CameraManager::TargetX() const {
  const CameraComponent* camera = MainCamera();
  return camera && camera->target ? camera->target->GetPosition().x : 0.0f;
}

float CameraManager::TargetY() const {
  const CameraComponent* camera = MainCamera();
  return camera && camera->target ? camera->target->GetPosition().y : 0.0f;
}

void CameraManager::ShowHiddenHud() {
  for (SpriteComponent* sprite : hiddenHudSprites) sprite->visible = true;
  // Emptying the list makes a second call harmless: the arena cinematic shows the HUD early, and
  // the opened letterbox calls this again.
  hiddenHudSprites.clear();
}

float CameraManager::FollowX() const { return ClampFollow(TargetX()); }

void CameraManager::GetPositionCells(float*& x, float*& y) const {
  const CameraComponent* camera = MainCamera();
  x = camera ? camera->cellX : nullptr;
  y = camera ? camera->cellY : nullptr;
}

void CameraManager::SetBars(float y) {
  if (topBar) topBar->SetPositionY(y);
  if (bottomBar) bottomBar->SetPositionY(-y);
}

// Clear must have run since the last level. MainCamera takes the front of the list, so a camera
// left over there would hide the new one. Global::cameraMin and cameraMax must already hold the
// level's limits.
void CameraManager::InitLevel() {
  auto camera = std::make_unique<CameraComponent>();
  camera->target = GameObjectFactory::Instance().FindByName("Player");
  camera->cellX = &Global::camMatrix.At(0, 3);
  camera->cellY = &Global::camMatrix.At(1, 3);
  cameras.push_back(std::move(camera));

  shakeOffsetX = 0.0f;
  shakeOffsetY = 0.0f;
  yEase = 0.0f;
  // Works only after the camera is in the list, since TargetY reads through it. Starting from the
  // present height keeps the first Update from easing over a distance the target never moved.
  lastTargetY = TargetY();
  minX = Global::cameraMin.x;
  maxX = Global::cameraMax.x;
  inputEnabled = true;
  ambushLock = false;
  cinematicActive = false;
  letterboxState = 0;
  shakeTime = 0.0f;
  shakeMagnitude = 0.0f;
  xEase = 0.0f;
  targetXStep = 0.0f;
  lastTargetX = 0.0f;

  GameObjectFactory& factory = GameObjectFactory::Instance();
  // These four pointers may be null when a prefab fails, so their users test them first.
  leftBarrier = factory.CreatePrefab("prefab/ambush_barrier_left.json");
  rightBarrier = factory.CreatePrefab("prefab/ambush_barrier_right.json");
  topBar = factory.CreatePrefab("prefab/BlackRect.json");
  bottomBar = factory.CreatePrefab("prefab/BlackRect.json");
  for (GameObject* object : {leftBarrier, rightBarrier, topBar, bottomBar}) {
    if (object) object->InitializeComponents();
  }
  // Both bars come from one prefab whose picture lies above its edge line;
  // the bottom bar is that bar mirrored, so its picture lies below.
  if (bottomBar) {
    const Vector2D scale = bottomBar->GetScale();
    bottomBar->SetScale(Vector2D(scale.x, -scale.y));
  }
  SetBars(kBarOpenY);
}

void CameraManager::Clear() {
  // Parking goes before cameras.clear(), because the pointer to the view cell is reached through
  // the camera.
  if (CameraComponent* camera = MainCamera()) {
    if (camera->cellX) *camera->cellX = -kParkedX;
  }
  events.clear();
  cameras.clear();
  // The barrier, bar and HUD objects went with the level's object list; the
  // camera must not touch them again, nor show a deleted HUD sprite later.
  hiddenHudSprites.clear();
  leftBarrier = rightBarrier = topBar = bottomBar = nullptr;
  // A level can be left in the middle of a cinematic, which paused the AI; without this the pause
  // would carry over.
  ResumeAI();
}

void CameraManager::Shake(float duration, float increment) {
  // Overlapping shakes keep the longer time but add their strength. The limit is tested before
  // adding, so two increments of 15 give 30 and a third adds nothing until the shake has run out.
  shakeTime = std::max(shakeTime, duration);
  if (shakeMagnitude < 20.0f) shakeMagnitude += increment;
}

void CameraManager::Update(float dt) {
  CameraComponent* camera = MainCamera();
  // Without a target the whole frame is skipped, letterbox and event queue included, not just the
  // follow step.
  if (!camera || !camera->target || !camera->cellX || !camera->cellY) return;
  float& cellX = *camera->cellX;
  float& cellY = *camera->cellY;

  // Undo the last shake step even when shaking was switched off since, or
  // the offset would stay in the view for good.
  cellX -= shakeOffsetX;
  cellY -= shakeOffsetY;
  shakeOffsetX = 0.0f;
  shakeOffsetY = 0.0f;

  UpdateLetterbox(dt);

  // The event runs before the follow step because it may change minX, maxX or, in a cinematic,
  // write the cells itself. On false the cells are left as the event set them.
  if (UpdateFrontEvent(dt)) {
    const float targetX = TargetX();
    const float targetY = TargetY();

    // Vertical ease: a fortieth of what is left per frame, never below the
    // floor nor, under the ambush lock, above the ceiling.
    yEase += lastTargetY - targetY;
    // Without the lock the ceiling is the largest float, so topCell lies far below any real cell
    // value and limits nothing. The max keeps the ceiling from sinking under the floor of 340,
    // where the two limits would contradict each other.
    const float topCell = -std::max(AmbushCeilingY(), kLowestCameraY);
    float newY = cellY;
    if (yEase != 0.0f) {
      float s;
      if (yEase > kEpsilon) {
        s = yEase < 1.0f ? 0.3f : yEase * 10.0f / 400.0f;
      } else {
        s = yEase > -1.0f ? -0.3f : -(std::fabs(yEase) * 10.0f / 400.0f);
      }
      // A refused step leaves yEase untouched. The distance stays owed, so a target that drops
      // below the floor and climbs back cancels it out and the view does not drift. Upward cell
      // steps pass even above the ceiling, as they lower the camera towards it.
      if (cellY + s < -kLowestCameraY && (cellY + s >= topCell || s > 0.0f)) {
        const float rest = yEase > kEpsilon ? yEase - s : std::fabs(yEase - s);
        if (rest < kEpsilon) s = yEase;
        yEase -= s;
        newY = cellY + s;
      }
    }
    if (newY > -kLowestCameraY) newY = -kLowestCameraY;
    if (newY < topCell) {
      // Above the ceiling (the lock began high): down to it at the same rate,
      // the distance left to the ease so the view comes back after the lock.
      const float gap = topCell - newY;
      // A gap of 100 closes by 2.5 in this frame, a gap of 20 by the minimum of 1, and a gap of
      // 0.4 by exactly 0.4.
      const float d = std::min(gap, std::max(1.0f, gap * 10.0f / 400.0f));
      newY += d;
      yEase -= d;
    }

    // Under the lock the goal is the present x, so the view stands still sideways while the
    // vertical ease goes on.
    const float goal = ambushLock ? cellX : -ClampFollow(targetX);
    if (std::fabs(xEase) <= kEpsilon) {
      cellX = goal;
      cellY = newY;
    } else {
      // Easing back to the player after an ambush.
      float s = 0.0f;
      if (xEase > 0.0f) {
        // A tenth of the distance per frame, at least 1. With the camera at 1000 and its goal at
        // 800, xEase is 200: the camera goes to 980 and 180 remains.
        s = std::max(1.0f, xEase * 40.0f / 400.0f);
        if (xEase - s < kEpsilon) s = xEase;
      } else {
        s = std::min(-1.0f, xEase * 40.0f / 400.0f);
        if (std::fabs(xEase - s) < kEpsilon) s = xEase;
      }
      xEase -= s;
      const float newCameraX = ClampFollow(-cellX - s);
      cellX = -newCameraX;
      cellY = newY;
      // The goal moves with the target, so its step is taken off the distance left. If the target
      // went 5 to the right in the example, 175 remains, which is 980 minus the new goal of 805.
      targetXStep = targetX - lastTargetX;
      lastTargetX = targetX;
      xEase -= targetXStep;
      // Exact equality works because newCameraX came out of ClampFollow, which computes the same
      // two sums. At a limit the view cannot go further, so the rest of the ease is dropped and
      // plain following takes over.
      if (cellX == -(minX + HalfWidth()) || cellX == -(maxX - HalfWidth())) xEase = 0.0f;
    }
    // Updated only in frames that follow. Height the target gains or loses while an event holds
    // the view is therefore picked up by yEase in the next following frame.
    lastTargetY = targetY;
  }

  if (Global::isCameraShake) UpdateShake(dt);
}

void CameraManager::UpdateShake(float dt) {
  shakeTime = std::max(0.0f, shakeTime - dt);
  if (shakeTime > 0.0f) {
    const float f = shakeTime > 1.0f ? 1.0f : shakeTime + 0.2f;
    // The sine term minus the magnitude is never above zero, so the view is pushed to one side
    // only: the camera goes up and not below its floor. At shakeTime 0.3 and magnitude 15, f is
    // 0.5 and the offset lies between -15 and 0.
    shakeOffsetY = (std::sin(100.0f * shakeTime) * shakeMagnitude - shakeMagnitude) * f;
    if (CameraComponent* camera = MainCamera()) {
      if (camera->cellY) *camera->cellY += shakeOffsetY;
    }
  } else {
    shakeOffsetY = 0.0f;
    shakeMagnitude = 0.0f;
  }
}

void CameraManager::UpdateLetterbox(float dt) {
  if (letterboxState == 1) {
    if (GameObject* hud = GameObjectFactory::Instance().FindByName("HUD")) {
      for (SpriteComponent* sprite : hud->GetSpriteComponents()) {
        // Sprites that were already invisible are not recorded, so ShowHiddenHud does not reveal
        // something hidden for another reason. The loop runs in each closing frame and also
        // catches sprites shown meanwhile.
        if (!sprite->visible) continue;
        sprite->visible = false;
        hiddenHudSprites.push_back(sprite);
      }
    }
    // Without bars (their prefab failed) the bars count as already closed.
    const float y = topBar ? topBar->GetPosition().y : kBarClosedY;
    // The step shrinks with the distance left; the minimum of 0.13 makes the bars arrive. From 510
    // at a dt of 1/60 the first step is about 2.67.
    const float step = std::max(0.13f, (y - kBarClosedY) / 60.0f * dt * 120.0f);
    SetBars(std::max(kBarClosedY, y - step));
    const float now = topBar ? topBar->GetPosition().y : kBarClosedY;
    if (now - kBarClosedY < kEpsilon) letterboxState = 0;
  } else if (letterboxState == 2) {
    const float y = topBar ? topBar->GetPosition().y : kBarOpenY;
    const float step = std::max(0.2f, (kBarOpenY - y) / 60.0f * dt * 120.0f);
    SetBars(std::min(kBarOpenY, y + step));
    const float now = topBar ? topBar->GetPosition().y : kBarOpenY;
    if (kBarOpenY - now < kEpsilon) {
      // Fully open bars end the cinematic. Resuming, thawing and showing the HUD happen here too,
      // so they do not depend on an event having done it.
      letterboxState = 0;
      cinematicActive = false;
      ResumeAI();
      ThawWorld();
      ShowHiddenHud();
    }
  }
}

bool CameraManager::UpdateFrontEvent(float dt) {
  if (events.empty()) return true;
  CameraEvent* front = events.front().get();
  bool follow = true;
  switch (front->state) {
    case CameraEvent::WAITING: follow = front->CheckTrigger(); break;
    case CameraEvent::HOLDING: follow = front->Hold(); break;
    case CameraEvent::CINEMATIC: follow = front->Cinematic(dt); break;
    default: break;
  }
  if (front->state != CameraEvent::FINISHED) return follow;
  // This destroys the event, so front must not be used below. The limits open wide before the next
  // event is asked, because its CheckTrigger may set its own in this same frame.
  events.pop_front();
  minX = 0.0f;
  maxX = std::numeric_limits<float>::max();
  return events.empty() ? true : events.front()->CheckTrigger();
}

void CameraManager::StartAmbush(bool combatMusic) {
  ambushLock = true;
  Shake(0.3f, 15.0f);
  if (combatMusic) AudioManager::Instance().CrossfadeMusic("Resources/Audio/UnfazedByCalamityB.ogg", 0.4f);

  const float half = HalfWidth();
  const float width = static_cast<float>(Global::gameWidth);
  const CameraComponent* camera = MainCamera();
  const float cellX = camera && camera->cellX ? *camera->cellX : 0.0f;
  float left = 0.0f;
  float right = 0.0f;
  // Equality tells that the view is pinned to the left limit, where the target is not at its
  // centre. The walls then follow the view: with minX 0 and width 1280 they stand at -50 and 1330.
  if (cellX == -(minX + half)) {
    left = minX - 50.0f;
    right = minX + width + 50.0f;
  } else if (cellX == -(maxX - half)) {
    left = maxX - width - 50.0f;
    right = maxX + 50.0f;
  } else {
    left = TargetX() - half - 50.0f;
    right = TargetX() + half + 50.0f;
  }
  if (leftBarrier) leftBarrier->SetPositionX(left);
  if (rightBarrier) rightBarrier->SetPositionX(right);
}

void CameraManager::EndAmbush() {
  ambushLock = false;
  AudioManager::Instance().CrossfadeMusic("Resources/Audio/UnfazedByCalamity.ogg", 0.4f);
  // The view stood still while the target walked, and this is the distance between them now.
  // lastTargetX must be set along with it, or the first eased frame would count all movement since
  // the last ease as one step.
  xEase = CameraX() - FollowX();
  lastTargetX = TargetX();
  if (leftBarrier) leftBarrier->SetPositionX(-100000000.0f);
  if (rightBarrier) rightBarrier->SetPositionX(-100000000.0f);
  RequestSigh();
}

float CameraManager::InsideAmbush(float x) const {
  if (!ambushLock || !leftBarrier || !rightBarrier) return x;
  const float left = leftBarrier->GetPosition().x + kAmbushInset;
  const float right = rightBarrier->GetPosition().x - kAmbushInset;
  // std::clamp needs its bounds in order, so walls less than 300 apart give their midpoint. For a
  // view centred on 1000 at width 1280 the walls are at 310 and 1690, and x is kept within 460 to
  // 1540.
  if (left > right) return (left + right) / 2.0f;
  return std::clamp(x, left, right);
}

float CameraManager::AmbushCeilingY() const {
  constexpr float kNone = std::numeric_limits<float>::max();
  if (!ambushLock) return kNone;
  float lowest = kNone;
  const auto look = [&lowest](const AIComponent* member) {
    if (!member || !member->ambushMember || member->state == AI_DEAD || !member->GetOwner()) return;
    lowest = std::min(lowest, member->GetOwner()->GetPosition().y);
  };
  const AIManager& ai = AIManager::Instance();
  for (const AIManager::AIList* list : ai.lists) {
    if (!list) continue;
    for (const AIComponent* member : *list) look(member);
  }
  for (const AIComponent* member : ai.pending) look(member);
  if (lowest == kNone) return kNone;
  const float half = static_cast<float>(Global::gameHeight) / 2.0f;
  // At height 720, a lowest member at 200 allows a centre up to 400, which puts the bottom edge at
  // 40. A target at 700 needs at least 640 and wins through the max.
  return std::max(lowest + half - kAmbushMemberMargin, TargetY() + kAmbushTargetHeadroom - half);
}

void CameraManager::ReleaseFrontBarrier() {
  if (events.empty()) return;
  // The offset is worked out before Release changes the limits that FollowX uses. With xEase
  // cleared, the next following frame goes straight to the clamped target.
  events.front()->Release(CameraX() - FollowX());
  xEase = 0.0f;
}

void CameraManager::LoadBarriers(const std::string& path) {
  JSONSerializer stream;
  stream.Open(path, "rb");
  if (!KB_CHECK(stream.IsGood(), "Bad stream!!")) {
    KB_LOG(LOG_ERROR, "Barrier file \"" << path << "\": missing, unreadable or not a JSON object; no arena events");
    return;
  }
  const rapidjson::Value& barriers = JSONSerializer::Member(stream.document, "Barriers");
  if (!barriers.IsArray()) {
    KB_LOG(LOG_ERROR, "Barrier file \"" << path << "\": \"Barriers\" is "
                                        << (barriers.IsNull() ? "missing" : "not an array") << "; no arena events");
    return;
  }
  for (rapidjson::SizeType i = 0; i < barriers.Size(); ++i) {
    const rapidjson::Value& entry = barriers[i];
    Vector2D trigger, min, max;
    const char* bad = nullptr;
    if (!entry.IsObject()) bad = "is not an object";
    else if (!ReadPair(entry, "Trigger", trigger)) bad = "needs \"Trigger\" as [x, y]";
    else if (!ReadPair(entry, "Min", min)) bad = "needs \"Min\" as [x, y]";
    else if (!ReadPair(entry, "Max", max)) bad = "needs \"Max\" as [x, y]";
    else if (!JSONSerializer::Member(entry, "Release").IsNumber()) bad = "needs \"Release\" as a number";
    // One bad entry costs only itself. The entries after it are still read, and file order becomes
    // queue order.
    if (bad) {
      KB_LOG(LOG_ERROR, "Barrier file \"" << path << "\": entry " << i << " " << bad << "; skipped");
      continue;
    }
    // Truncated toward zero; kept inside the int range so the cast is defined.
    const double release = std::clamp(JSONSerializer::NumberOf(JSONSerializer::Member(entry, "Release")),
                                      static_cast<double>(std::numeric_limits<int32_t>::min()),
                                      static_cast<double>(std::numeric_limits<int32_t>::max()));
    // The event's constructor looks up its tentacle and walls by name at once, so the level's
    // objects must exist before the barriers are loaded.
    events.push_back(std::make_unique<CameraBarrierEvent>(trigger, min, max, static_cast<int32_t>(release)));
  }
}

void CameraManager::DropPassedEvents(float x) {
  while (!events.empty()) {
    const auto* barrier = dynamic_cast<const CameraBarrierEvent*>(events.front().get());
    // Stops at the first event that is not passed, even if later ones are. With max.x 5000, x 5000
    // keeps the event and 5001 drops it.
    if (!barrier || !(x > barrier->max.x)) break;
    events.pop_front();
  }
}

void CameraManager::FreezeWorld() {
  // Each start index is set to the present length of its list, so a pass beginning there has
  // nothing to visit.
  PhysicsManager::Instance().SetStartIndex(PhysicsManager::Instance().ListCount());
  TimerManager::Instance().startIndex = static_cast<unsigned>(TimerManager::Instance().lists.size());
  ParticleSystemManager::Instance().startIndex =
      static_cast<uint32_t>(ParticleSystemManager::Instance().layers.size());
}

void CameraManager::ThawWorld() {
  // Goes back to zero, not to the values from before the freeze.
  PhysicsManager::Instance().SetStartIndex(0);
  TimerManager::Instance().startIndex = 0;
  ParticleSystemManager::Instance().startIndex = 0;
}

void CameraManager::PauseAI() { AIManager::Instance().Pause(); }

void CameraManager::ResumeAI() { AIManager::Instance().Resume(); }

void CameraManager::RequestSigh() {
  // Calling an empty std::function throws, hence the test.
  if (sighRequest) sighRequest();
}
