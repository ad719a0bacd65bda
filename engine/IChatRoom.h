#pragma once
#include <cstdint>
#include <string>

class BaseComponent;

// A message between the components of one prefab object.
struct ChatMessage {
  int32_t id = 0;
};

// A name-addressed channel between the components of one object. The owning
// object deletes its ChatRoom directly, never through this interface.
class IChatRoom {
 public:
  virtual void Join(BaseComponent* component) = 0;
  virtual int Send(BaseComponent* sender, const std::string& name, const ChatMessage& message) = 0;

 protected:
  ~IChatRoom() = default;
};
