#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/DecisionTree.h"
#include "ai/TreeNode.h"
#include "engine/AIComponent.h"

namespace {

class Owner : public AIComponent {};

// Records the order of the callbacks called; questions answer from `answers`.
class DecisionTreeTest : public testing::Test {
 protected:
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

  Owner owner;
  DecisionTree tree{&owner};
  std::vector<std::string> calls;
};

TEST_F(DecisionTreeTest, WalksOnePathAskingEachQuestionOnce) {
  tree.SetRoot("dead?", Question("dead?", false));
  tree.AddLeft(1, 2, "DIE", Action("DIE"));
  tree.AddRight(1, 3, "stunned?", Question("stunned?", true));
  tree.AddLeft(3, 4, "STUN", Action("STUN"));
  tree.AddRight(3, 5, "PATROL", Action("PATROL"));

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
  tree.AddLeft(2, 4, "below", Action("below"));  // 2 has a yes-child only
  tree.Run();
  EXPECT_EQ(calls, (std::vector<std::string>{"root"}));
}

TEST_F(DecisionTreeTest, CallbacksAreFiledEvenWhenNoNodeIsAdded) {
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
  tree.AddLeft(2, 5, "under first", Action("under first"));
  tree.AddLeft(1, 3, "second", Action("second"));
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
  tree.SetRoot("new", Action("new"));
  EXPECT_EQ(tree.root->name, "new");
  EXPECT_EQ(tree.root->left, nullptr);
  tree.Run();
  EXPECT_EQ(calls, (std::vector<std::string>{"new"}));
}

}  // namespace
