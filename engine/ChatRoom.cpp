/*
 * Looks up one member by name and returns what its handler for the message's id gives.
 */
#include "engine/ChatRoom.h"

#include "engine/AssertReport.h"
#include "engine/BaseComponent.h"

void ChatRoom::Join(BaseComponent* component) {
  if (!component) return;
  members[component->name] = component;
  component->room = this;
}

int ChatRoom::Send(BaseComponent*, const std::string& name, const ChatMessage& message) {
  const auto it = members.find(name);
  BaseComponent* component = it == members.end() ? nullptr : it->second;
  if (!KB_CHECK(component, "Component doesn't exist!")) return 0;
  const auto handler = component->roomHandlers.find(message.id);
  if (handler == component->roomHandlers.end() || !handler->second) return 0;
  // Called through a copy, so a handler that replaces or erases its own entry doesn't destroy
  // itself while running.
  const auto call = handler->second;
  return call(message);
}
