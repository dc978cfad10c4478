// The record store: a large array of fixed-size records numbered from 0, used by
// the sort to hold one sort_key per game.
//
// Memory is taken in blocks of 32 KB; a record never crosses a block, so a block
// holds 32768 / record size records, and the store holds at most 288 blocks.
// This platform has no expanded-memory manager: every block is ordinary heap
// memory from xalloc, behind the same operations.
//
// One store exists per process. store_init starts it, store_cleanup ends it;
// between the two it only grows. An address returned by store_alloc or
// store_ptr stays valid until the next store operation.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t store_block_size = 32768;
inline constexpr int store_max_blocks = 288;

// Records per block for records of the given size (rounded up to even, as the
// store does).
constexpr int32_t store_records_per_block(std::size_t record_size) {
  return static_cast<int32_t>(store_block_size / ((record_size + 1) & ~std::size_t{1}));
}

// Ends any earlier use, then sets up an empty store for records of record_size
// bytes (rounded up to an even number; 1..32768). Returns 0, or -1 after
// "memory initialization error" (the store is then empty).
int store_init(std::size_t record_size);

// Address of record i, allocating its block when needed (a new block is all
// zero). Null after "memory exhausted" when i lies beyond the store's 288
// blocks, or is negative, or no block can be had; records allocated before
// stay usable.
void* store_alloc(int32_t i);

// Address of record i, or null (no message) when its block is not allocated.
void* store_ptr(int32_t i);

// Exchanges records i and j. 0; -1 after "memory error" when either record is
// not allocated (nothing is changed then).
int store_swap(int32_t i, int32_t j);

// Copies record i over record j. 0, or -1 after "memory error".
int store_copy(int32_t i, int32_t j);

// Copies record i into buf (record-size bytes). 0, or -1 after "memory error".
int store_get(int32_t i, void* buf);

// Copies buf (record-size bytes) into record i. 0, or -1 after "memory error".
int store_put(int32_t i, const void* buf);

// Releases every block and the store's tables; the store is then empty and
// must be set up again by store_init. 0; -1 after "memory cleanup error".
int store_cleanup();
