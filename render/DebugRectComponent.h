#pragma once
#include "render/SpriteComponent.h"

// The green rectangle that shows a collision box while debug drawing is on.
class DebugRectComponent : public SpriteComponent {
 public:
  void Initialize() override;  // joins the renderer's debug-rectangle list
  void Shutdown() override;    // leaves it
  // Takes every entry out; false when it was not in the list.
  bool RemoveFromDebugList();
  // Takes every entry out, as RemoveFromDebugList does; while a RemovalBatch
  // is open this waits for it, and all that left go in one pass over the list.
  void LeaveDebugList();
  // Makes the removals waiting for a batch now: for a reader of the list.
  static void ApplyWaiting();
};
