#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Plugin.h"
#include "engine/Property.h"
#include "engine/Singleton.h"

// The registry of component settings: for each registration key (the name in
// "ComponentName", or a shape or animation record key) its properties in
// registration order. Filled during static initialisation.
class PropertyManager : public Plugin, public Singleton<PropertyManager> {
 public:
  static PropertyManager& Instance();

  void Update(float) override {}

  // The list under the key; an unknown key gets an empty list.
  std::vector<Property>& Properties(const std::string& key) { return registry[key]; }
  void Register(const std::string& key, Property property) {
    registry[key].push_back(std::move(property));
  }

  std::unordered_map<std::string, std::vector<Property>> registry;

 private:
  friend class Singleton<PropertyManager>;
  PropertyManager() = default;
  ~PropertyManager() override = default;
};
