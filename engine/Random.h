#pragma once

// The game's one random sequence: a 15-bit generator with a fixed seed, so
// every run draws the same numbers.
constexpr int kGameRandMax = 32767;

int GameRand();                     // 0 .. kGameRandMax
void SeedGameRand(unsigned seed);   // tests only; the game never reseeds

// A random integer between a and b, both included, in either order.
int RandomRange(int a, int b);
