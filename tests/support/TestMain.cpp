#include <gtest/gtest.h>

#include <cstdlib>

// Tests run without a display or a sound card unless a test asks for one.
int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("KIRIBANE_HEADLESS", "1", 0);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
