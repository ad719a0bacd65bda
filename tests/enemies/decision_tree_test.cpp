/*
 * Builds small decision trees and checks which callbacks a run calls and in what order. A node
 * carries an integer id, and its callback is filed under that id in the owner's map, where the run
 * looks it up at each visit. A true answer leads to the left child, a false one to the right,
 * until a leaf is called. The fixture's callbacks append their names to one shared list, which the
 * tests compare with the expected path. The last test exercises the map by itself, without a tree.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "ai/DecisionTree.h"
#include "ai/TreeNode.h"
#include "engine/AIComponent.h"
#include "engine/CallbackMap.h"

namespace {

class Owner : public AIComponent {};

// Records the order of the callbacks called; questions answer from `answers`.
class DecisionTreeTest : public testing::Test {
 protected:
  // The lambda copies the name and the answer but reaches the list through `this`, so it must not
  // be called after the fixture is gone.
  DecisionTree::Callback Question(const std::string& name, bool answer) {
    return [this, name, answer]() {
      calls.push_back(name);
      return answer;
    };
  }
  DecisionTree::Callback Action(const std::string& name) {
    return [this, name]() {
      calls.push_back(name);
      return true;  // ignored
    };
  }

  // Declared before the tree, which takes its address: members are built in this order and
  // destroyed in reverse.
  Owner owner;
  DecisionTree tree{&owner};
  std::vector<std::string> calls;
};

TEST_F(DecisionTreeTest, WalksOnePathAskingEachQuestionOnce) {
  // SetRoot takes no id; the root gets id 1, which is the parent the next lines name.
  tree.SetRoot("dead?", Question("dead?", false));
  tree.AddLeft(1, 2, "DIE", Action("DIE"));
  tree.AddRight(1, 3, "stunned?", Question("stunned?", true));
  tree.AddLeft(3, 4, "STUN", Action("STUN"));
  tree.AddRight(3, 5, "PATROL", Action("PATROL"));

  // "dead?" says no, so the walk goes right to 3; "stunned?" says yes, so it goes left to 4.
  // PATROL is not touched.
  tree.Run();
  EXPECT_EQ(calls, (std::vector<std::string>{"dead?", "stunned?", "STUN"}));

  // A callback replaced in the map takes effect at the next visit.
  owner.callbacks[3] = Question("stunned again?", false);
  calls.clear();
  tree.Run();
  EXPECT_EQ(calls, (std::vector<std::string>{"dead?", "stunned again?", "PATROL"}));
}

TEST_F(DecisionTreeTest, ARootAloneIsAnActionEveryFrame) {
  tree.SetRoot("only", Action("only"));
  tree.Run();
  tree.Run();
  EXPECT_EQ(calls, (std::vector<std::string>{"only", "only"}));
}

TEST_F(DecisionTreeTest, ANodeWithOneChildEndsTheWalkWithoutCallingAnything) {
  tree.SetRoot("root", Question("root", true));
  tree.AddLeft(1, 2, "half", Question("half", true));
  tree.AddRight(1, 3, "other", Action("other"));
  // The root's yes leads to 2, but with no right child there the walk stops before asking "half",
  // though its yes would have a place to go.
  tree.AddLeft(2, 4, "below", Action("below"));  // 2 has a yes-child only
  tree.Run();
  EXPECT_EQ(calls, (std::vector<std::string>{"root"}));
}

TEST_F(DecisionTreeTest, CallbacksAreFiledEvenWhenNoNodeIsAdded) {
  // There is no root yet, so parent 1 cannot be found; the callback is still stored under id 2.
  tree.AddLeft(1, 2, "early", Action("early"));
  EXPECT_EQ(tree.root, nullptr);
  ASSERT_TRUE(owner.callbacks.count(2));

  tree.SetRoot("root", Action("root"));
  tree.AddRight(42, 3, "orphan", Action("orphan"));
  ASSERT_TRUE(owner.callbacks.count(3));
  EXPECT_EQ(tree.root->left, nullptr);
  EXPECT_EQ(tree.root->right, nullptr);
  tree.Run();
  EXPECT_EQ(calls, (std::vector<std::string>{"root"}));
}

TEST_F(DecisionTreeTest, ASecondChildInTheSamePlaceReplacesTheFirst) {
  tree.SetRoot("root", Question("root", true));
  tree.AddLeft(1, 2, "first", Action("first"));
  // Node 5 hangs below the child about to be replaced, so it drops out of the walk along with it.
  tree.AddLeft(2, 5, "under first", Action("under first"));
  tree.AddLeft(1, 3, "second", Action("second"));
  // The root needs both children, or the run would end before asking it anything.
  tree.AddRight(1, 4, "no", Action("no"));
  ASSERT_NE(tree.root->left, nullptr);
  EXPECT_EQ(tree.root->left->id, 3);
  EXPECT_EQ(tree.root->left->name, "second");
  tree.Run();
  EXPECT_EQ(calls, (std::vector<std::string>{"root", "second"}));
}

TEST_F(DecisionTreeTest, TwoNodesWithOneIdShareTheLaterCallback) {
  tree.SetRoot("root", Question("root", false));
  tree.AddLeft(1, 2, "a", Action("a"));
  // The map holds one callback per id, so "b" overwrites "a" for both nodes. The first run goes
  // right and the second left, and both record "b".
  tree.AddRight(1, 2, "b", Action("b"));
  tree.Run();
  owner.callbacks[1] = Question("root", true);
  tree.Run();
  EXPECT_EQ(calls, (std::vector<std::string>{"root", "b", "root", "b"}));
}

TEST_F(DecisionTreeTest, ANewRootStartsAFreshTree) {
  tree.SetRoot("old", Question("old", true));
  tree.AddLeft(1, 2, "yes", Action("yes"));
  tree.AddRight(1, 3, "no", Action("no"));
  // The new root takes id 1 again, so its callback replaces the old question, and without children
  // it is called as a leaf.
  tree.SetRoot("new", Action("new"));
  EXPECT_EQ(tree.root->name, "new");
  EXPECT_EQ(tree.root->left, nullptr);
  tree.Run();
  EXPECT_EQ(calls, (std::vector<std::string>{"new"}));
}

// A tree far past the first block of nodes: growing it moves every node, and
// each link (the root's too) must still lead where it was made to.
TEST_F(DecisionTreeTest, ATreeThatOutgrowsItsBlockKeepsEveryLink) {
  constexpr int kQuestions = 100;
  // Captured by reference, so the loop below changes the answers of a tree that is built only
  // once.
  int depth = 0;  // questions answer yes above this depth
  const auto question = [&](int i) {
    return [this, &depth, i]() {
      calls.push_back("q" + std::to_string(i));
      return i <= depth;
    };
  };
  tree.SetRoot("q1", question(1));
  // Questions use ids 1 to 100 down the left side and their no-leaves 1001 to 1100, so no two
  // nodes in the finished tree share a callback.
  for (int i = 1; i < kQuestions; ++i) {
    tree.AddRight(i, 1000 + i, "no" + std::to_string(i), Action("no" + std::to_string(i)));
    tree.AddLeft(i, i + 1, "stand-in", Action("stand-in"));  // replaced at once
    tree.AddLeft(i, i + 1, "q" + std::to_string(i + 1), question(i + 1));
  }
  tree.AddRight(kQuestions, 1000 + kQuestions, "no" + std::to_string(kQuestions), Action("last no"));
  tree.AddLeft(kQuestions, 2000, "end", Action("end"));
  for (const int d : {0, 1, 23, 24, 25, 60, kQuestions - 1, kQuestions}) {
    depth = d;
    calls.clear();
    tree.Run();
    std::vector<std::string> expected;
    // With d = 24, q1 to q24 say yes and q25 says no, giving 25 questions and then "no25". With d
    // = 100 the count is capped at 100 and "end" follows.
    for (int i = 1; i <= std::min(d + 1, kQuestions); ++i) expected.push_back("q" + std::to_string(i));
    expected.push_back(d >= kQuestions ? "end" : d + 1 == kQuestions ? "last no" : "no" + std::to_string(d + 1));
    EXPECT_EQ(calls, expected) << "answering yes to " << d << " questions";
  }
  EXPECT_EQ(tree.root->name, "q1");
  EXPECT_EQ(tree.root->left->left->name, "q3");
}

// The callbacks are kept by id whatever order they are filed in; filing an
// id again replaces its callback.
TEST(CallbackMap, FilesFindsReplacesAndErasesInIdOrder) {
  CallbackMap map;
  const std::vector<int32_t> ids{7, -3, 40, 1, 12, 0, 25, 2, 19, 33, 5, 8, 100, 64, 9, 11, 13, 3, 4, 6, 10, 14, 15,
                                 16, 17, 18, 20, 21, 22};  // past the first block
  for (const int32_t id : ids) map[id] = [id]() { return id % 2 == 0; };
  // 12 is even, so its first callback would return true; a false answer below proves the
  // replacement took, and the size must not grow.
  map[12] = []() { return false; };
  ASSERT_EQ(map.size(), ids.size());
  std::vector<int32_t> sorted = ids;
  std::sort(sorted.begin(), sorted.end());
  std::vector<int32_t> seen;
  for (const auto& [id, callback] : map) seen.push_back(id);
  EXPECT_EQ(seen, sorted);
  for (const int32_t id : ids) {
    const auto it = map.find(id);
    ASSERT_NE(it, map.end()) << id;
    EXPECT_EQ(it->second(), id != 12 && id % 2 == 0) << id;
  }
  // One id below the smallest, two in gaps between stored ids, and one above the largest.
  for (const int32_t missing : {-4, 23, 99, 101}) EXPECT_EQ(map.count(missing), 0u) << missing;
  EXPECT_EQ(map.erase(40), 1u);
  EXPECT_EQ(map.erase(40), 0u);
  EXPECT_EQ(map.count(40), 0u);
  EXPECT_EQ(map.find(64)->second(), true);
  EXPECT_FALSE(map[555]);  // filed empty
  // Erasing 40 took one entry away and reading 555 through the brackets added one, so the size is
  // back where it began.
  EXPECT_EQ(map.size(), ids.size());
}

}  // namespace
