/*
 * Builds objects from prefab documents or component names, files them with the newest state's
 * lists, and takes them out again when they are destroyed. Position s in objectLists and position
 * s in nameIndexes belong to the same state, and filing uses the last of each. Destruction is
 * either immediate or, while a RemovalBatch is open, split: shutdown at once, unfiling and
 * deletion later in ApplyDestroys. Erasing index entries raises the unfiled count on both paths.
 */
#include "engine/GameObjectFactory.h"

#include <algorithm>
#include <cctype>

#include "engine/AssertReport.h"
#include "engine/BaseComponent.h"
#include "engine/ChatRoom.h"
#include "engine/CleanupSystem.h"
#include "engine/ComponentFactory.h"
#include "engine/GameObject.h"
#include "engine/JSONSerializer.h"
#include "engine/ListRemoval.h"
#include "engine/Logger.h"
#include "engine/ObjectTag.h"
#include "engine/RemovalBatch.h"
#include "engine/TransformComponent.h"
#include "platform/StopRequest.h"

GameObjectFactory& GameObjectFactory::Instance() {
  static GameObjectFactory instance;
  return instance;
}

// Fills both directions of the tag lookup. Prefab loading reads tagToId, so while that map is
// empty every tag string becomes ObjectTag::Default.
void GameObjectFactory::RegisterTags() {
  for (const ObjectTag::Named& tag : ObjectTag::kNamed) {
    idToTag[tag.id] = tag.name;
    tagToId[tag.name] = tag.id;
  }
}

GameObject* GameObjectFactory::CreatePrefab(const std::string& path) {
  GameObject* go = LoadPrefab(path);
  if (!KB_CHECK(go, "Failure to create game object")) return nullptr;
  GameObject::LinkTransform(go, go->GetComponent<TransformComponent>());
  return go;
}

namespace {
// Prefab names as the resolver matches them: either separator, any case.
std::string SameFileKey(const std::string& path) {
  // With this key "UI\Box.json" and "ui/box.json" count as one file. The cast to unsigned char is
  // needed because std::tolower is undefined for negative values other than EOF.
  std::string key = path;
  for (char& c : key) c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return key;
}
}  // namespace

// An empty path marks nothing, and `pushed` remembers that, so the destructor pops only if this
// scope added an entry. Scopes must end in reverse order of creation, since the pop takes whatever
// is last.
GameObjectFactory::MakingScope::MakingScope(const std::string& path) {
  if (path.empty()) return;
  GameObjectFactory::Instance().making.push_back(path);
  pushed = true;
}

GameObjectFactory::MakingScope::~MakingScope() {
  if (pushed) GameObjectFactory::Instance().making.pop_back();
}

// Compares by SameFileKey but reports the paths as given. With a, b and c in `making`, a request
// for b logs the chain b, c, b: it starts at the match, not at the outermost prefab.
bool GameObjectFactory::RefuseSelfMaking(const std::string& path) const {
  const std::string key = SameFileKey(path);
  const auto it = std::find_if(making.begin(), making.end(), [&](const std::string& p) { return SameFileKey(p) == key; });
  if (it == making.end()) return false;
  std::string chain;
  for (auto p = it; p != making.end(); ++p) chain += "\"" + *p + "\" -> ";
  KB_LOG(LOG_ERROR, "Prefab \"" << path << "\" is refused: it is being made already (" << chain << "\"" << path
                                 << "\")");
  return true;
}

GameObject* GameObjectFactory::LoadPrefab(const std::string& path) {
  if (RefuseSelfMaking(path)) return nullptr;
  // Must come after the check above, which would otherwise find this very load and refuse it.
  MakingScope scope(path);
  JSONSerializer stream;
  stream.Open(path, "rb");
  if (!KB_CHECK(stream.IsGood(), "Object prefab invalid!!")) {
    KB_LOG(LOG_ERROR, "Prefab \"" << path << "\": missing, unreadable or not a JSON object");
    return nullptr;
  }
  return LoadPrefabDocument(stream.document, path);
}

// Only a root that is not an object gives null; a bad name, tag, data or entry is reported and
// loading goes on without it. The check for self-making is left to LoadPrefab.
GameObject* GameObjectFactory::LoadPrefabDocument(const rapidjson::Value& root, const std::string& path) {
  if (!root.IsObject()) {
    KB_LOG(LOG_ERROR, "Prefab \"" << path << "\": the root is not a JSON object");
    return nullptr;
  }
  GameObject* object = new GameObject();
  object->chatRoom = new ChatRoom();
  object->src = path;

  const rapidjson::Value& name = JSONSerializer::Member(root, "Name");
  if (name.IsString()) {
    object->name.assign(name.GetString(), name.GetStringLength());
  } else if (!name.IsNull()) {
    KB_LOG(LOG_ERROR, "Prefab \"" << path << "\": \"Name\" is not a string; the object has no name");
  }
  const rapidjson::Value& tag = JSONSerializer::Member(root, "Tag");
  if (tag.IsString()) {
    const auto it = tagToId.find(std::string(tag.GetString(), tag.GetStringLength()));
    object->tag = it == tagToId.end() ? ObjectTag::Default : it->second;
  } else if (!tag.IsNull()) {
    KB_LOG(LOG_ERROR, "Prefab \"" << path << "\": \"Tag\" is not a string; tag 0 is used");
  }

  const rapidjson::Value& data = JSONSerializer::Member(root, "data");
  if (data.IsNull()) {
    KB_LOG(LOG_WARNING, "Prefab \"" << path << "\": no \"data\"; the object has no components");
  } else if (!data.IsArray()) {
    KB_LOG(LOG_ERROR, "Prefab \"" << path << "\": \"data\" is not an array; the object has no components");
  } else {
    // A stop request leaves the prefab unfinished for the shutdown.
    for (rapidjson::SizeType i = 0; i < data.Size() && !StopRequest::Pending(); ++i) {
      const rapidjson::Value& entry = data[i];
      const rapidjson::Value& componentName = JSONSerializer::Member(entry, "ComponentName");
      if (!entry.IsObject() || !componentName.IsString()) {
        KB_LOG(LOG_ERROR, "Prefab \"" << path << "\": \"data\" entry " << i
                                      << (entry.IsObject() ? " has no string \"ComponentName\"" : " is not an object")
                                      << "; skipped");
        continue;
      }
      const std::string text(componentName.GetString(), componentName.GetStringLength());
      BaseComponent* component = ComponentFactory::Instance().Create(text);
      if (!component) {
        KB_LOG(LOG_ERROR, "Prefab \"" << path << "\": unknown component \"" << text << "\"; skipped");
        continue;
      }
      // The name is set before Join because the chat room addresses components by name.
      // Deserialize gets the whole array plus the entry's index, and runs before AddComponent sets
      // the owner.
      component->name = text;
      object->chatRoom->Join(component);
      int index = static_cast<int>(i);
      component->Deserialize(data, index);
      object->AddComponent(component);
    }
  }

  // Filed once the name is read, because the name becomes the index key. A prefab cut short by a
  // stop request is filed too.
  File(object);
  return object;
}

// Unlike a prefab object, this one is given no chat room, source or name here, and unknown
// component names are skipped without a report. Initialisation comes after filing, so a component
// can already reach the object through the state's lists.
GameObject* GameObjectFactory::CreateFromComponents(const std::vector<std::string>& names) {
  GameObject* object = new GameObject();
  for (const std::string& name : names) {
    BaseComponent* component = ComponentFactory::Instance().Create(name);
    if (!component) continue;
    component->name = name;
    object->AddComponent(component);
  }
  File(object);
  object->InitializeComponents();
  return object;
}

void GameObjectFactory::File(GameObject* object) {
  if (nameIndexes.empty() || objectLists.empty()) {
    // Every state lends its lists before it makes objects; without one the
    // object belongs to nobody but its caller.
    KB_LOG(LOG_ERROR, "Game object \"" << object->name << "\" made while no state holds objects");
    return;
  }
  // A multimap keeps equal keys in insertion order, which FindByName relies on to return the
  // object filed first.
  nameIndexes.back()->emplace(object->name, object);
  objectLists.back()->push_back(object);
}

GameObject* GameObjectFactory::FindByName(const std::string& name) const {
  if (nameIndexes.empty()) return nullptr;
  const NameIndex& index = *nameIndexes.back();
  // lower_bound gives the first of several equal names, where find may give any of them.
  const auto it = index.lower_bound(name);
  GameObject* found = (it != index.end() && it->first == name) ? it->second : nullptr;
  if (found && Leaving(found)) {
    // Destroyed in the open batch: as if it were gone already.
    RemovalBatch::ApplyWaiting();
    // The search starts over because the removals may have erased the entry `it` points to; a
    // namesake filed later can now be the answer.
    return FindByName(name);
  }
  return found;
}

void GameObjectFactory::AddObject(GameObject* object) {
  if (object) File(object);
}

// Matches by address, so a namesake is not taken out by mistake, and erases at most one entry. If
// nothing matches, the count stays as it was.
void GameObjectFactory::Unfile(NameIndex& index, GameObject* object) {
  // Under its name unless it was renamed after filing; then by a full walk.
  auto is = [object](const auto& e) { return e.second == object; };
  const auto [first, last] = index.equal_range(object->name);
  auto it = std::find_if(first, last, is);
  if (it == last) it = std::find_if(index.begin(), index.end(), is);
  if (it == index.end()) return;
  index.erase(it);
  ++unfiled;
}

// Sorting by name lets each group of namesakes share one walk over its own index range: names A,
// A, B need two walks, not three.
void GameObjectFactory::UnfileAll(NameIndex& index, std::vector<GameObject*> objects) {
  const auto byName = [](const GameObject* a, const GameObject* b) { return a->name < b->name; };
  std::stable_sort(objects.begin(), objects.end(), byName);
  std::vector<GameObject*> renamed;
  const auto unfileFrom = [&](auto first, auto last, std::vector<GameObject*> group) {
    // Sorted by address for the binary search made per index entry. `done` lets each object take
    // out only one entry, as Unfile does, and `left` ends the walk once all are found.
    std::sort(group.begin(), group.end());
    std::vector<char> done(group.size(), 0);
    size_t left = group.size();
    for (auto it = first; it != last && left > 0;) {
      const auto at = std::lower_bound(group.begin(), group.end(), it->second);
      if (at == group.end() || *at != it->second || done[at - group.begin()]) {
        ++it;
        continue;
      }
      done[at - group.begin()] = 1;
      --left;
      it = index.erase(it);
      ++unfiled;
    }
    std::vector<GameObject*> missed;
    for (size_t i = 0; i < group.size(); ++i) {
      if (!done[i]) missed.push_back(group[i]);
    }
    return missed;
  };
  for (auto from = objects.begin(); from != objects.end();) {
    const auto to = std::upper_bound(from, objects.end(), *from, byName);
    const auto [first, last] = index.equal_range((*from)->name);
    const std::vector<GameObject*> missed = unfileFrom(first, last, std::vector<GameObject*>(from, to));
    renamed.insert(renamed.end(), missed.begin(), missed.end());
    from = to;
  }
  // Renamed after filing: found by a walk over everything.
  if (!renamed.empty()) unfileFrom(index.begin(), index.end(), renamed);
}

void GameObjectFactory::Destroy(GameObject* object) {
  if (!object) return;
  // With a batch open the object stays filed and allocated after its shutdown. ApplyDestroys is
  // registered only when `leaving` is empty, so one call serves all objects queued before it runs.
  if (RemovalBatch::Open()) {
    if (Leaving(object)) return;
    object->ShutdownComponents();
    // Marked once its shutdown is over: waiting removals made meanwhile
    // must not delete what is still shutting down.
    if (leaving.empty()) RemovalBatch::AfterRemovals([this] { ApplyDestroys(); });
    leaving.push_back(object);
    leavingSet.insert(object);
    return;
  }
  // The components go while the object is still filed, so a shutdown can still find it in its
  // state's list.
  object->DestroyComponents();
  for (size_t s = 0; s < objectLists.size(); ++s) {
    ObjectList& list = *objectLists[s];
    const auto found = std::find(list.begin(), list.end(), object);
    if (found == list.end()) continue;
    // Starts at the first hit and drops repeats in the same list too. The name index at the same
    // position s is then the one to clean.
    list.erase(std::remove(found, list.end(), object), list.end());
    if (s < nameIndexes.size()) Unfile(*nameIndexes[s], object);
    break;
  }
  // Deleted even when no list held it: nobody else would free it.
  delete object;
}

// Unfiling must come before the deletion loop, because UnfileAll reads the name of each object.
void GameObjectFactory::ApplyDestroys() {
  if (leaving.empty()) return;
  std::vector<GameObject*> batch;
  // Swapped out so that a Destroy made while this runs starts a new round instead of growing the
  // vector being walked.
  batch.swap(leaving);
  leavingSet.clear();
  std::vector<std::vector<GameObject*>> byList(objectLists.size());
  RemoveFromFirstLists(objectLists, batch, [&](GameObject* object, ObjectList& list) {
    // The list's position picks the matching index: an object found in objectLists[1] goes to
    // byList[1] and then leaves nameIndexes[1].
    const auto s = std::find(objectLists.begin(), objectLists.end(), &list) - objectLists.begin();
    byList[static_cast<size_t>(s)].push_back(object);
  });
  for (size_t s = 0; s < byList.size() && s < nameIndexes.size(); ++s) {
    if (!byList[s].empty()) UnfileAll(*nameIndexes[s], std::move(byList[s]));
  }
  CleanupSystem& cleanup = CleanupSystem::Instance();
  cleanup.ForgetAll(batch);  // their timers and tweens in one pass, not one an object
  for (GameObject* object : batch) {
    object->DeleteComponents();
    delete object;
  }
  cleanup.ForgetDone(batch);
}

void GameObjectFactory::ClearTop(bool shutdown) {
  // Objects destroyed in an open batch go first: none is shut down or deleted twice.
  if (RemovalBatch::Open()) RemovalBatch::ApplyWaiting();
  if (objectLists.empty()) return;
  ObjectList& list = *objectLists.back();
  // The lists the objects leave drop them all in one pass, not one each.
  RemovalBatch batch;
  // Every object is shut down before any is deleted: a shutdown may reach an
  // object of its own making in the same list (a collider's debug rectangle).
  if (shutdown) {
    // Walks by index and rereads the size, since a shutdown may append objects to this list; those
    // are then shut down as well.
    for (size_t i = 0; i < list.size(); ++i) list[i]->ShutdownComponents();
    // Carries out the removals the shutdowns asked for, so that objects destroyed meanwhile have
    // left `list` before the loop below deletes what remains.
    RemovalBatch::ApplyWaiting();
  }
  for (size_t i = 0; i < list.size(); ++i) {
    if (shutdown) list[i]->DeleteComponents();
    delete list[i];
  }
  list.clear();
  if (!nameIndexes.empty() && !nameIndexes.back()->empty()) {
    nameIndexes.back()->clear();
    // One step is enough however many entries went: the count signals a change, not a number of
    // entries.
    ++unfiled;
  }
}

void GameObjectFactory::ClearTopObjects() { ClearTop(false); }

void GameObjectFactory::ShutdownTopObjects() { ClearTop(true); }

// Takes the two pointers out wherever they stand in the stacks, without freeing the borrowed
// lists. Both must come from the same state, or the positions of the two stacks no longer match.
// Waiting destroys are applied first, while these lists can still be searched.
void GameObjectFactory::RemoveObjectLists(NameIndex* index, ObjectList* list) {
  if (RemovalBatch::Open()) RemovalBatch::ApplyWaiting();
  ++unfiled;
  nameIndexes.erase(std::remove(nameIndexes.begin(), nameIndexes.end(), index), nameIndexes.end());
  objectLists.erase(std::remove(objectLists.begin(), objectLists.end(), list), objectLists.end());
}
