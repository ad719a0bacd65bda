#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"

// One entry of a dropper's list: the item's prefab and its drop threshold.
struct DropItem {
  std::string filename;
  int dropRate = 0;  // percent
};

// When its object dies, each listed item may drop, the more readily the
// lower the player's health; the drops fly out in a fan.
class ObjectDropItemBehaviour : public Component<ObjectDropItemBehaviour> {
 public:
  ObjectDropItemBehaviour();
  ~ObjectDropItemBehaviour() override;

  // The properties, then "Items": [{"Filename": text, "DropRate": integer}].
  void Deserialize(const rapidjson::Value& data, int& index) override;
  void OnDeath();

  std::vector<std::unique_ptr<DropItem>> items;
};
