/*
 * Each curve goes from s at t = 0 to s + k at t = d; d must not be zero.
 */
#include "engine/Easing.h"

float EaseLinear(float t, float s, float k, float d) { return k * t / d + s; }

float EaseInQuad(float t, float s, float k, float d) {
  const float u = t / d;
  return k * u * u + s;
}

float EaseInCubic(float t, float s, float k, float d) {
  const float u = t / d;
  return k * u * u * u + s;
}

float EaseOutCubic(float t, float s, float k, float d) {
  // Here u runs from -1 to 0; halfway gives 0.875 * k + s.
  const float u = t / d - 1.0f;
  return k * (u * u * u + 1.0f) + s;
}
