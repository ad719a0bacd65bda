#include "engine/ObjectPool.h"

#include <algorithm>
#include <functional>

namespace {

constexpr size_t kFirstChunkSlots = 64;
constexpr size_t kLargestChunkSlots = 4096;

size_t RoundUp(size_t n, size_t to) { return (n + to - 1) / to * to; }

}  // namespace

ObjectPool::ObjectPool(size_t size, size_t align)
    : size(size),
      align(std::max(align, alignof(std::max_align_t))),
      stride(RoundUp(std::max(size, sizeof(FreeSlot)), std::max(align, alignof(std::max_align_t)))) {}

bool ObjectPool::Pooled(size_t n) const { return kPoolsSlots && n == size; }

bool ObjectPool::Plain() const { return align <= __STDCPP_DEFAULT_NEW_ALIGNMENT__; }

void* ObjectPool::Allocate(size_t n) {
  if (!Pooled(n)) return Plain() ? ::operator new(n) : ::operator new(n, std::align_val_t(align));
  std::lock_guard<std::mutex> lock(mutex);
  void* slot = freed;
  if (freed) {
    freed = freed->next;
  } else {
    slot = Carve();
  }
  ++live;
  return slot;
}

void* ObjectPool::Carve() {
  while (chunkAt < chunks.size() && slotAt == chunks[chunkAt].slots) {
    ++chunkAt;
    slotAt = 0;
  }
  if (chunkAt == chunks.size()) {
    const size_t slots = chunks.empty() ? kFirstChunkSlots : std::min(chunks.back().slots * 2, kLargestChunkSlots);
    chunks.push_back({static_cast<char*>(::operator new(slots * stride, std::align_val_t(align))), slots});
  }
  return chunks[chunkAt].base + stride * slotAt++;
}

void ObjectPool::Free(void* block, size_t n) noexcept {
  if (!block) return;
  if (!Pooled(n)) {
    if (Plain()) {
      ::operator delete(block);
    } else {
      ::operator delete(block, std::align_val_t(align));
    }
    return;
  }
  std::lock_guard<std::mutex> lock(mutex);
  if (--live == 0) {
    // All free: the next objects are laid out from the front again, in order.
    freed = nullptr;
    chunkAt = 0;
    slotAt = 0;
    return;
  }
  auto* slot = static_cast<FreeSlot*>(block);
  slot->next = freed;
  freed = slot;
}

size_t ObjectPool::Live() const {
  std::lock_guard<std::mutex> lock(mutex);
  return live;
}

bool ObjectPool::Holds(const void* block) const {
  std::lock_guard<std::mutex> lock(mutex);
  const std::less<const void*> before;
  for (const Chunk& c : chunks) {
    if (!before(block, c.base) && before(block, c.base + c.slots * stride)) return true;
  }
  return false;
}
