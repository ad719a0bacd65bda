#pragma once
#include <cstdint>
#include <string>

class GameObject;

// A place a level can be restarted from, as the level file names it.
struct Checkpoint {
  int32_t id = 0;
  std::string nextLevel;
  float x = 0.0f;
  float y = 0.0f;
  GameObject* object = nullptr;  // belongs to the level's state; null without a transform
};
