// A window too large for the display is scaled to fit it, keeping its aspect.
#include <gtest/gtest.h>

#include "platform/PlatformWindow.h"

TEST(WindowFit, ScalesDownToTheRoomKeepingTheAspect) {
  const struct {
    int width, height, roomWidth, roomHeight, fitWidth, fitHeight;
  } cases[] = {
      {1920, 1080, 1366, 768, 1365, 768},    // a laptop screen: the height limits
      {1920, 1080, 1366, 746, 1326, 746},    // less a title bar
      {1920, 1080, 1280, 720, 1280, 720},    // the same aspect, smaller
      {1920, 1080, 1918, 1058, 1881, 1058},  // a full-HD screen less a frame
      {1920, 1080, 1024, 1280, 1024, 576},   // a portrait screen: the width limits
      {1920, 1080, 1920, 1080, 1920, 1080},  // fits already
      {640, 360, 1366, 768, 640, 360},       // never scaled up
      {1920, 1080, 0, 0, 1920, 1080},        // no room known: left as asked
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " in " + std::to_string(c.roomWidth) +
                 "x" + std::to_string(c.roomHeight));
    int w = c.width, h = c.height;
    PlatformWindow::FitInside(w, h, c.roomWidth, c.roomHeight);
    EXPECT_EQ(w, c.fitWidth);
    EXPECT_EQ(h, c.fitHeight);
  }
}
