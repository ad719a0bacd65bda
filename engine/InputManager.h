#pragma once

#include "engine/Plugin.h"
#include "engine/Singleton.h"
#include "engine/Vector2D.h"

class InputState;

// Keys, buttons and the cursor for the states and controllers. Its update runs
// after the states', so they see this frame's presses and releases before the
// release marks are cleared.
class InputManager : public Plugin, public Singleton<InputManager> {
 public:
  static InputManager& Instance();

  void Update(float dt) override;

  // True once per press: the first caller takes it.
  bool IsKeyTriggered(int key);
  // The left button went up since the last update.
  bool IsMouseReleased() const;
  bool AnyKeyDown() const;
  // The cursor in game units centred on the view, without the camera.
  Vector2D GetMousePosition() const;
  // Whether a mouse message has placed the cursor yet (it reads as the
  // window's top-left corner until then).
  bool MousePositionKnown() const;
  // Takes ownership of the key block, replacing any earlier one.
  void SetState(InputState* block);

  float mouseWorldX = 0.0f;
  float mouseWorldY = 0.0f;
  InputState* state = nullptr;

 private:
  friend class Singleton<InputManager>;
  InputManager();
  ~InputManager() override;
};
