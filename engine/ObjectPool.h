#pragma once
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

// Whether pools hand out their own slots: not under AddressSanitizer, whose
// checks must see every block come from the heap.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kPoolsSlots = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kPoolsSlots = false;
#else
inline constexpr bool kPoolsSlots = true;
#endif
#else
inline constexpr bool kPoolsSlots = true;
#endif

// Storage for the many objects of one class that every frame walks in list
// order (objects, their components, collision shapes): slots handed out side
// by side in the order made, so such a walk reads memory in sequence rather
// than wherever the heap put each object among its strings and vectors. The
// free slot handed out is always the first one (in chunk order, then
// address), so objects made after others were freed still lie in the order
// made rather than in the reverse order of the freeing; once every slot is
// free, handing out starts again at the front. Blocks of another size (a
// derived class) and every block under AddressSanitizer come from the heap,
// so its checks see each.
class ObjectPool {
 public:
  ObjectPool(size_t size, size_t align);
  ObjectPool(const ObjectPool&) = delete;
  ObjectPool& operator=(const ObjectPool&) = delete;

  void* Allocate(size_t size);
  void Free(void* block, size_t size) noexcept;
  // Slots in use.
  size_t Live() const;
  // Whether the block is a slot of this pool.
  bool Holds(const void* block) const;

  // The pool of class T; never destroyed, as objects may be deleted during
  // static destruction.
  template <typename T>
  static ObjectPool& For() {
    static ObjectPool* pool = new ObjectPool(sizeof(T), alignof(T));
    return *pool;
  }

 private:
  struct Chunk {
    char* base;
    size_t slots;
    std::vector<uint64_t> free;  // a bit a slot, set while it is free
  };
  bool Pooled(size_t size) const;
  // Whether the heap's plain blocks are aligned enough for the class.
  bool Plain() const;
  void AddChunk();
  // The first of byAddress whose chunk starts after `at`.
  std::vector<size_t>::const_iterator FirstBaseAfter(const void* at) const;
  // The chunk holding a slot of this pool.
  size_t ChunkOf(const void* block) const;

  const size_t size;
  const size_t align;
  const size_t stride;
  mutable std::mutex mutex;
  std::vector<Chunk> chunks;
  std::vector<size_t> byAddress;  // chunk indexes by base address, for ChunkOf
  // No free slot lies before this word of this chunk.
  size_t firstChunk = 0;
  size_t firstWord = 0;
  size_t live = 0;
};

// Class-scope allocation through ObjectPool::For<T>(), for a base to give
// every class derived from it.
#define KIRIBANE_POOLED(T)                                                                              \
  static void* operator new(size_t n) { return ObjectPool::For<T>().Allocate(n); }                    \
  static void* operator new(size_t n, std::align_val_t) { return ObjectPool::For<T>().Allocate(n); }  \
  static void* operator new(size_t, void* at) noexcept { return at; }                                 \
  static void operator delete(void* p, size_t n) noexcept { ObjectPool::For<T>().Free(p, n); }        \
  static void operator delete(void* p, size_t n, std::align_val_t) noexcept { ObjectPool::For<T>().Free(p, n); }
