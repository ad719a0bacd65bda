#pragma once
#include <cstddef>

#include "engine/Matrix4.h"
#include "engine/Vector2D.h"
#include "engine/Vector3D.h"

// One pool entry of a particle system. The first 96 bytes are the record the
// renderer copies for every live particle.
struct Particle {
  Matrix4 world;  // size x rotation in the upper 2x2, translation (x, y, depth)
  Vector3D colour;
  float tintValue = 0.0f;
  float lifeFraction = 1.0f;
  float reserved[3] = {0.0f, 0.0f, 0.0f};

  Vector2D position;
  float depth = 0.0f;
  Vector2D direction;
  Vector2D velocity;  // gathered under gravity
  Vector3D startTint;
  Vector3D endTint;
  float speed = 0.0f;
  float speedRate = 0.0f;
  float rotation = 0.0f;      // degrees
  float rotationRate = 0.0f;  // degrees per second
  float size = 0.0f;
  float sizeRate = 0.0f;
  float lifetime = 0.0f;
  float life = 0.0f;
  float remainingFraction = 1.0f;
  bool gravity = false;
  bool alive = false;
  Vector2D drift;
};
static_assert(offsetof(Particle, position) == 96, "the drawn head of a particle is 96 bytes");
