#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include <rapidjson/document.h>

#include "engine/Singleton.h"

class GameObject;

// Makes game objects from prefab files or component names and files each one
// in the top state's object list and name index. The states lend their lists
// while loaded, so the factory keeps two stacks of borrowed pointers.
class GameObjectFactory : public Singleton<GameObjectFactory> {
 public:
  using NameIndex = std::multimap<std::string, GameObject*>;
  using ObjectList = std::vector<GameObject*>;

  static GameObjectFactory& Instance();

  void RegisterTags();

  // Reads, files and links to its transform; the caller places the object and
  // initialises its components. Null when the prefab cannot be read.
  GameObject* CreatePrefab(const std::string& path);
  // Reads and files, without linking.
  GameObject* LoadPrefab(const std::string& path);
  // The object of an already parsed prefab root; `path` becomes its source and
  // names the file in reports.
  GameObject* LoadPrefabDocument(const rapidjson::Value& root, const std::string& path);
  GameObject* CreateFromComponents(const std::vector<std::string>& names);

  // In the top state only; of several with the name, the one filed first.
  GameObject* FindByName(const std::string& name) const;
  void AddObject(GameObject* object);
  // Shuts the components down, unfiles the object from the first state list
  // that holds it and deletes it. While a RemovalBatch is open only the
  // shutdown is made at once: the objects destroyed meanwhile are unfiled
  // together, then deleted in the order destroyed, once every removal their
  // components waited for is made; a second Destroy of one changes nothing.
  void Destroy(GameObject* object);
  void ClearTopObjects();
  void ShutdownTopObjects();
  void RemoveObjectLists(NameIndex* index, ObjectList* list);
  // Grows whenever entries leave a name index, so that a walk over an index
  // knows when its iterators may have gone.
  uint64_t UnfiledCount() const { return unfiled; }

  // Marks a prefab as being made (read, or its components initialised) for
  // as long as the scope lives: a prefab whose making asks for itself again
  // would recurse without end, so CreatePrefab and LoadPrefab refuse it.
  class MakingScope {
   public:
    explicit MakingScope(const std::string& path);
    ~MakingScope();
    MakingScope(const MakingScope&) = delete;
    MakingScope& operator=(const MakingScope&) = delete;

   private:
    bool pushed = false;
  };

  std::map<int32_t, std::string> idToTag;
  std::map<std::string, int32_t> tagToId;
  std::vector<NameIndex*> nameIndexes;
  std::vector<ObjectList*> objectLists;

 private:
  friend class Singleton<GameObjectFactory>;
  GameObjectFactory() = default;
  virtual ~GameObjectFactory() = default;
  void File(GameObject* object);
  // True (and reported with the chain) when `path` is being made already.
  bool RefuseSelfMaking(const std::string& path) const;
  std::vector<std::string> making;  // prefabs being made, outermost first
  void ClearTop(bool shutdown);
  void Unfile(NameIndex& index, GameObject* object);
  // Each of `objects` out of `index` as Unfile takes it, in a walk over the
  // entries of their names (and over the whole index only for one renamed
  // since it was filed).
  void UnfileAll(NameIndex& index, std::vector<GameObject*> objects);
  void ApplyDestroys();
  bool Leaving(GameObject* object) const { return !leavingSet.empty() && leavingSet.count(object) > 0; }

  std::vector<GameObject*> leaving;  // destroyed in an open batch, in order
  std::unordered_set<GameObject*> leavingSet;

  uint64_t unfiled = 0;
};
