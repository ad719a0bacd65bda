#pragma once
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "engine/Checkpoint.h"
#include "engine/Singleton.h"

class GameObject;

// Builds a level from its file in the top state: checkpoints, camera limits,
// placed objects, then the level's spawn triggers, camera barriers and tile
// map. Keeps the checkpoints and the name of the next level for the gameplay
// state. Menu screens use a reduced file of placed objects only.
class LevelFactory : public Singleton<LevelFactory> {
 public:
  static LevelFactory& Instance();

  // From the start; returns the level's name, empty when the file is bad.
  std::string LoadLevel(const std::string& path);
  // A restart at a checkpoint: what lies left of x is not built again.
  std::string LoadLevelAtCheckpoint(const std::string& path, float x);
  std::string LoadLevelFrom(const std::string& path, float lowestX);
  void LoadMenuLevel(const std::string& path);

  std::vector<Checkpoint> checkpoints;
  std::string nextLevel;

 private:
  friend class Singleton<LevelFactory>;
  LevelFactory() = default;
  LevelFactory(const LevelFactory&) = delete;
  LevelFactory& operator=(const LevelFactory&) = delete;

  struct Placed {
    GameObject* object = nullptr;
    bool hasTransform = false;
    float x = 0.0f;
    float y = 0.0f;
  };
  // Creates, places and initialises the object of one entry. With a lowest
  // x, a Destructible object left of it is destroyed instead (object null).
  // Null also when the entry is malformed or its prefab cannot be built.
  Placed PlaceObject(const rapidjson::Value& entry, const std::string& where, const float* lowestX);
};
