#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ai/TreeNode.h"

class AIComponent;

// A tree of yes/no questions whose leaves are actions, walked once a frame by
// the enemy that owns it. The tree holds only the structure; each node's code
// is the owner's callback filed under the node's id. The root has id 1.
class DecisionTree {
 public:
  using Callback = std::function<bool()>;

  explicit DecisionTree(AIComponent* owner);
  DecisionTree(const DecisionTree&) = delete;
  DecisionTree& operator=(const DecisionTree&) = delete;
  virtual ~DecisionTree();

  void SetRoot(const std::string& name, Callback callback);
  // The callback is filed even when the parent is not found.
  void AddLeft(int32_t parentId, int32_t id, const std::string& name, Callback callback);
  void AddRight(int32_t parentId, int32_t id, const std::string& name, Callback callback);
  // One path from the root to a leaf: each question on it once, then the
  // leaf's action once. A node with a single child ends the walk.
  void Run();

  TreeNode* root = nullptr;
  AIComponent* owner = nullptr;

 private:
  void StoreCallback(int32_t id, Callback callback);
  static TreeNode* FindNode(TreeNode* node, int32_t id);
  void Insert(int32_t parentId, int32_t id, const std::string& name, bool yesChild);
  TreeNode* NewNode(int32_t id, const std::string& name);
  void Grow();
  void EvaluateNode(TreeNode* node);
  bool Call(const TreeNode* node);

  // Every node made, in one block rather than one allocation each (an
  // enemy's tree is made once and freed with it). A replaced subtree stays
  // here, unreachable, until a new root or the tree's end.
  std::vector<TreeNode> nodes;
};
