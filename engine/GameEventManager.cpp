#include "engine/GameEventManager.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <tuple>
#include <utility>

#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/Global.h"

GameEventManager& GameEventManager::Instance() {
  static GameEventManager instance;
  return instance;
}

void GameEventManager::Update(float) {
  if (Global::inEditor || Global::playbackState == Global::PLAYBACK_REPLAY) return;
  const int64_t start = BeginTiming();
  GameObjectFactory& factory = GameObjectFactory::Instance();
  if (!factory.nameIndexes.empty()) {
    GameObjectFactory::NameIndex* index = factory.nameIndexes.back();
    auto it = index->begin();
    while (it != index->end()) {
      const std::string name = it->first;
      GameObject* object = it->second;
      // A handler may change the scene under the walk: stop when another
      // state is on top; otherwise find the object's entry again (entries may
      // have come and gone around it) and go on from there.
      auto refind = [&]() {
        const auto [first, last] = index->equal_range(name);
        const auto self = std::find_if(first, last, [object](const auto& entry) { return entry.second == object; });
        return std::make_pair(self, last);
      };
      object->ProcessEvents();
      if (factory.nameIndexes.empty() || factory.nameIndexes.back() != index) break;
      auto [self, last] = refind();
      if (self != last) {
        object->ProcessMessages();
        if (factory.nameIndexes.empty() || factory.nameIndexes.back() != index) break;
        std::tie(self, last) = refind();
      }
      it = self != last ? std::next(self) : last;
    }
  }
  EndTiming(start);
}
