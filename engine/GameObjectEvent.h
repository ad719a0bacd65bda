#pragma once
#include <cstdint>

class GameObject;

// What happened to an object, queued on it and delivered once a frame.
enum GameObjectEventId : int32_t {
  EVENT_COLLISION = 0,
  EVENT_DEATH = 1,
  EVENT_TILE_CONTACT = 2,
};

struct GameObjectEvent {
  int32_t id = EVENT_COLLISION;
  bool coalesce = false;  // later queued events with the same id are dropped
};

// What an object was told about another, queued on it with that object.
enum GameObjectMessageId : int32_t {
  MESSAGE_COLLISION = 0,
};

enum MessageCoalesceMode : int32_t {
  COALESCE_NONE = 0,
  COALESCE_SAME_OTHER = 1,  // drop later messages with the same id, mode and other
  COALESCE_SAME_ID = 2,     // drop later messages with the same id and mode
};

struct GameObjectMessage {
  int32_t id = MESSAGE_COLLISION;
  GameObject* other = nullptr;
  int32_t coalesceMode = COALESCE_NONE;
};
