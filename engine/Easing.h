#pragma once

// An easing curve: (t time since the start, s start value, k change, d duration).
using EaseFunction = float (*)(float t, float s, float k, float d);

float EaseLinear(float t, float s, float k, float d);
float EaseInQuad(float t, float s, float k, float d);
float EaseInCubic(float t, float s, float k, float d);
float EaseOutCubic(float t, float s, float k, float d);
