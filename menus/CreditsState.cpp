/*
 * Lays a credits picture over the running state, which goes on receiving input. Init adds the
 * sprite layer and makes the background, and Free removes the layer. HowToPlayState uses the
 * static helpers too.
 */
#include "menus/CreditsState.h"

#include "engine/AudioManager.h"
#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "flow/StateManager.h"
#include "render/SpriteRegistry.h"

CreditsState::~CreditsState() = default;

void CreditsState::PlayEnterSound() { AudioManager::Instance().PlaySound("Resources/Audio/Enter.wav", 0.2f); }
void CreditsState::PlayExitSound() { AudioManager::Instance().PlaySound("Resources/Audio/Back.wav", 0.2f); }

void CreditsState::ForwardInput(float dt) {
  StateManager& states = StateManager::Instance();
  const size_t n = states.subStates.size();
  // With three sub-states on the stack the one at index 1 gets the input. The test also keeps the
  // unsigned n - 2 from wrapping round when fewer than two are there.
  BaseState* below = n >= 2 ? states.subStates[n - 2] : states.mainState;
  if (below) below->HandleInput(dt);
}

void CreditsState::AddSpriteLayer(std::vector<SpriteComponent*>& layer) {
  if (layer.capacity() < 1024) layer.reserve(1024);
  SpriteRegistry::Instance().AddLayer(layer);
}

void CreditsState::OnEnter() { PlayEnterSound(); }
void CreditsState::OnExit() { PlayExitSound(); }
void CreditsState::HandleInput(float dt) { ForwardInput(dt); }

void CreditsState::Init() {
  AddSpriteLayer(spriteLayer);
  if (GameObject* background = GameObjectFactory::Instance().CreatePrefab("Prefab/creditsbackground.json"))
    background->InitializeComponents();
}

void CreditsState::Free() { SpriteRegistry::Instance().RemoveLayer(spriteLayer); }
