#pragma once
#include <cstdint>
#include <string>

// One node of a DecisionTree: a question (two children), an action (none) or a
// dead end (one). The code it runs lives in the owner's callback map under `id`.
class TreeNode {
 public:
  TreeNode(int32_t id, const std::string& name);
  // Frees the node only; the tree deletes the children.
  virtual ~TreeNode();

  std::string name;  // the label the enemy gave it; kept for debugging
  int32_t id = 0;
  TreeNode* left = nullptr;   // yes
  TreeNode* right = nullptr;  // no
};
