/*
 * Moves a component's registered properties to and from JSON as text and routes messages to
 * handlers. Both directions look the list up in PropertyManager by the component's name, so name
 * must be set before either is called.
 */
#include "engine/BaseComponent.h"

#include "engine/PropertyManager.h"
#include "engine/PropertyText.h"

const std::vector<Property>& BaseComponent::GetStaticList() {
  static const std::vector<Property> empty;
  return empty;
}

void BaseComponent::DeserializeProperties(const rapidjson::Value& data, int index) {
  static const rapidjson::Value none;
  const bool inRange = data.IsArray() && index >= 0 && static_cast<rapidjson::SizeType>(index) < data.Size();
  // An index outside the array, or data that is no array, selects the null value; each setter
  // still runs, with whatever text JsonMemberToText gives for it.
  const rapidjson::Value& entry = inRange ? data[static_cast<rapidjson::SizeType>(index)] : none;
  const std::vector<Property>& properties = PropertyManager::Instance().Properties(name);
  for (const Property& property : properties) {
    if (property.setter) property.setter(this, JsonMemberToText(property.name, entry));
  }
}

void BaseComponent::SerializeProperties(rapidjson::Value& object, JsonAllocator& allocator) {
  if (!object.IsObject()) object.SetObject();
  JsonAddStringMember(object, "ComponentName", name, allocator);
  const std::vector<Property>& properties = PropertyManager::Instance().Properties(name);
  for (const Property& property : properties) {
    const std::string text = property.getter ? property.getter(this) : std::string();
    rapidjson::Value value;
    PropertyToJson(property, text, value, allocator);
    // The key is copied into the allocator, so the JSON does not depend on the property list's
    // strings.
    rapidjson::Value key(property.name.c_str(), static_cast<rapidjson::SizeType>(property.name.size()), allocator);
    object.AddMember(key, value, allocator);
  }
}

void BaseComponent::HandleMessage(const GameObjectMessage& message) {
  const auto it = messageHandlers.find(message.id);
  if (it == messageHandlers.end() || !it->second) return;
  // A handler may rebind itself; call a copy.
  const MessageHandler handler = it->second;
  handler(message.other);
}
