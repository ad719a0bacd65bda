#include "engine/EventDispatcher.h"

EventDispatcher& EventDispatcher::Instance() {
  static EventDispatcher instance;
  return instance;
}

void EventDispatcher::ProcessQueues() {
  // A listener may make a dispatcher for a new type; walk a copy of the map.
  std::vector<std::shared_ptr<ISpecificDispatcher>> all;
  all.reserve(dispatchers.size());
  for (auto& entry : dispatchers) all.push_back(entry.second);
  for (auto& dispatcher : all) dispatcher->ProcessQueue();
}

void EventDispatcher::ClearAllListeners() {
  for (auto& entry : dispatchers) entry.second->ClearListeners();
}
