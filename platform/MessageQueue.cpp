/*
 * Hands out window messages in the order posted; Peek pumps native events only once the queue is
 * empty, so waiting messages go first.
 */
#include "platform/MessageQueue.h"

#include "platform/PlatformWindow.h"

MessageQueue& MessageQueue::Instance() {
  static MessageQueue instance;
  return instance;
}

void MessageQueue::Post(const WindowMessage& msg) { queue.push_back(msg); }

bool MessageQueue::Peek(WindowMessage& out) {
  if (queue.empty() && PlatformWindow::Current()) PlatformWindow::PumpEvents();
  if (queue.empty()) return false;
  out = queue.front();
  queue.pop_front();
  return true;
}

void MessageQueue::Clear() { queue.clear(); }
