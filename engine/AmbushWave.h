#pragma once
#include <string>
#include <vector>

#include "engine/Vector2D.h"

// One enemy of an ambush wave: the prefab it is made from and where it appears.
struct AmbushEntry {
  std::string prefab;
  Vector2D position;
};

// The enemies that appear together; the next wave waits until they are dead.
using AmbushWave = std::vector<AmbushEntry>;
