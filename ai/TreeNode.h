#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// One node of a DecisionTree: a question (two children), an action (none) or a
// dead end (one). The code it runs lives in the owner's callback map under `id`.
// Nodes live in their tree's one block; ending one touches nothing, so a tree
// goes with a single free.
class TreeNode final {
 public:
  TreeNode(int32_t id, const std::string& name);
  TreeNode(TreeNode&&) noexcept = default;
  TreeNode& operator=(TreeNode&&) noexcept = default;
  // The tree owns the children; the name is shared.
  virtual ~TreeNode() = default;

  // The label the enemy gave it, kept for debugging. Every tree spells the
  // same few labels, so each is stored once for the whole run.
  std::string_view name;
  int32_t id = 0;
  TreeNode* left = nullptr;   // yes
  TreeNode* right = nullptr;  // no

 private:
  static std::string_view Label(const std::string& name);
};
