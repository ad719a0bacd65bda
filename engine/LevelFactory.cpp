/*
 * Turns a level file into live objects. Both ways of loading a level meet in LoadLevelFrom and
 * differ only in the lowest x they pass. It works through the file in a fixed order: name,
 * checkpoints, camera limits, objects, then the names of the trigger, barrier and tile map data,
 * which go to the trigger factory and the scene hooks. PlaceObject builds each checkpoint and
 * object for levels and menus alike. A bad entry is logged and skipped, while a bad stream or a
 * missing name ends the load before anything is built.
 */
#include "engine/LevelFactory.h"

#include <cmath>

#include "engine/AssertReport.h"
#include "engine/EngineServices.h"
#include "engine/GameObject.h"
#include "platform/StopRequest.h"
#include "engine/GameObjectFactory.h"
#include "engine/Global.h"
#include "engine/JSONSerializer.h"
#include "engine/Logger.h"
#include "engine/RemovalBatch.h"
#include "engine/ObjectTag.h"
#include "engine/SpawnTriggerFactory.h"
#include "engine/TransformComponent.h"

namespace {
// The lowest x of a load from the start: Destructible objects are dropped only when they lie left
// of it.
constexpr float kLevelStartX = -100000.0f;
// The lines the level tools know these reports by.
constexpr int kLevelBadStreamLine = 56;
constexpr int kMenuBadStreamLine = 21;

// An array whose first `count` elements are numbers.
bool IsNumbers(const rapidjson::Value& v, rapidjson::SizeType count) {
  // Extra elements are allowed and not looked at, so a position of three numbers passes a check
  // for two.
  if (!v.IsArray() || v.Size() < count) return false;
  for (rapidjson::SizeType i = 0; i < count; ++i) {
    if (!v[i].IsNumber()) return false;
  }
  return true;
}

// The member's text when it is a string; otherwise reports a bad present
// member (or a missing one when `required`) and gives false.
bool ReadText(const rapidjson::Value& obj, const char* name, bool required, const std::string& where,
              std::string& out) {
  const rapidjson::Value& v = JSONSerializer::Member(obj, name);
  if (v.IsString()) {
    out.assign(v.GetString(), v.GetStringLength());
    return true;
  }
  if (required || JSONSerializer::Has(obj, name)) {
    KB_LOG(LOG_ERROR, where << ": \"" << name << "\" " << (v.IsNull() ? "is missing" : "is not a string"));
  }
  return false;
}

// The member as an array; absent is an empty list, another kind is reported.
const rapidjson::Value* ArrayOf(const rapidjson::Value& obj, const char* name, const std::string& where) {
  const rapidjson::Value& v = JSONSerializer::Member(obj, name);
  if (v.IsArray()) return &v;
  if (JSONSerializer::Has(obj, name)) KB_LOG(LOG_ERROR, where << ": \"" << name << "\" is not an array; ignored");
  return nullptr;
}

// Finite and small enough for the transform to take.
bool IsUsable(float v) { return std::isfinite(v) && std::fabs(v) <= kMaxTransformValue; }

std::string Entry(const std::string& path, const char* list, rapidjson::SizeType i) {
  return "Level \"" + path + "\": \"" + list + "\"[" + std::to_string(i) + "]";
}
}  // namespace

LevelFactory& LevelFactory::Instance() {
  static LevelFactory instance;
  return instance;
}

std::string LevelFactory::LoadLevel(const std::string& path) { return LoadLevelFrom(path, kLevelStartX); }

std::string LevelFactory::LoadLevelAtCheckpoint(const std::string& path, float x) { return LoadLevelFrom(path, x); }

// The order matters: the position is checked and written, the matrix updated and the transform
// linked before InitializeComponents runs, so components start with the object already in place.
// Each refusal after creation destroys the object first and returns an empty Placed.
LevelFactory::Placed LevelFactory::PlaceObject(const rapidjson::Value& entry, const std::string& where,
                                               const float* lowestX) {
  Placed placed;
  if (!entry.IsObject()) {
    KB_LOG(LOG_ERROR, where << " is not an object; skipped");
    return placed;
  }
  std::string src;
  if (!ReadText(entry, "Src", true, where, src)) {
    KB_LOG(LOG_ERROR, where << " skipped");
    return placed;
  }
  GameObjectFactory& factory = GameObjectFactory::Instance();
  GameObject* object = factory.CreatePrefab(src);
  if (!object) {
    KB_LOG(LOG_ERROR, where << ": prefab \"" << src << "\" could not be built; skipped");
    return placed;
  }

  // An object without a transform needs no "Position"; it is still initialised and returned, with
  // hasTransform false.
  if (auto* transform = object->GetComponent<TransformComponent>()) {
    const rapidjson::Value& position = JSONSerializer::Member(entry, "Position");
    if (!IsNumbers(position, 2)) {
      KB_LOG(LOG_ERROR, where << ": \"Position\" is missing or not a list of numbers; \"" << src << "\" skipped");
      factory.Destroy(object);  // nothing of it was initialised: the shutdowns undo nothing
      return placed;
    }
    JSONSerializer reader;
    Vector3D read;
    reader.ReadVector3(read, "Position", entry);
    if (!IsUsable(read.x) || !IsUsable(read.y)) {
      KB_LOG(LOG_ERROR, where << ": \"Position\" is too large to place; \"" << src << "\" skipped");
      factory.Destroy(object);
      return placed;
    }
    // The comparison is strict and looks at one tag only. With a lowest x of 500, a Destructible
    // at 499 is dropped and one at 500 stays, while an object with another tag stays at 499 too.
    if (lowestX && object->tag == ObjectTag::Destructible && read.x < *lowestX) {
      factory.Destroy(object);
      return placed;
    }
    transform->position.x = read.x;
    transform->position.y = read.y;
    transform->UpdateMatrix();
    GameObject::LinkTransform(object, transform);
    placed.hasTransform = true;
    placed.x = read.x;
    placed.y = read.y;
  }
  object->InitializeComponents();
  placed.object = object;
  return placed;
}

std::string LevelFactory::LoadLevelFrom(const std::string& path, float lowestX) {
  // Emptied first: after a failed load no record may point at the objects of
  // the level unloaded before it.
  checkpoints.clear();

  JSONSerializer stream;
  stream.Open(path, "rb");
  if (!stream.IsGood()) {
    AssertReport("stream.IsGood()", KbFileName(__FILE__), kLevelBadStreamLine, "Bad stream!!");
    return std::string();
  }
  const rapidjson::Value& root = stream.document;
  const std::string where = "Level \"" + path + "\"";

  std::string name;
  // Read before anything is built, so a file without a name leaves no objects behind.
  if (!ReadText(root, "Name", true, where, name)) {
    KB_LOG(LOG_ERROR, where << ": not loaded");
    return std::string();
  }

  if (const rapidjson::Value* list = ArrayOf(root, "Checkpoint", where)) {
    for (rapidjson::SizeType i = 0; i < list->Size(); ++i) {
      const rapidjson::Value& element = (*list)[i];
      const std::string at = Entry(path, "Checkpoint", i);
      Checkpoint record;
      const bool hasNext = ReadText(element, "NextLevel", false, at, record.nextLevel);
      const rapidjson::Value& id = JSONSerializer::Member(element, "ID");
      if (id.IsInt()) {
        // A missing or null "ID" keeps the record's default without a report; another kind, 2.5
        // for example, is logged.
        record.id = id.GetInt();
      } else if (!id.IsNull()) {
        KB_LOG(LOG_ERROR, at << ": \"ID\" is not an integer; 0 is used");
      }
      // No lowest x is passed, so a restart still builds and records the checkpoints left of its
      // own.
      const Placed placed = PlaceObject(element, at, nullptr);
      if (!placed.object) continue;
      // Set only once the object exists, so a checkpoint that could not be built names no next
      // level. When several name one, the last in the file wins.
      if (hasNext) nextLevel = record.nextLevel;
      // Without a transform the record is still added, but its position and object keep their
      // defaults.
      if (placed.hasTransform) {
        record.x = placed.x;
        record.y = placed.y;
        record.object = placed.object;
      }
      checkpoints.push_back(record);
    }
  }

  if (const rapidjson::Value* list = ArrayOf(root, "Camera Limit", where)) {
    for (rapidjson::SizeType i = 0; i < list->Size(); ++i) {
      const rapidjson::Value& element = (*list)[i];
      // Both corners are checked before either is written, so a bad entry cannot change half of
      // the limits. Each good entry overwrites the one before it, and the last one holds.
      if (!IsNumbers(JSONSerializer::Member(element, "Min"), 2) ||
          !IsNumbers(JSONSerializer::Member(element, "Max"), 2)) {
        KB_LOG(LOG_ERROR, Entry(path, "Camera Limit", i) << ": \"Min\" or \"Max\" is not a pair of numbers; skipped");
        continue;
      }
      stream.ReadVector2(Global::cameraMin, "Min", element);
      stream.ReadVector2(Global::cameraMax, "Max", element);
    }
  }

  if (const rapidjson::Value* list = ArrayOf(root, "objects", where)) {
    // Objects refused while placing (those behind a checkpoint) leave the
    // lists together at the end, not in a walk over the level each.
    RemovalBatch batch;
    for (rapidjson::SizeType i = 0; i < list->Size(); ++i) {
      // A stop request ends a long load at once; the level is left unfinished for the shutdown.
      if (StopRequest::Pending()) return name;
      // The result is dropped: the level keeps no list of its own for these objects, and refusals
      // have been logged inside.
      PlaceObject((*list)[i], Entry(path, "objects", i), &lowestX);
    }
  }

  std::string triggers;
  if (ReadText(root, "SpawnTrigger", true, where, triggers)) {
    // The triggers get the same lowest x as the objects, so that a restart at a checkpoint can
    // apply to them too.
    SpawnTriggerFactory::Instance().LoadTriggers(triggers, lowestX);
  }
  std::string barriers;
  const EngineServices::SceneHooks& scene = EngineServices::Scene();
  // ReadText comes first, so a missing member is reported even when no hook is set.
  if (ReadText(root, "Barriers", true, where, barriers) && scene.loadBarriers) scene.loadBarriers(barriers);
  std::string tileMap;
  if (ReadText(root, "TileMap", true, where, tileMap) && !tileMap.empty() && scene.loadTileMap) {
    scene.loadTileMap(tileMap);
  }
  return name;
}

// Leaves `checkpoints` and `nextLevel` alone, and passes no lowest x, so no object is dropped for
// its position.
void LevelFactory::LoadMenuLevel(const std::string& path) {
  JSONSerializer stream;
  stream.Open(path, "rb");
  if (!stream.IsGood()) {
    AssertReport("stream.IsGood()", KbFileName(__FILE__), kMenuBadStreamLine, "Bad stream!!");
    return;
  }
  const rapidjson::Value* list = ArrayOf(stream.document, "objects", "Menu level \"" + path + "\"");
  if (!list) return;
  const auto& returning = EngineServices::Hooks().returningToMenu;
  for (rapidjson::SizeType i = 0; i < list->Size(); ++i) {
    const std::string at = "Menu level \"" + path + "\": \"objects\"[" + std::to_string(i) + "]";
    GameObject* object = PlaceObject((*list)[i], at, nullptr).object;
    if (!object || !returning || !returning()) continue;
    // Hidden until the doors have opened on the way back from a level.
    const std::string& n = object->name;
    // Matched against the built object's own name, not the entry's "Src"; other objects stay
    // visible.
    if (n != "BG_Yorine" && n != "BG_Tree" && n != "Background" && n != "ButtonPressStart") continue;
    const auto& hide = EngineServices::Scene().hideSprite;
    if (!hide || !hide(*object)) KB_LOG(LOG_WARNING, at << ": \"" << n << "\" has no sprite to hide");
  }
}
