#pragma once
#include <cstddef>
#include <vector>

class BaseComponent;

// The components an object holds under one class, in the order added. Nearly
// always a single one, which is kept in place; a second moves them all into
// a list. An object has a key for each class it holds and is made and freed
// by the hundred, so the usual case costs no block of its own.
class ComponentSlots {
 public:
  void push_back(BaseComponent* component);
  BaseComponent* front() const { return *begin(); }
  bool empty() const { return count == 0; }
  std::size_t size() const { return count; }
  BaseComponent* const* begin() const { return count > 1 ? more.data() : &one; }
  BaseComponent* const* end() const { return begin() + count; }

 private:
  BaseComponent* one = nullptr;
  std::size_t count = 0;
  std::vector<BaseComponent*> more;  // all of them, once there are two or more
};
