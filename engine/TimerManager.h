#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "engine/Plugin.h"
#include "engine/Singleton.h"
#include "engine/Timer.h"

// Owns every timer. Timers live in one list per loaded state (the lists are the
// states'); a new timer waits in `pending` and, at the end of the next update,
// joins the list that was newest when it was made, so it first ticks a frame
// later and goes away with the state it was made in.
class TimerManager : public Plugin, public Singleton<TimerManager> {
 public:
  using TimerList = std::vector<ITimer*>;

  static TimerManager& Instance();

  // A clock: interval 1, endless, no owner, no callback. Not started.
  template <typename T>
  Timer<T>* AddTimer() {
    return AddTimer<T>(nullptr, nullptr, 1.0f, 0);
  }
  template <typename T>
  Timer<T>* AddTimer(T* owner, float interval, int32_t repeat) {
    return AddTimer<T>(owner, nullptr, interval, repeat);
  }
  template <typename T>
  Timer<T>* AddTimer(T* owner, typename Timer<T>::Callback callback, float interval, int32_t repeat) {
    ApplyRemovals();  // a timer made now outlives the owners' earlier removal
    auto* timer = new Timer<T>(owner, callback, interval, repeat);
    timer->home = lists.empty() ? nullptr : lists.back();
    pending.push_back(timer);
    return timer;
  }

  void Update(float dt) override;

  // Deletes the timers of the newest list and empties it, the pending timers
  // bound for it included.
  void ClearCurrentList();
  // Deletes the timers of `list`, and the pending ones bound for it, and takes
  // every occurrence of it out of `lists`.
  void RemoveList(TimerList* list);
  // Drops every timer made for `owner` (its whole object's address), pending
  // ones included. Inside the update a dropped timer is detached at once and
  // deleted once the pass is over, so a callback may drop its own timer.
  void RemoveOwner(const void* owner);
  // The same for every one of `owners`, in one pass over the lists. While a
  // RemovalBatch is open (outside the update) the timers are dropped when it
  // closes, all the owners removed meanwhile in one pass; making a timer,
  // the update and the lists' changes drop them first.
  void RemoveOwners(std::span<const void* const> owners);

  unsigned startIndex = 0;
  std::vector<TimerList*> lists;
  TimerList pending;

 private:
  friend class Singleton<TimerManager>;
  TimerManager();
  ~TimerManager() override;
  void ApplyRemovals();
  void RemoveNow(std::span<const void* const> owners);
  void Discard(ITimer* timer);
  void DeleteDiscarded();
  void DiscardPendingFor(const TimerList* list);
  void MovePending();

  bool updating = false;
  uint64_t listsVersion = 0;  // bumped whenever a list is emptied or removed
  TimerList discarded;        // dropped during the pass, deleted after it
  std::vector<const void*> leavingOwners;  // removed in an open batch
};
