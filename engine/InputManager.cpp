/*
 * Answers key and mouse queries from one InputState block that it owns and deletes. A slot's latch
 * is set when its press is consumed and cleared by Update once the slot is up, so a release can be
 * seen only between those two moments.
 */
#include "engine/InputManager.h"

#include "engine/Global.h"
#include "engine/InputState.h"

InputManager& InputManager::Instance() {
  static InputManager instance;
  return instance;
}

InputManager::InputManager() {
  PublishProfileCounter("Input", &updateTime);
  PublishProfileCounter("Max Input", &maxUpdateTime);
}

InputManager::~InputManager() { delete state; }

void InputManager::SetState(InputState* block) {
  if (block == state) return;
  delete state;
  state = block;
}

bool InputManager::IsKeyTriggered(int key) {
  if (!state || key < 0 || key > 255) return false;
  // A key held for ten frames triggers once: the first query sets the latch, which blocks the rest
  // until release.
  if (!state->down[key] || state->latched[key]) return false;
  state->latched[key] = 1;
  return true;
}

bool InputManager::IsMouseReleased() const { return state && !state->down[1] && state->latched[1]; }

bool InputManager::AnyKeyDown() const {
  if (!state) return false;
  for (uint8_t held : state->down) {
    if (held == 1) return true;
  }
  return false;
}

Vector2D InputManager::GetMousePosition() const {
  if (!state || Global::clientWidth == 0) return Vector2D(0.0f, 0.0f);
  // The width ratio scales both axes. With a client of 800 by 600 and a game width of 1600, the
  // mouse at (500, 200) gives (200, 200), with y pointing up.
  const float s = static_cast<float>(Global::gameWidth) / static_cast<float>(Global::clientWidth);
  // The half sizes are whole pixels, as the client size is.
  const auto halfW = static_cast<float>(Global::clientWidth / 2);
  const auto halfH = static_cast<float>(Global::clientHeight / 2);
  return Vector2D((state->mouseX - halfW) * s, (halfH - state->mouseY) * s);
}

bool InputManager::MousePositionKnown() const { return state && state->mouseSeen; }

void InputManager::Update(float) {
  const int64_t start = BeginTiming();
  if (state) {
    for (int slot = 0; slot < 256; ++slot) {
      if (!state->down[slot]) state->latched[slot] = 0;
    }
  }
  const Vector2D game = GetMousePosition();
  // Subtracting the camera's translation turns the screen position into a world one: 200 with a
  // translation of -50 gives 250.
  mouseWorldX = game.x - Global::camMatrix[3];
  mouseWorldY = game.y - Global::camMatrix[7];
  EndTiming(start);
}
