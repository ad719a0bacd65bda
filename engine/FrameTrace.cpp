/*
 * Holds the one FrameTrace, built on the first call.
 */
#include "engine/FrameTrace.h"

FrameTrace& FrameTrace::Instance() {
  static FrameTrace instance;
  return instance;
}
