// The debug-rectangle list and the scrolling backgrounds' list hold their
// removals while a RemovalBatch is open and make them in one pass; what is
// left must be exactly what removing one at a time leaves.
#include <gtest/gtest.h>

#include <vector>

#include "engine/RemovalBatch.h"
#include "render/DebugRectComponent.h"
#include "render/GLRenderSystem.h"
#include "render/ScrollingComponent.h"
#include "render/ScrollingSystem.h"
#include "tests/support/BatchedListCase.h"

namespace {

// A debug rectangle leaves with all its entries at once: from the start list {0, 1, 2, 1, 3, 0},
// one call on rectangle 1 takes both of its entries. Each case pairs its calls with the list they
// must leave.
TEST(DrawListRemoval, DebugRectanglesLeaveAsOneAtATime) {
  GLRenderSystem rs;
  std::vector<DebugRectComponent> rects(5);
  using Case = BatchedListCase<DebugRectComponent>;
  const std::vector<Case> cases = {
      {"every entry of a duplicate, through the shutdown and the collider's call",
       [](auto& r) {
         r[1].Shutdown();
         r[3].LeaveDebugList();
       },
       {0, 2, 0}, true},
      {"left twice, and one never listed", [](auto& r) {
         r[0].LeaveDebugList();
         r[0].Shutdown();
         r[4].LeaveDebugList();
       },
       {1, 2, 1, 3}, true},
      {"joins again after leaving: the new entry stays", [](auto& r) {
         // A removal covers only what was listed when it was asked for. The old 2 goes and its new
         // entry stands at the end; 4 was not listed when it left, so that call must not catch the
         // entry it makes afterwards.
         r[2].LeaveDebugList();
         r[4].LeaveDebugList();
         r[2].Initialize();
         r[4].Initialize();
         r[1].LeaveDebugList();
       },
       {0, 3, 0, 2, 4}, false},
      {"an immediate removal meanwhile says what was listed", [](auto& r) {
         // Rectangle 1 counts as gone once it has left, even while the batch holds the removal, so
         // the immediate call reports false. Rectangle 3 is still listed and reports true.
         r[1].LeaveDebugList();
         EXPECT_FALSE(r[1].RemoveFromDebugList());
         EXPECT_TRUE(r[3].RemoveFromDebugList());
         r[0].LeaveDebugList();
       },
       {2}, false},
      {"nested batches", [](auto& r) {
         r[3].LeaveDebugList();
         {
           RemovalBatch inner;
           r[1].LeaveDebugList();
         }
         r[3].Initialize();
       },
       {0, 2, 0, 3}, false},
  };
  for (const Case& c : cases) ExpectSameAsOneAtATime(c, rects, rs.debugRects, {0, 1, 2, 1, 3, 0});
  rs.debugRects.clear();
}

TEST(DrawListRemoval, ScrollingBackgroundsLeaveAsOneAtATime) {
  ScrollingSystem& scrolling = ScrollingSystem::Instance();
  std::vector<ScrollingComponent> backgrounds(5);
  using Case = BatchedListCase<ScrollingComponent>;
  const auto leave = [&scrolling](ScrollingComponent& c) { scrolling.Leave(&c); };
  const std::vector<Case> cases = {
      {"one entry of a duplicate, the first", [&](auto& b) { leave(b[1]); }, {0, 2, 1, 3, 0}, true},
      {"more removals than entries, and one never listed", [&](auto& b) {
         // Here a leave takes one entry, so two calls use up both entries of 0 and the third must
         // do nothing.
         for (int i = 0; i < 3; ++i) leave(b[0]);
         leave(b[4]);
         leave(b[1]);
         leave(b[1]);
       },
       {2, 3}, true},
      {"joins again after leaving: the new entry stays", [&](auto& b) {
         leave(b[4]);
         scrolling.Join(&b[4]);
         leave(b[2]);
         scrolling.Join(&b[2]);
         // The old entry of 2 is already claimed, so this second leave takes the new one.
         leave(b[2]);
       },
       {0, 1, 1, 3, 0, 4}, false},
      {"nested batches, and the frame's update meanwhile", [&](auto& b) {
         leave(b[0]);
         {
           RemovalBatch inner;
           leave(b[3]);
           leave(b[0]);
         }
         // Removals asked for before and after this call must add up: 0, 3 and 0 go, then the
         // first 1, leaving {2, 1}.
         scrolling.ApplyRemovals();
         leave(b[1]);
       },
       {2, 1}, false},
  };
  for (const Case& c : cases) ExpectSameAsOneAtATime(c, backgrounds, scrolling.components, {0, 1, 2, 1, 3, 0});
  // The system is a singleton that outlives the local backgrounds, so its list is emptied here.
  scrolling.components.clear();
}

}  // namespace
