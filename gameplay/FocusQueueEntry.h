#pragma once

class SpriteComponent;

// A stroke drawn in focus mode: the line sprite that keeps it on screen and
// its SlashDirection code.
struct FocusQueueEntry {
  SpriteComponent* line = nullptr;
  int direction = 0;
};
