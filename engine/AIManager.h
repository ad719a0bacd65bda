#pragma once
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "engine/AmbushWave.h"
#include "engine/Plugin.h"
#include "engine/Singleton.h"

class AIComponent;
class GameObject;

// Updates every AIComponent once a frame, one list per loaded state (the lists
// are the states'), forwards focus mode to them, can pause the whole AI, and
// runs the ambush waves a spawn trigger hands over: each wave appears when the
// previous one is dead, and the last one's end releases the arena.
class AIManager : public Plugin, public Singleton<AIManager> {
 public:
  using AIList = std::vector<AIComponent*>;

  static AIManager& Instance();

  // Joins the newest list at the end of the next update.
  void Add(AIComponent* component);
  // One entry out of the first list that holds it, counting from the oldest,
  // and every entry out of the components still waiting to join. While a
  // RemovalBatch is open this waits for it to close, and all that left go in
  // one pass over each list; adding, updating and clearing make the waiting
  // removals first.
  void Remove(AIComponent* component);
  void Update(float dt) override;

  // Level start: no ambush, and listen to focus mode again.
  void InitLevel();
  // Level unload: empties the newest list and the waiting components.
  void Clear();
  void Pause();
  void Resume();
  void OnSlowTime(bool on);

  // An enemy aimed at the object named "Player", and one that climbs out of
  // the ground playing "emerge": the enemy classes the game installed decide.
  static void SetPlayerTarget(GameObject* object);
  static void PlayKappaEmerge(GameObject* object);

  unsigned startIndex = 0;
  std::vector<AIList*> lists;
  AIList pending;
  std::vector<AmbushWave> waves;
  bool paused = false;
  int32_t listenerId = -1;
  bool waveCleared = true;
  bool ambushActive = false;
  int32_t remaining = 0;
  bool releaseBarrier = false;

 private:
  friend class Singleton<AIManager>;
  AIManager();
  ~AIManager() override = default;

  void SpawnAmbushWave();
  void ApplyRemovals();  // those waiting for a batch
  void RemoveNow(AIComponent* component);
  // Calls `call` on every component of the unfrozen lists, each list copied
  // first so a call may add or remove components.
  template <typename Call>
  void ForEachActive(Call call);

  int passDepth = 0;  // passes nest: an update may switch focus mode
  // Removed while a pass runs: skipped for the rest of that pass, since the
  // removal usually comes with the component's deletion.
  std::unordered_set<AIComponent*> removedInPass;
  AIList leaving;  // removed in an open batch, in order; once for each removal
};
