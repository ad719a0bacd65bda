#include "engine/GameEventManager.h"

#include <algorithm>
#include <iterator>
#include <string>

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
    auto topChanged = [&] { return factory.nameIndexes.empty() || factory.nameIndexes.back() != index; };
    auto it = index->begin();
    while (it != index->end()) {
      GameObject* object = it->second;
      // Nothing queued, nothing to run: most objects of a big level.
      if (object->events.empty() && object->messages.empty()) {
        ++it;
        continue;
      }
      const std::string name = it->first;
      // A handler may change the scene under the walk: stop when another
      // state is on top. Entries filed meanwhile leave `it` valid; only when
      // entries left the index is the object's entry looked up again, and
      // when it is gone the walk goes on after its name.
      bool filed = true;
      auto recheck = [&](uint64_t unfiledBefore) {
        if (factory.UnfiledCount() == unfiledBefore) return;
        const auto [first, last] = index->equal_range(name);
        const auto self = std::find_if(first, last, [object](const auto& entry) { return entry.second == object; });
        filed = self != last;
        it = filed ? self : last;
      };
      uint64_t unfiled = factory.UnfiledCount();
      object->ProcessEvents();
      if (topChanged()) break;
      recheck(unfiled);
      if (filed) {
        unfiled = factory.UnfiledCount();
        object->ProcessMessages();
        if (topChanged()) break;
        recheck(unfiled);
      }
      if (filed) ++it;
    }
  }
  EndTiming(start);
}
