#include "engine/TimerManager.h"

#include <algorithm>

#include "engine/Global.h"
#include "engine/RemovalBatch.h"

TimerManager& TimerManager::Instance() {
  static TimerManager instance;
  return instance;
}

TimerManager::TimerManager() {
  PublishProfileCounter("Timer", &updateTime);
  PublishProfileCounter("Max Timer", &maxUpdateTime);
}

// The listed timers go with their states' lists; only those still waiting
// belong to nobody else.
TimerManager::~TimerManager() {
  for (ITimer* timer : pending) delete timer;
}

void TimerManager::Update(float dt) {
  ApplyRemovals();
  const int64_t start = BeginTiming();
  updating = true;
  const uint64_t version = listsVersion;
  // The list count is read again after each list.
  for (std::size_t li = startIndex; li < lists.size() && listsVersion == version; ++li) {
    TimerList* list = lists[li];
    const std::size_t count = list->size();
    for (std::size_t i = 0; i < count; ++i) {
      (*list)[i]->Update(dt);
      // A callback that cleared or removed a list (a state change) ends the
      // pass: the lists being walked may be gone.
      if (listsVersion != version) break;
    }
  }
  updating = false;
  DeleteDiscarded();
  MovePending();
  EndTiming(start);
}

void TimerManager::MovePending() {
  // With no list loaded the timers made without one wait here for the first
  // (their owners may still hold them).
  if (pending.empty() || lists.empty()) return;
  for (ITimer* timer : pending) {
    const bool listed = timer->home && std::find(lists.begin(), lists.end(), timer->home) != lists.end();
    TimerList* target = listed ? timer->home : lists.back();
    timer->home = target;
    target->push_back(timer);
  }
  pending.clear();
}

void TimerManager::DiscardPendingFor(const TimerList* list) {
  std::erase_if(pending, [&](ITimer* timer) {
    if (timer->home != list) return false;
    if (updating) {
      // Erased from `pending` here; only deleted once the pass is over.
      if (std::find(discarded.begin(), discarded.end(), timer) == discarded.end()) {
        timer->Detach();
        discarded.push_back(timer);
      }
    } else {
      delete timer;
    }
    return true;
  });
}

void TimerManager::Discard(ITimer* timer) {
  if (!updating) {
    delete timer;
    return;
  }
  // Inside the pass the timer (perhaps the one whose callback is running)
  // stays allocated, harmless, until the pass is over.
  if (std::find(discarded.begin(), discarded.end(), timer) != discarded.end()) return;
  timer->Detach();
  discarded.push_back(timer);
}

void TimerManager::DeleteDiscarded() {
  if (discarded.empty()) return;
  auto isDiscarded = [&](ITimer* timer) {
    return std::find(discarded.begin(), discarded.end(), timer) != discarded.end();
  };
  for (TimerList* list : lists) list->erase(std::remove_if(list->begin(), list->end(), isDiscarded), list->end());
  pending.erase(std::remove_if(pending.begin(), pending.end(), isDiscarded), pending.end());
  for (ITimer* timer : discarded) delete timer;
  discarded.clear();
}

void TimerManager::ClearCurrentList() {
  ApplyRemovals();
  if (lists.empty()) return;
  TimerList* newest = lists.back();
  DiscardPendingFor(newest);
  if (newest->empty()) return;
  for (ITimer* timer : *newest) Discard(timer);
  newest->clear();
  ++listsVersion;
}

void TimerManager::RemoveList(TimerList* list) {
  ApplyRemovals();
  if (!list) return;
  DiscardPendingFor(list);
  for (ITimer* timer : *list) Discard(timer);
  list->clear();
  lists.erase(std::remove(lists.begin(), lists.end(), list), lists.end());
  ++listsVersion;
}

void TimerManager::RemoveOwner(const void* owner) { RemoveOwners({&owner, 1}); }

void TimerManager::RemoveOwners(std::span<const void* const> owners) {
  if (RemovalBatch::Open() && !updating) {
    if (leavingOwners.empty()) RemovalBatch::AtEnd([this] { ApplyRemovals(); });
    leavingOwners.insert(leavingOwners.end(), owners.begin(), owners.end());
    return;
  }
  ApplyRemovals();
  RemoveNow(owners);
}

void TimerManager::ApplyRemovals() {
  if (leavingOwners.empty()) return;
  std::vector<const void*> owners;
  owners.swap(leavingOwners);
  RemoveNow(owners);
}

void TimerManager::RemoveNow(std::span<const void* const> owners) {
  // Sorted, so that many owners at once (a frame's destroyed objects) cost a
  // search a timer rather than a walk over them all.
  std::vector<const void*> sorted(owners.begin(), owners.end());
  std::sort(sorted.begin(), sorted.end());
  auto named = [&](ITimer* timer) {
    const void* key = timer->OwnerAddress();
    return key && std::binary_search(sorted.begin(), sorted.end(), key);
  };
  auto drop = [&](TimerList& list) {
    if (updating) {
      // Detached now, erased and deleted once the pass is over.
      for (ITimer* timer : list) {
        if (named(timer)) Discard(timer);
      }
      return;
    }
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](ITimer* timer) {
                                if (!named(timer)) return false;
                                delete timer;
                                return true;
                              }),
               list.end());
  };
  for (TimerList* list : lists) drop(*list);
  drop(pending);
}
