#pragma once

// One focus orb's flight: half an ellipse from the corner to its place in the
// row, along the line at `angle` degrees, bulging by `radius`.
struct OrbPath {
  float targetX = 0.0f;
  float targetY = 0.0f;
  float angle = 0.0f;
  float halfDistance = 0.0f;
  float radius = 0.0f;
};
