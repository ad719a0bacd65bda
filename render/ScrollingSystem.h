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

  std::vector<ScrollingComponent*> components;  // registration order

 private:
  friend class Singleton<ScrollingSystem>;
  ScrollingSystem();
  ~ScrollingSystem() override = default;
};
