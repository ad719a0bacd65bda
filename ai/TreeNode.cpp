#include "ai/TreeNode.h"

#include <unordered_set>

TreeNode::TreeNode(int32_t id, const std::string& name) : name(Label(name)), id(id) {}

std::string_view TreeNode::Label(const std::string& name) {
  // A set's elements never move, so the views stay good; it holds one copy
  // of each distinct label ever given.
  static std::unordered_set<std::string> labels;
  return *labels.insert(name).first;
}
