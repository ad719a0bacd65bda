#include "ai/TreeNode.h"

TreeNode::TreeNode(int32_t id, const std::string& name) : name(name), id(id) {}

TreeNode::~TreeNode() = default;
