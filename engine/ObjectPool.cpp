/*
 * Hands out fixed-size slots from growing chunks and tracks the free ones in bitmaps. firstChunk
 * and firstWord form a cursor: Allocate moves it forward past full words and Free pulls it back,
 * so the first free slot is found without rescanning. The mutex guards chunks, cursor and count;
 * blocks that are not pooled go to the heap without it.
 */
#include "engine/ObjectPool.h"

#include <algorithm>
#include <bit>
#include <functional>

namespace {

constexpr size_t kFirstChunkSlots = 64;
constexpr size_t kLargestChunkSlots = 4096;

// Rounds up to a multiple: 40 to 16 is 55 / 16 * 16 = 48.
size_t RoundUp(size_t n, size_t to) { return (n + to - 1) / to * to; }

}  // namespace

ObjectPool::ObjectPool(size_t size, size_t align)
    : size(size),
      align(std::max(align, alignof(std::max_align_t))),
      stride(RoundUp(size, std::max(align, alignof(std::max_align_t)))) {}

bool ObjectPool::Pooled(size_t n) const { return kPoolsSlots && n == size; }

bool ObjectPool::Plain() const { return align <= __STDCPP_DEFAULT_NEW_ALIGNMENT__; }

void* ObjectPool::Allocate(size_t n) {
  if (!Pooled(n)) return Plain() ? ::operator new(n) : ::operator new(n, std::align_val_t(align));
  std::lock_guard<std::mutex> lock(mutex);
  for (;;) {
    if (firstChunk == chunks.size()) AddChunk();
    Chunk& c = chunks[firstChunk];
    while (firstWord < c.free.size() && c.free[firstWord] == 0) ++firstWord;
    if (firstWord == c.free.size()) {
      ++firstChunk;
      firstWord = 0;
      continue;
    }
    uint64_t& word = c.free[firstWord];
    // Bit 5 of word 2 is slot 2 * 64 + 5 = 133.
    const size_t slot = firstWord * 64 + static_cast<size_t>(std::countr_zero(word));
    // Clears the lowest set bit, the one countr_zero found, so the slot counts as taken.
    word &= word - 1;
    ++live;
    return c.base + stride * slot;
  }
}

void ObjectPool::AddChunk() {
  const size_t slots = chunks.empty() ? kFirstChunkSlots : std::min(chunks.back().slots * 2, kLargestChunkSlots);
  char* base = static_cast<char*>(::operator new(slots * stride, std::align_val_t(align)));
  std::vector<uint64_t> free((slots + 63) / 64, ~uint64_t{0});
  if (slots % 64) free.back() = (uint64_t{1} << (slots % 64)) - 1;
  chunks.push_back({base, slots, std::move(free)});
  byAddress.insert(FirstBaseAfter(base), chunks.size() - 1);
}

std::vector<size_t>::const_iterator ObjectPool::FirstBaseAfter(const void* at) const {
  const auto* p = static_cast<const char*>(at);
  return std::upper_bound(byAddress.begin(), byAddress.end(), p,
                          [this](const char* b, size_t i) { return std::less<const char*>()(b, chunks[i].base); });
}

// The block must be a slot of this pool: its chunk is then the last one that starts at or before
// it, one step back from the first that starts after it.
size_t ObjectPool::ChunkOf(const void* block) const { return *(FirstBaseAfter(block) - 1); }

void ObjectPool::Free(void* block, size_t n) noexcept {
  if (!block) return;
  // n must be the size given to Allocate, since it alone decides whether the block returns to the
  // heap or to a slot.
  if (!Pooled(n)) {
    if (Plain()) {
      ::operator delete(block);
    } else {
      ::operator delete(block, std::align_val_t(align));
    }
    return;
  }
  std::lock_guard<std::mutex> lock(mutex);
  const size_t chunk = ChunkOf(block);
  const size_t slot = static_cast<size_t>(static_cast<char*>(block) - chunks[chunk].base) / stride;
  chunks[chunk].free[slot / 64] |= uint64_t{1} << (slot % 64);
  // Without this step back, Allocate would pass over the freed slot, as it never looks before the
  // cursor.
  if (chunk < firstChunk || (chunk == firstChunk && slot / 64 < firstWord)) {
    firstChunk = chunk;
    firstWord = slot / 64;
  }
  --live;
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
