/*
 * Turns a list read from the prefab into drops at the moment of death. Deserialize checks each
 * entry and keeps the usable ones; OnDeath then rolls for each against the player's current health
 * and launches the winners from the owner's position. The death event reaches OnDeath through the
 * handler installed by the constructor.
 */
#include "gameplay/ObjectDropItemBehaviour.h"

#include <cstdint>

#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/Logger.h"
#include "engine/Random.h"
#include "gameplay/LootManager.h"
#include "physics/PhysicsCom.h"

namespace {
constexpr float kDropSpeed = 800.0f;
constexpr float kFanStep = 5.0f;  // degrees between neighbouring drops
}  // namespace

ObjectDropItemBehaviour::ObjectDropItemBehaviour() {
  eventHandlers[EVENT_DEATH] = [this] { OnDeath(); };
}

ObjectDropItemBehaviour::~ObjectDropItemBehaviour() = default;

void ObjectDropItemBehaviour::Deserialize(const rapidjson::Value& data, int& index) {
  DeserializeProperties(data, index);
  // The array and index are checked before use, since the list is read straight from the JSON and
  // not through the property system. An entry without "Items" is no error and simply drops
  // nothing.
  if (!data.IsArray() || index < 0 || static_cast<rapidjson::SizeType>(index) >= data.Size()) return;
  const rapidjson::Value& entry = data[static_cast<rapidjson::SizeType>(index)];
  if (!entry.IsObject()) return;
  const auto found = entry.FindMember("Items");
  if (found == entry.MemberEnd()) return;
  if (!found->value.IsArray()) {
    KB_LOG(LOG_ERROR, "ObjectDropItemBehaviour: \"Items\" is not an array; nothing drops");
    return;
  }
  const rapidjson::Value& list = found->value;
  for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
    const rapidjson::Value& item = list[i];
    // Each pointer is set only when the member exists with the right type, so one null check
    // covers both a missing and a mistyped value, and one bad item does not cost the others.
    const rapidjson::Value* file = nullptr;
    const rapidjson::Value* rate = nullptr;
    if (item.IsObject()) {
      const auto f = item.FindMember("Filename");
      const auto r = item.FindMember("DropRate");
      if (f != item.MemberEnd() && f->value.IsString()) file = &f->value;
      if (r != item.MemberEnd() && r->value.IsInt()) rate = &r->value;
    }
    if (!file || !rate) {
      KB_LOG(LOG_ERROR, "ObjectDropItemBehaviour: item " << i
                                                         << " needs a text \"Filename\" and an integer \"DropRate\"; "
                                                            "skipped");
      continue;
    }
    auto record = std::make_unique<DropItem>();
    record->filename = file->GetString();
    record->dropRate = rate->GetInt();
    items.push_back(std::move(record));
  }
}

void ObjectDropItemBehaviour::OnDeath() {
  GameObject* self = GetOwner();
  if (!self) return;
  const Vector2D p = self->GetPosition();
  float sign = -1.0f;
  int n = 1;
  for (const auto& item : items) {
    const int h = LootManager::Instance().GetPlayerHealthPercent();
    // The roll runs from 1 to the health percentage, so less health makes a low roll likelier. For
    // a rate of 30, health 100 wins on 1 to 29 of 100 values, health 50 on 29 of 50, and health 20
    // always. At zero or below the bounds swap, which keeps the divisor positive.
    const int low = h <= 0 ? h : 1;
    const int high = h <= 0 ? 1 : h;
    const int roll = low + GameRand() % (high - low + 1);
    if (roll >= item->dropRate) continue;
    GameObject* drop = GameObjectFactory::Instance().CreatePrefab(item->filename);
    if (!drop) continue;  // reported by the factory
    drop->InitializeComponents();
    drop->SetPositionX(p.x);
    drop->SetPositionY(p.y);
    // `n` counts the drops really made, so items that fail leave no gap in the fan. Integer
    // halving and the alternating sign give angles of 0, 5, -5, 10, -10 degrees.
    const float theta = static_cast<float>(n / 2) * kFanStep * sign;
    // Turning the vector changes only its direction, so each drop leaves at the same speed; one
    // without physics stays where the object died.
    if (auto* body = drop->GetComponent<PhysicsCom>()) body->velocity = RotateDegrees(Vector2D(0.0f, kDropSpeed), theta);
    n += 1;
    sign = -sign;
  }
}
