#pragma once
#include <unordered_set>
#include <vector>

#include "engine/Plugin.h"
#include "engine/Singleton.h"

class GameObject;

// Destroys queued objects at its own place in the frame, after every system
// that may still use them, and holds back an object while one of its
// non-looping particle systems still shows particles.
class CleanupSystem : public Plugin, public Singleton<CleanupSystem> {
 public:
  static CleanupSystem& Instance();

  // Queues the object; null is ignored.
  void Destroy(GameObject* object);
  // Empties the queue without destroying anything.
  void Clear();
  void Update(float dt) override;

  // Called by the object model while an object goes away, its components
  // still alive: drops its queue entries and cancels the timers and tweens
  // made for its components, so none of them reaches freed memory.
  void Forget(GameObject* object);
  // Forget for many objects at once: one pass over the queue, the timers and
  // the tweens. Until ForgetDone, Forget of one of them does nothing more.
  void ForgetAll(const std::vector<GameObject*>& objects);
  void ForgetDone(const std::vector<GameObject*>& objects);

  std::vector<GameObject*> pending;

 private:
  friend class Singleton<CleanupSystem>;
  CleanupSystem() = default;
  ~CleanupSystem() override = default;
  static bool HeldByParticles(GameObject* object);

  // The entries taken by the running pass; `skip` marks those whose object
  // has gone meanwhile.
  std::vector<GameObject*> current;
  std::vector<char> skip;
  std::unordered_set<const GameObject*> forgotten;
};
