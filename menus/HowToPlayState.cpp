/*
 * Shows a how-to-play picture over the running state and turns its pages by clicks on two arrows.
 * Init makes the objects and takes the last page from the number of the background's animations.
 * HandleInput changes `page`, and ShowPage plays the animation named by that number, so the
 * animations need the names "0", "1" and so on without gaps.
 */
#include "menus/HowToPlayState.h"

#include <string>

#include "engine/ScreenLayout.h"
#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/InputManager.h"
#include "engine/InputState.h"
#include "menus/CreditsState.h"
#include "platform/VirtualKeys.h"
#include "render/AnimationSpriteCom.h"
#include "render/SpriteRegistry.h"

namespace {
GameObject* CreateInitialized(const char* path) {
  GameObject* object = GameObjectFactory::Instance().CreatePrefab(path);
  if (object) object->InitializeComponents();
  return object;
}

bool Within30(const Vector2D& mouse, const GameObject* arrow) {
  const Vector2D at = arrow->GetPosition();
  const float dx = mouse.x - at.x;
  const float dy = mouse.y - at.y;
  // Squared distances save the root. An offset of 18 and 24 gives 324 + 576 = 900, exactly 30
  // away, and counts as outside.
  return dx * dx + dy * dy < 900.0f;
}
}  // namespace

HowToPlayState::~HowToPlayState() = default;

void HowToPlayState::OnEnter() { CreditsState::PlayEnterSound(); }
void HowToPlayState::OnExit() { CreditsState::PlayExitSound(); }

void HowToPlayState::Init() {
  CreditsState::AddSpriteLayer(spriteLayer);
  background = CreateInitialized("Prefab/htpbackground.json");
  const AnimationSpriteCom* pages = background ? background->GetComponent<AnimationSpriteCom>() : nullptr;
  // Without pages the picture only ever shows page "0".
  lastPage = pages && !pages->animations.empty() ? static_cast<int>(pages->animations.size()) - 1 : 0;
  CreateInitialized("Prefab/button_arrow_left.json");
  CreateInitialized("Prefab/button_arrow_right.json");
  page = 0;
  ShowPage();
}

void HowToPlayState::Free() { SpriteRegistry::Instance().RemoveLayer(spriteLayer); }

void HowToPlayState::ShowPage() {
  if (AnimationSpriteCom* pages = background ? background->GetComponent<AnimationSpriteCom>() : nullptr)
    pages->Play(std::to_string(page), false, true);
}

void HowToPlayState::HandleInput(float dt) {
  // The state below goes first, so it sees a click before the latch here marks it as used.
  CreditsState::ForwardInput(dt);
  InputState* keys = InputManager::Instance().state;
  if (!keys || !keys->down[VK::LBUTTON] || keys->latched[VK::LBUTTON]) return;
  // The latch makes a held button count once; it is set even when the click misses both arrows.
  keys->latched[VK::LBUTTON] = 1;

  const GameObjectFactory& factory = GameObjectFactory::Instance();
  const GameObject* left = factory.FindByName("LeftArrowBtn");
  const GameObject* right = factory.FindByName("RightArrowBtn");
  if (!left || !right) return;
  const Vector2D mouse = ScreenLayout::ToDesign(InputManager::Instance().GetMousePosition());
  if (Within30(mouse, left)) {
    // Pages wrap round: with lastPage 3, left from 0 gives 3 and right from 3 gives 0.
    page = page - 1 < 0 ? lastPage : page - 1;
  } else if (Within30(mouse, right)) {
    page = page + 1 > lastPage ? 0 : page + 1;
  } else {
    return;
  }
  ShowPage();
}
