#pragma once
#include <map>
#include <string>

#include "engine/IChatRoom.h"

class ChatRoom final : public IChatRoom {
 public:
  // A later component of the same name replaces the earlier entry.
  void Join(BaseComponent* component) override;
  // The recipient's room-handler result; 0 when nothing handles the message.
  int Send(BaseComponent* sender, const std::string& name, const ChatMessage& message) override;

  std::map<std::string, BaseComponent*> members;
};
