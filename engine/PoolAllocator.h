#pragma once
#include <cstddef>

#include "engine/ObjectPool.h"

// A container allocator whose one-element blocks come from a pool, in the
// order made: a list that nearly always holds one item (a collider's shapes)
// then lies beside the others of its kind instead of among the heap's small
// blocks. Longer blocks come from the heap.
template <typename T>
class PoolAllocator {
  static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "the heap's plain blocks must be aligned enough");

 public:
  using value_type = T;

  PoolAllocator() = default;
  template <typename U>
  PoolAllocator(const PoolAllocator<U>&) {}

  T* allocate(size_t n) {
    if (n == 1) return static_cast<T*>(Pool().Allocate(sizeof(Slot)));
    return static_cast<T*>(::operator new(n * sizeof(T)));
  }
  void deallocate(T* p, size_t n) noexcept {
    if (n == 1) {
      Pool().Free(p, sizeof(Slot));
      return;
    }
    ::operator delete(p);
  }

  template <typename U>
  bool operator==(const PoolAllocator<U>&) const { return true; }

  // Where the one-element blocks come from.
  static ObjectPool& Pool() { return ObjectPool::For<Slot>(); }

 private:
  struct Slot {
    alignas(T) unsigned char bytes[sizeof(T)];
  };
};
