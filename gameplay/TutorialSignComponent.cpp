/*
 * Runs a sign that a touch of the player opens and a countdown closes. Its state lies in timeLeft
 * and in the label its sprite plays: "idle" when closed, "appear" while moving either way, "idle2"
 * when open. The end callback of "appear" moves the label on and tweens the picture's alpha. The
 * picture is a separate object made in Initialize, and its sprite is shared with a
 * TutorialMultiSignComponent on the same owner.
 */
#include "gameplay/TutorialSignComponent.h"

#include "engine/AIManager.h"
#include "engine/AudioManager.h"
#include "engine/Easing.h"
#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/PropertyRegistration.h"
#include "engine/TweenSystem.h"
#include "gameplay/TutorialMultiSignComponent.h"
#include "render/AnimationSpriteCom.h"
#include "render/SpriteComponent.h"

namespace {
constexpr int32_t kCollisionMessage = 0;
constexpr int32_t kPlayerTag = 2;
const char* const kImagePrefab = "Prefab/tut_sign/tut_sign_image.json";
}  // namespace

TutorialSignComponent::TutorialSignComponent() {
  messageHandlers[kCollisionMessage] = [this](GameObject* other) { OnCollide(other); };
}

TutorialSignComponent::~TutorialSignComponent() = default;

void TutorialSignComponent::Initialize() {
  AIManager::Instance().Add(this);
  // An existing image is kept, so a second Initialize makes no second picture and does not push
  // its sprite twice.
  if (image || !owner) return;
  image = GameObjectFactory::Instance().CreatePrefab(kImagePrefab);
  if (!image) return;  // reported by the factory
  SpriteComponent* sprite = ImageSprite();
  if (sprite) sprite->SetTexture(imageName);
  image->InitializeComponents();
  const Vector2D at = owner->GetPosition();
  image->SetPositionX(at.x);
  image->SetPositionY(at.y);
  if (!sprite) return;
  // The picture stays transparent until OnOpened tweens it in.
  sprite->alpha = 0.0f;
  if (auto* multi = owner->GetComponent<TutorialMultiSignComponent>()) multi->pictures.push_back(sprite);
}

void TutorialSignComponent::OnCollide(GameObject* other) {
  if (!other || other->tag != kPlayerTag || !owner) return;
  timeLeft = duration;  // every touch keeps an open sign open
  auto* sign = owner->GetComponent<AnimationSpriteCom>();
  // Only a sign resting closed starts to open; in any other label the touch has done its work by
  // refilling timeLeft.
  if (!sign || sign->GetPlayLabel() != "idle") return;
  sign->Play("appear", false, true);
  AudioManager::Instance().PlaySound("Resources/Audio/RURERIDIAPPEAR.wav", 0.5f);
  // Opening and closing share the "appear" animation, so each sets onEnd anew. A callback left
  // from the other direction would end in the wrong label.
  if (Animation* appear = sign->FindAnimation("appear")) appear->onEnd = [this] { OnOpened(); };
}

void TutorialSignComponent::Update(float dt) {
  if (timeLeft <= 0.0f || !owner) return;
  timeLeft -= dt;
  // Closing starts once, in the update where the count crosses zero: 0.01 left and a dt of 0.016
  // give -0.006, and later updates return at the top.
  if (timeLeft > 0.0f) return;
  auto* sign = owner->GetComponent<AnimationSpriteCom>();
  if (!sign) return;
  sign->Play("appear", false, false);
  AudioManager::Instance().PlaySound("Resources/Audio/RURERIDIDISAPPEAR.wav", 0.5f);
  if (Animation* appear = sign->FindAnimation("appear")) appear->onEnd = [this] { OnClosed(); };
}

void TutorialSignComponent::OnOpened() {
  if (auto* sign = owner->GetComponent<AnimationSpriteCom>()) sign->Play("idle2", false, true);
  if (SpriteComponent* sprite = ImageSprite()) {
    sprite->alpha = 0.0f;
    TweenSystem::Instance().AddTween<float>(sprite, &sprite->alpha, EaseLinear, nullptr, 1.0f, 0.0f);
  }
}

void TutorialSignComponent::OnClosed() {
  if (auto* sign = owner->GetComponent<AnimationSpriteCom>()) sign->Play("idle", false, true);
  if (SpriteComponent* sprite = ImageSprite()) {
    TweenSystem::Instance().AddTween<float>(sprite, &sprite->alpha, EaseLinear, nullptr, 0.0f, 0.0f);
  }
}

std::vector<SpriteComponent*> TutorialSignComponent::HideShownPictures(const std::vector<GameObject*>& objects) {
  std::vector<SpriteComponent*> hidden;
  for (GameObject* object : objects) {
    if (!object) continue;
    // An object may carry several signs, each with its own image, so the whole range is walked.
    const auto [first, last] = object->GetComponents<TutorialSignComponent>();
    for (auto it = first; it != last; ++it) {
      SpriteComponent* sprite = static_cast<TutorialSignComponent*>(*it)->ImageSprite();
      // Pictures already hidden or fully transparent are left out, so showing the returned ones
      // again reveals nothing that was not on screen before.
      if (!sprite || !sprite->visible || sprite->alpha <= 0.0f) continue;
      sprite->visible = false;
      hidden.push_back(sprite);
    }
  }
  return hidden;
}

SpriteComponent* TutorialSignComponent::ImageSprite() const {
  return image ? image->GetComponent<SpriteComponent>() : nullptr;
}

int RegisterTutorialSignComponentProperties() {
  RegisterFieldProperty("TutorialSignComponent", "ImageName", &TutorialSignComponent::imageName);
  RegisterFieldProperty("TutorialSignComponent", "Duration", &TutorialSignComponent::duration);
  return 0;
}

namespace {
// Initialising this constant registers the properties during static initialisation, without an
// explicit call.
const int registered = RegisterTutorialSignComponentProperties();
}
