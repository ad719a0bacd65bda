#pragma once
#include <list>
#include <string>
#include <vector>

#include "engine/AmbushWave.h"
#include "engine/Component.h"
#include "engine/Timer.h"
#include "engine/Vector2D.h"

class GameObject;

// An invisible volume that brings enemies into play the first time the player
// touches it: ambush waves handed to the AI manager, enemies already standing
// in the level that now emerge, and spawn points that release their prefabs
// one by one.
class SpawnTriggerComponent : public Component<SpawnTriggerComponent> {
 public:
  // A place where a list of prefabs appears, the first at the touch and each
  // further one `interval` seconds after the previous.
  struct SpawnPoint {
    // Timer callback, also called at the touch: spawns the front name.
    void SpawnNext();

    Vector2D location;
    Timer<SpawnPoint>* timer = nullptr;  // owned by TimerManager
    float interval = 0.0f;
    std::list<std::string> wave;  // front first
  };

  SpawnTriggerComponent() = default;
  SpawnTriggerComponent(const SpawnTriggerComponent&) = delete;
  SpawnTriggerComponent& operator=(const SpawnTriggerComponent&) = delete;
  // Drops the spawn points' timers first: a started timer must never call a
  // spawn point that is gone.
  ~SpawnTriggerComponent() override;

  void Initialize() override;
  void Deserialize(const rapidjson::Value& data, int& index) override;
  void OnCollide(GameObject* other);

  std::vector<SpawnPoint*> spawnPoints;  // owned
  bool triggered = false;
  std::vector<GameObject*> preSpawned;  // the state's objects
  std::vector<AmbushWave> eventWaves;
  bool barrier = false;
};
