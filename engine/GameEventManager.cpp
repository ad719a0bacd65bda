#include "engine/GameEventManager.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "engine/GameObject.h"
#include "engine/Global.h"

namespace {

// The objects noted with something queued; never destroyed, since objects
// may be deleted during static destruction.
std::vector<GameObject*>& Noted() {
  static auto* noted = new std::vector<GameObject*>();
  return *noted;
}

uint64_t g_notes = 0;  // grows with every object noted

bool Empty(const GameObject& object) { return object.events.empty() && object.messages.empty(); }

}  // namespace

GameEventManager& GameEventManager::Instance() {
  static GameEventManager instance;
  return instance;
}

void GameEventManager::NoteQueued(GameObject* object) {
  if (object->deliverySlot >= 0) return;
  std::vector<GameObject*>& noted = Noted();
  object->deliverySlot = static_cast<int64_t>(noted.size());
  noted.push_back(object);
  ++g_notes;
}

void GameEventManager::Forget(GameObject* object) {
  if (object->deliverySlot < 0) return;
  Noted()[static_cast<size_t>(object->deliverySlot)] = nullptr;
  object->deliverySlot = -1;
}

void GameEventManager::Compact() {
  std::vector<GameObject*>& noted = Noted();
  size_t kept = 0;
  for (GameObject* object : noted) {
    if (!object) continue;
    if (Empty(*object)) {
      object->deliverySlot = -1;
      continue;
    }
    object->deliverySlot = static_cast<int64_t>(kept);
    noted[kept++] = object;
  }
  noted.resize(kept);
}

void GameEventManager::Update(float) {
  if (Global::inEditor || Global::playbackState == Global::PLAYBACK_REPLAY) return;
  const int64_t start = BeginTiming();
  Compact();
  GameObjectFactory& factory = GameObjectFactory::Instance();
  if (!factory.nameIndexes.empty() && !Noted().empty()) {
    NameIndex& index = *factory.nameIndexes.back();
    if (!Locate(index)) {
      Walk(index, index.begin());
    } else {
      // The noted objects in index order, as the walk would meet them. Once
      // a handler unfiles an object or queues on one not noted, the walk
      // takes over from where it is.
      const uint64_t notes = g_notes;
      for (const Stop& stop : stops) {
        NameIndex::iterator it = stop.at;
        if (Empty(*it->second)) continue;
        const uint64_t unfiled = factory.UnfiledCount();
        if (!Visit(index, it)) break;
        if (factory.UnfiledCount() != unfiled || g_notes != notes) {
          Walk(index, it);
          break;
        }
      }
    }
  }
  EndTiming(start);
}

bool GameEventManager::Locate(NameIndex& index) {
  stops.clear();
  size_t looked = 0;
  for (GameObject* object : Noted()) {
    auto [first, last] = index.equal_range(object->name);
    size_t rank = 0;
    for (; first != last && first->second != object; ++first) ++rank;
    looked += rank + 1;
    if (first == last || looked > index.size()) return false;
    stops.push_back({first, rank});
  }
  const auto before = index.key_comp();
  std::sort(stops.begin(), stops.end(), [&before](const Stop& a, const Stop& b) {
    if (before(a.at->first, b.at->first)) return true;
    if (before(b.at->first, a.at->first)) return false;
    return a.rank < b.rank;
  });
  return true;
}

void GameEventManager::Walk(NameIndex& index, NameIndex::iterator it) {
  while (it != index.end()) {
    // Nothing queued, nothing to run.
    if (Empty(*it->second)) {
      ++it;
      continue;
    }
    if (!Visit(index, it)) return;
  }
}

bool GameEventManager::Visit(NameIndex& index, NameIndex::iterator& it) {
  GameObjectFactory& factory = GameObjectFactory::Instance();
  auto topChanged = [&] { return factory.nameIndexes.empty() || factory.nameIndexes.back() != &index; };
  GameObject* object = it->second;
  const std::string name = it->first;
  // A handler may change the scene under the walk: stop when another state
  // is on top. Entries filed meanwhile leave `it` valid; only when entries
  // left the index is the object's entry looked up again, and when it is
  // gone the walk goes on after its name.
  bool filed = true;
  auto recheck = [&](uint64_t unfiledBefore) {
    if (factory.UnfiledCount() == unfiledBefore) return;
    const auto [first, last] = index.equal_range(name);
    const auto self = std::find_if(first, last, [object](const auto& entry) { return entry.second == object; });
    filed = self != last;
    it = filed ? self : last;
  };
  uint64_t unfiled = factory.UnfiledCount();
  object->ProcessEvents();
  if (topChanged()) return false;
  recheck(unfiled);
  if (filed) {
    unfiled = factory.UnfiledCount();
    object->ProcessMessages();
    if (topChanged()) return false;
    recheck(unfiled);
  }
  if (filed) ++it;
  return true;
}
