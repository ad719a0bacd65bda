#include "ai/DecisionTree.h"

#include <utility>

#include "ai/TreeNode.h"
#include "engine/AIComponent.h"

DecisionTree::DecisionTree(AIComponent* owner) : owner(owner) {}

DecisionTree::~DecisionTree() { DeleteSubtree(root); }

void DecisionTree::SetRoot(const std::string& name, Callback callback) {
  StoreCallback(1, std::move(callback));
  // A second root starts a fresh tree; the old one is freed, not leaked.
  DeleteSubtree(root);
  root = new TreeNode(1, name);
}

void DecisionTree::AddLeft(int32_t parentId, int32_t id, const std::string& name, Callback callback) {
  StoreCallback(id, std::move(callback));
  Insert(parentId, id, name, true);
}

void DecisionTree::AddRight(int32_t parentId, int32_t id, const std::string& name, Callback callback) {
  StoreCallback(id, std::move(callback));
  Insert(parentId, id, name, false);
}

void DecisionTree::Run() {
  if (root) EvaluateNode(root);
}

void DecisionTree::StoreCallback(int32_t id, Callback callback) {
  if (owner) owner->callbacks[id] = std::move(callback);
}

TreeNode* DecisionTree::FindNode(TreeNode* node, int32_t id) {
  if (!node) return nullptr;
  if (node->id == id) return node;
  if (TreeNode* found = FindNode(node->left, id)) return found;
  return FindNode(node->right, id);
}

void DecisionTree::Insert(int32_t parentId, int32_t id, const std::string& name, bool yesChild) {
  TreeNode* parent = FindNode(root, parentId);
  if (!parent) return;
  TreeNode*& slot = yesChild ? parent->left : parent->right;
  // The replaced child goes with everything below it, so nothing leaks.
  DeleteSubtree(slot);
  slot = new TreeNode(id, name);
}

void DecisionTree::EvaluateNode(TreeNode* node) {
  // Iterative: a question only picks the next node.
  while (node) {
    const bool hasYes = node->left != nullptr;
    const bool hasNo = node->right != nullptr;
    if (hasYes && hasNo) {
      node = Call(node) ? node->left : node->right;
    } else if (!hasYes && !hasNo) {
      Call(node);
      return;
    } else {
      return;  // a dead end: nothing runs
    }
  }
}

bool DecisionTree::Call(const TreeNode* node) {
  if (!owner) return false;
  const auto it = owner->callbacks.find(node->id);
  // A node without code answers no rather than throwing.
  if (it == owner->callbacks.end() || !it->second) return false;
  return it->second();
}

void DecisionTree::DeleteSubtree(TreeNode* node) {
  if (!node) return;
  DeleteSubtree(node->left);
  DeleteSubtree(node->right);
  delete node;
}
