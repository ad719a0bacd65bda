#include "render/CameraBarrierEvent.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/AudioManager.h"
#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/Global.h"
#include "engine/Logger.h"
#include "render/CameraManager.h"
#include "render/ComplexSpriteComponent.h"
#include "render/SpriteComponent.h"

namespace {

constexpr float kEpsilon = std::numeric_limits<float>::epsilon();

float HalfWidth() { return static_cast<float>(Global::gameWidth / 2); }

// A wall without a sprite has nothing to fade and counts as faded.
float WallAlpha(const GameObject* wall) {
  const auto sprites = wall->GetSpriteComponents();
  return sprites.empty() ? -1.0f : sprites.front()->alpha;
}

}  // namespace

CameraBarrierEvent::CameraBarrierEvent(const Vector2D& trigger, const Vector2D& min, const Vector2D& max,
                                       int32_t kills)
    : trigger(trigger), min(min), max(max), killsLeft(kills) {
  GameObjectFactory& factory = GameObjectFactory::Instance();
  tentacle = factory.FindByName("TentacleEmergeSmash");
  if (factory.objectLists.empty()) return;
  int found = 0;
  for (GameObject* object : *factory.objectLists.back()) {
    if (!object || object->name != "DWall") continue;
    if (found < kMaxWalls) walls[found] = object;
    ++found;
  }
  if (found > kMaxWalls) {
    KB_LOG(LOG_WARNING, "Arena event: " << found << " \"DWall\" objects; only the first " << kMaxWalls
                                        << " are used");
  }
}

bool CameraBarrierEvent::CheckTrigger() {
  CameraManager& cm = CameraManager::Instance();
  const CameraComponent* camera = cm.MainCamera();
  const float cellX = camera && camera->cellX ? *camera->cellX : 0.0f;
  if (trigger.x > cellX) {
    state = HOLDING;
    cm.minX = min.x;
    cm.maxX = max.x;
    if (cm.events.size() != 1) {
      for (int i = 0; i < kMaxWalls; ++i) {
        if (walls[i]) walls[i]->SetPositionX(i < 6 ? max.x : max.x - 25.0f);
      }
    }
  }
  return true;
}

bool CameraBarrierEvent::CountKill() {
  CameraManager& cm = CameraManager::Instance();
  if (!cm.events.empty() && cm.events.front()->state == HOLDING) --killsLeft;
  return true;
}

void CameraBarrierEvent::Release(float) {
  killsLeft = 0;
  // An ambush can begin and end while the camera still lags short of the
  // arena's trigger. The arena does not hold the camera yet, and clamping it
  // to the arena now would stop it at max x - W/2, which can be the trigger
  // itself (1-1 at 1920 wide): the arena would stay shut for good. It opens
  // once the camera passes the trigger, with no kills left to wait for.
  if (state == WAITING) return;
  CameraManager& cm = CameraManager::Instance();
  cm.minX = min.x;
  cm.maxX = max.x;
}

bool CameraBarrierEvent::Hold() {
  if (killsLeft > 0) return true;
  CameraManager& cm = CameraManager::Instance();
  state = CINEMATIC;
  const float cameraX = cm.CameraX();
  const float rightMost = cm.maxX - HalfWidth();
  if (std::fabs(rightMost - cameraX) > kEpsilon) {
    panDistance = rightMost - cameraX;
    if (cameraX - cm.minX < 640.0f) panDistance = -panDistance;
  }
  panX = -cameraX;
  cm.inputEnabled = false;
  cm.letterboxState = 1;
  cm.PauseAI();
  cm.FreezeWorld();
  return false;
}

bool CameraBarrierEvent::Cinematic(float) {
  CameraManager& cm = CameraManager::Instance();
  const CameraComponent* camera = cm.MainCamera();
  if (!camera || !camera->cellX || !camera->cellY) return true;
  float& cellX = *camera->cellX;
  float& cellY = *camera->cellY;

  if (!returning && !emerged) {
    if (panDistance > 0.0f) {
      float s = std::max(1.0f, panDistance * 20.0f / 400.0f);
      if (panDistance - s < kEpsilon) s = panDistance;
      panDistance -= s;
      panX -= s;
      cellX = panX;
      returnDistance = -cellX - cm.TargetX();
      savedY = cellY;
      return false;
    }
    returnDistance = -cellX - cm.TargetX();
    savedY = cellY;
    if (tentacle) {
      tentacle->SetPosition(Vector2D(-cellX, -savedY - 500.0f));
      if (auto* sprite = tentacle->GetComponent<ComplexSpriteComponent>()) sprite->PlayAnimation("TENTACLEEMERGE", true);
    }
    emerged = true;
  }

  if (emerged && tentacle && tentacle->GetPosition().y < 350.0f) {
    tentacle->SetPositionY(tentacle->GetPosition().y + 10.0f);
  }

  if (SmashDue()) Smash();

  if (tentacle && countdown < 100) tentacle->SetPositionY(tentacle->GetPosition().y - 20.0f);

  if (emerged) return false;

  if (returning && returnDistance != 0.0f) {
    float s = 0.0f;
    if (returnDistance > 0.0f) {
      s = std::max(1.0f, returnDistance * 20.0f / 400.0f);
      if (returnDistance - s < kEpsilon) s = returnDistance;
    } else {
      s = returnDistance > -1.0f ? -0.3f : returnDistance * 50.0f / 400.0f;
      if (returnDistance - s > 0.0f) s = returnDistance;
    }
    returnDistance -= s;
    panX += s;
    cellX = panX;
    return false;
  }

  if (tentacle && tentacle->GetPosition().y > -500.0f) {
    tentacle->SetPositionY(tentacle->GetPosition().y - 15.0f);
    return false;
  }

  // Control comes back while the bars are still opening, and the HUD with it.
  cm.inputEnabled = true;
  cm.ShowHiddenHud();
  state = FINISHED;
  cm.maxX = Global::cameraMax.x;
  cm.ResumeAI();
  cm.ThawWorld();
  return true;
}

bool CameraBarrierEvent::SmashDue() {
  // The smash lands on the emerge animation's twentieth frame. Without a
  // tentacle, without its emerge animation or with one that ends sooner there
  // is nothing more to wait for: it runs now, so the arena still opens.
  const ComplexSpriteComponent* sprite = tentacle ? tentacle->GetComponent<ComplexSpriteComponent>() : nullptr;
  if (sprite && static_cast<int>(sprite->frameIndex) >= 20) return true;
  const bool waitable = sprite && sprite->playLabel == "TENTACLEEMERGE" && sprite->isPlaying;
  if (!waitable && !shortEmergeReported && sprite) {
    KB_LOG(LOG_WARNING, "Arena event: \"TentacleEmergeSmash\" has no \"TENTACLEEMERGE\" animation that reaches "
                        "frame 20; the barricade is smashed without waiting for it");
    shortEmergeReported = true;
  }
  return !waitable;
}

void CameraBarrierEvent::Smash() {
  CameraManager& cm = CameraManager::Instance();
  if (!soundPlayed) {
    AudioManager::Instance().PlaySound("resources/audio/TENTACLEONBARRICADE.wav", 0.2f);
    soundPlayed = true;
  }
  const int32_t v = countdown;
  --countdown;
  if (v <= 0) {
    returning = true;
    emerged = false;
    cm.letterboxState = 2;
  } else if (const CameraComponent* camera = cm.MainCamera(); camera && camera->cellY) {
    // A vertical shake that dies away and ends where it started.
    const int32_t n = countdown;
    const int32_t k = n / 5;
    *camera->cellY = (savedY - static_cast<float>(k)) + static_cast<float>(k) * std::sin(static_cast<float>(n));
  }
  FadeWalls();
}

void CameraBarrierEvent::FadeWalls() {
  if (!wallsGone) {
    // No walls at all: nothing to fade.
    const float first = walls[0] ? WallAlpha(walls[0]) : -1.0f;
    for (GameObject* wall : walls) {
      if (!wall) continue;
      for (SpriteComponent* sprite : wall->GetSpriteComponents()) {
        sprite->alpha -= 0.1f;
        break;
      }
    }
    if (first < 0.0f) wallsGone = true;
  }
  if (wallsGone) {
    for (GameObject* wall : walls) {
      if (!wall) continue;
      if (WallAlpha(wall) >= kEpsilon) break;
      wall->SetPositionX(-999999.0f);
    }
  }
}
