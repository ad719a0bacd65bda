#pragma once

// The eight-way direction of a stroke from its press point to its release
// point, y up; the enemies' guards and the slash log group strokes by it.
enum SlashDirection : int {
  SLASH_RIGHT = 0,
  SLASH_UP_RIGHT = 1,
  SLASH_UP = 2,
  SLASH_UP_LEFT = 3,
  SLASH_LEFT = 4,
  SLASH_DOWN_LEFT = 5,
  SLASH_DOWN = 6,
  SLASH_DOWN_RIGHT = 7,
};
