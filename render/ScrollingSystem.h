#pragma once
#include <vector>

#include "engine/Plugin.h"
#include "engine/Singleton.h"

class ScrollingComponent;

// Updates every scrolling background once a frame; one flat list, never
// frozen by states.
class ScrollingSystem : public Plugin, public Singleton<ScrollingSystem> {
 public:
  static ScrollingSystem& Instance();

  void Update(float dt) override;

  // A background joins at the end (the removals waiting for a batch made first).
  void Join(ScrollingComponent* component);
  // Takes the first entry of the background out. While a RemovalBatch is
  // open this waits for it, and all that left go in one pass over the list.
  void Leave(ScrollingComponent* component);
  // Makes the removals waiting for a batch now: for a reader of the list.
  void ApplyRemovals();

  std::vector<ScrollingComponent*> components;  // registration order

 private:
  friend class Singleton<ScrollingSystem>;
  ScrollingSystem();
  ~ScrollingSystem() override = default;
  std::vector<ScrollingComponent*> leaving;  // waiting for the open batch
};
