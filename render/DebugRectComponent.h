#pragma once
#include "render/SpriteComponent.h"

// The green rectangle that shows a collision box while debug drawing is on.
class DebugRectComponent : public SpriteComponent {
 public:
  void Initialize() override;  // joins the renderer's debug-rectangle list
  void Shutdown() override;    // leaves it
  // Takes every entry out; false when it was not in the list.
  bool RemoveFromDebugList();
};
