/*
 * Draws from one shared sequence, so each call shifts what later callers get.
 */
#include "engine/Random.h"

#include <algorithm>

namespace {
unsigned long g_next = 1;
}

int GameRand() {
  g_next = g_next * 1103515245UL + 12345UL;
  return static_cast<int>((g_next / 65536UL) % 32768UL);
}

void SeedGameRand(unsigned seed) { g_next = seed; }

int RandomRange(int a, int b) {
  // long long keeps hi - lo + 1 from overflowing.
  const long long lo = std::min(a, b);
  const long long hi = std::max(a, b);
  return static_cast<int>(lo + GameRand() % (hi - lo + 1));
}
