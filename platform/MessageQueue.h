#pragma once
#include <deque>

#include "platform/WindowMessage.h"

// The thread's window-message queue. The platform window fills it from its
// native events; tests and the scripted runner post into it directly.
class MessageQueue {
 public:
  static MessageQueue& Instance();

  void Post(const WindowMessage& msg);
  // Takes the oldest message, first pumping native events when a window exists.
  bool Peek(WindowMessage& out);
  void Clear();
  bool Empty() const { return queue.empty(); }

 private:
  std::deque<WindowMessage> queue;
};
