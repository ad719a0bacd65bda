#include "ai/DecisionTree.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "engine/AIComponent.h"

namespace {
// Room for the largest shipped tree (17 nodes) in the first block.
constexpr std::size_t kFirstBlock = 24;
}  // namespace

DecisionTree::DecisionTree(AIComponent* owner) : owner(owner) {}

DecisionTree::~DecisionTree() = default;

void DecisionTree::SetRoot(const std::string& name, Callback callback) {
  StoreCallback(1, std::move(callback));
  // A second root starts a fresh tree; the old nodes go.
  root = nullptr;
  nodes.clear();
  root = NewNode(1, name);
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
  // Made before the slot is taken: growing the block moves every node.
  const std::ptrdiff_t at = parent - nodes.data();
  TreeNode* node = NewNode(id, name);
  parent = nodes.data() + at;
  (yesChild ? parent->left : parent->right) = node;
}

TreeNode* DecisionTree::NewNode(int32_t id, const std::string& name) {
  if (nodes.size() == nodes.capacity()) Grow();
  nodes.emplace_back(id, name);
  return &nodes.back();
}

void DecisionTree::Grow() {
  // The links are kept as places in the block across the move.
  constexpr std::ptrdiff_t kNone = -1;
  const auto place = [this](const TreeNode* n) { return n ? n - nodes.data() : kNone; };
  std::vector<std::ptrdiff_t> links;
  links.reserve(nodes.size() * 2 + 1);
  links.push_back(place(root));
  for (const TreeNode& n : nodes) {
    links.push_back(place(n.left));
    links.push_back(place(n.right));
  }
  nodes.reserve(std::max<std::size_t>(kFirstBlock, nodes.capacity() * 2));
  const auto at = [this](std::ptrdiff_t i) { return i == kNone ? nullptr : nodes.data() + i; };
  root = at(links[0]);
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    nodes[i].left = at(links[2 * i + 1]);
    nodes[i].right = at(links[2 * i + 2]);
  }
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
