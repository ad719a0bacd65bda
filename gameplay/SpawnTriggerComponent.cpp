/*
 * Reads a trigger's spawn lists from JSON and releases them when the player first touches the
 * volume. Deserialize builds spawn points with a timer each, creates the pre-spawned objects at
 * once and keeps the ambush waves as names and positions. Initialize installs the collision
 * handler; OnCollide then hands the waves to the AI manager, makes the pre-spawns emerge and sets
 * the spawn points going, whose timers call SpawnNext. An entry without a usable file name is left
 * out while the rest of its list is still read.
 */
#include "gameplay/SpawnTriggerComponent.h"

#include "engine/AIManager.h"
#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/JSONSerializer.h"
#include "engine/Logger.h"
#include "engine/ObjectTag.h"
#include "engine/TimerManager.h"
#include "gameplay/PlayerMoveBehaviour.h"
#include "render/CameraManager.h"

namespace {

// [x, y] with two numbers; anything else is reported and reads as the origin.
Vector2D ReadLocation(const rapidjson::Value& value, const std::string& where) {
  // The size is tested before the elements are read, because rapidjson does not allow an index
  // past the end. Elements after the second are ignored.
  if (value.IsArray() && value.Size() >= 2 && value[0].IsNumber() && value[1].IsNumber()) {
    return Vector2D(static_cast<float>(JSONSerializer::NumberOf(value[0])),
                    static_cast<float>(JSONSerializer::NumberOf(value[1])));
  }
  KB_LOG(LOG_ERROR, where << ": \"Location\" is not [x, y]; placed at the origin");
  return Vector2D(0.0f, 0.0f);
}

// The "Filename" of an entry, or empty (reported) when it has none.
std::string ReadFilename(const rapidjson::Value& entry, const std::string& where) {
  const rapidjson::Value& file = JSONSerializer::Member(entry, "Filename");
  // An empty name is returned without a report, and the callers skip it just like a missing one.
  if (file.IsString()) return std::string(file.GetString(), file.GetStringLength());
  KB_LOG(LOG_ERROR, where << " has no string \"Filename\"; skipped");
  return std::string();
}

// The member as an array, or null when it is missing; another kind is reported.
const rapidjson::Value* ArrayMember(const rapidjson::Value& object, const char* key, const std::string& where) {
  const rapidjson::Value& value = JSONSerializer::Member(object, key);
  if (value.IsArray()) return &value;
  // An explicit JSON null counts as missing, so it is not reported either.
  if (!value.IsNull()) KB_LOG(LOG_ERROR, where << ": \"" << key << "\" is not an array; ignored");
  return nullptr;
}

// Pre-spawns are placed before their components start, spawn-point enemies
// after; the prefab keeps its depth either way.
GameObject* SpawnAt(const std::string& prefab, const Vector2D& location, bool placeFirst) {
  GameObject* object = GameObjectFactory::Instance().CreatePrefab(prefab);
  if (!object) return nullptr;  // reported by the factory
  if (!placeFirst) object->InitializeComponents();
  object->SetPositionX(location.x);
  object->SetPositionY(location.y);
  if (placeFirst) object->InitializeComponents();
  return object;
}

}  // namespace

SpawnTriggerComponent::~SpawnTriggerComponent() {
  for (SpawnPoint* point : spawnPoints) {
    TimerManager::Instance().RemoveOwner(point);
    delete point;
  }
}

void SpawnTriggerComponent::Initialize() {
  // The handler captures this, and until it is installed here a touch has no effect on the
  // trigger.
  messageHandlers[MESSAGE_COLLISION] = [this](GameObject* other) { OnCollide(other); };
}

void SpawnTriggerComponent::Deserialize(const rapidjson::Value& data, int& index) {
  // The index goes in by reference, so the bounds test and the entry below use whatever value this
  // call leaves in it.
  DeserializeProperties(data, index);
  if (!data.IsArray() || index < 0 || static_cast<rapidjson::SizeType>(index) >= data.Size()) return;
  const rapidjson::Value& entry = data[static_cast<rapidjson::SizeType>(index)];
  const std::string where = "SpawnTriggerComponent";

  const rapidjson::Value& barrierValue = JSONSerializer::Member(entry, "Barrier");
  // A missing value or one that is not a boolean reads as false.
  barrier = barrierValue.IsBool() && barrierValue.GetBool();

  if (const rapidjson::Value* points = ArrayMember(entry, "SpawnPoints", where)) {
    for (rapidjson::SizeType i = 0; i < points->Size(); ++i) {
      const rapidjson::Value& element = (*points)[i];
      const std::string at = where + " \"SpawnPoints\"[" + std::to_string(i) + "]";
      if (!element.IsObject()) {
        KB_LOG(LOG_ERROR, at << " is not an object; skipped");
        continue;
      }
      auto* point = new SpawnPoint();
      point->location = ReadLocation(JSONSerializer::Member(element, "Location"), at);
      point->interval = static_cast<float>(JSONSerializer::NumberOf(JSONSerializer::Member(element, "Interval")));
      if (const rapidjson::Value* wave = ArrayMember(element, "Wave", at)) {
        for (rapidjson::SizeType w = 0; w < wave->Size(); ++w) {
          std::string file = ReadFilename((*wave)[w], at + " \"Wave\"[" + std::to_string(w) + "]");
          if (!file.empty()) point->wave.push_back(std::move(file));
        }
      }
      // The timer is made after the wave is filled because it is given the number of usable names.
      // Entries skipped above do not count: three entries with one bad name pass 2. OnCollide
      // starts it.
      point->timer = TimerManager::Instance().AddTimer<SpawnPoint>(point, &SpawnPoint::SpawnNext, point->interval,
                                                                   static_cast<int32_t>(point->wave.size()));
      spawnPoints.push_back(point);
    }
  }

  if (const rapidjson::Value* pre = ArrayMember(entry, "PreSpawns", where)) {
    for (rapidjson::SizeType i = 0; i < pre->Size(); ++i) {
      const rapidjson::Value& element = (*pre)[i];
      const std::string at = where + " \"PreSpawns\"[" + std::to_string(i) + "]";
      const std::string file = ReadFilename(element, at);
      if (file.empty()) continue;
      const Vector2D location = ReadLocation(JSONSerializer::Member(element, "Location"), at);
      // These objects exist from loading on, not from the touch. A prefab that failed is kept out
      // of the list, so OnCollide can pass on its entries without a null test.
      if (GameObject* object = SpawnAt(file, location, true)) preSpawned.push_back(object);
    }
  }

  if (const rapidjson::Value* events = ArrayMember(entry, "EventSpawns", where)) {
    for (rapidjson::SizeType i = 0; i < events->Size(); ++i) {
      const std::string at = where + " \"EventSpawns\"[" + std::to_string(i) + "]";
      AmbushWave wave;
      if (const rapidjson::Value* members = ArrayMember((*events)[i], "Wave", at)) {
        for (rapidjson::SizeType w = 0; w < members->Size(); ++w) {
          const rapidjson::Value& member = (*members)[w];
          const std::string memberAt = at + " \"Wave\"[" + std::to_string(w) + "]";
          std::string file = ReadFilename(member, memberAt);
          if (file.empty()) continue;
          wave.push_back(AmbushEntry{std::move(file), ReadLocation(JSONSerializer::Member(member, "Location"), memberAt)});
        }
      }
      // A wave is added even when none of its members was usable, so a trigger with only empty
      // waves still raises the alert and hands them over.
      eventWaves.push_back(std::move(wave));
    }
  }
}

void SpawnTriggerComponent::OnCollide(GameObject* other) {
  if (!other || other->tag != ObjectTag::Player || triggered) return;
  // Set before any spawning, so further collision messages while the player stays in the volume
  // return at the test above.
  triggered = true;

  if (!eventWaves.empty()) {
    // The alert closes the ambush walls around the view; the waves are then
    // placed inside them, whatever the window's width.
    if (auto* move = other->GetComponent<PlayerMoveBehaviour>()) move->PlayAmbushAlert();
    AIManager& ai = AIManager::Instance();
    // This replaces the waves the manager held. The x positions are then corrected in the
    // manager's list, and eventWaves keeps the values read from the level. The correction has to
    // follow the alert, since it depends on where the walls were closed.
    ai.waves = eventWaves;
    const CameraManager& camera = CameraManager::Instance();
    for (AmbushWave& wave : ai.waves) {
      for (AmbushEntry& member : wave) member.position.x = camera.InsideAmbush(member.position.x);
    }
    ai.releaseBarrier = barrier;
  }

  for (GameObject* object : preSpawned) AIManager::PlayKappaEmerge(object);

  for (SpawnPoint* point : spawnPoints) {
    // The first name spawns at the touch, and the timer starts only if names remain. A wave of
    // three with an interval of 2 therefore appears 0, 2 and 4 seconds after the touch; a wave of
    // one never starts its timer.
    point->SpawnNext();
    if (!point->wave.empty() && point->timer) point->timer->Start();
  }
}

void SpawnTriggerComponent::SpawnPoint::SpawnNext() {
  // Reached by a tick after the last name has gone, or at the touch by a point whose wave had no
  // usable names.
  if (wave.empty()) {
    if (timer) timer->Stop();
    return;
  }
  // The name goes even when its prefab fails to load (the factory reports it),
  // so a bad entry cannot stall the rest of the wave.
  const std::string prefab = wave.front();
  // The name was copied out above because pop_front destroys the string that front refers to.
  wave.pop_front();
  // The target is set last, on an enemy whose components are initialised and which already stands
  // at its location.
  if (GameObject* object = SpawnAt(prefab, location, false)) AIManager::SetPlayerTarget(object);
}
