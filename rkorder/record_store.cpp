#include "rkorder/record_store.h"

#include <cstdlib>
#include <cstring>

#include "rkbase/runtime/alloc.h"
#include "rkbase/runtime/log.h"

namespace {

// Each entry of the block table is a block's address, or null when the block
// has not been allocated.
void** block_table = nullptr;
uint8_t* scratch = nullptr;  // one record, used by store_swap
std::size_t record_size = 0;
int32_t records_per_block = 0;

// Address of record i, or null when it is negative, beyond the table or in a
// block that is not allocated.
uint8_t* locate(int32_t i) {
  if (block_table == nullptr || i < 0) return nullptr;
  int32_t b = i / records_per_block;
  if (b >= store_max_blocks) return nullptr;
  auto* block = static_cast<uint8_t*>(block_table[b]);
  if (block == nullptr) return nullptr;
  return block + static_cast<std::size_t>(i % records_per_block) * record_size;
}

}  // namespace

int store_init(std::size_t size) {
  store_cleanup();
  if (size == 0 || size > store_block_size) {
    log_msg("memory initialization error");
    return -1;
  }
  record_size = (size + 1) & ~std::size_t{1};
  records_per_block = store_records_per_block(record_size);
  // The store reports this failure in its own words.
  int was_quiet = log_quiet;
  log_quiet = 1;
  block_table = static_cast<void**>(xalloc(store_max_blocks * sizeof(void*)));
  scratch = static_cast<uint8_t*>(xalloc(record_size));
  log_quiet = was_quiet;
  if (block_table == nullptr || scratch == nullptr) {
    store_cleanup();
    log_msg("memory initialization error");
    return -1;
  }
  return 0;
}

void* store_alloc(int32_t i) {
  if (uint8_t* p = locate(i)) return p;
  if (block_table == nullptr || i < 0 || i / records_per_block >= store_max_blocks) {
    log_msg("memory exhausted");
    return nullptr;
  }
  // xalloc reports the exhaustion itself.
  void* block = xalloc(store_block_size);
  if (block == nullptr) return nullptr;
  block_table[i / records_per_block] = block;
  return locate(i);
}

void* store_ptr(int32_t i) { return locate(i); }

int store_swap(int32_t i, int32_t j) {
  uint8_t* a = locate(i);
  uint8_t* b = locate(j);
  if (a == nullptr || b == nullptr) {
    log_msg("memory error");
    return -1;
  }
  std::memcpy(scratch, a, record_size);
  std::memmove(a, b, record_size);
  std::memcpy(b, scratch, record_size);
  return 0;
}

int store_copy(int32_t i, int32_t j) {
  uint8_t* from = locate(i);
  uint8_t* to = locate(j);
  if (from == nullptr || to == nullptr) {
    log_msg("memory error");
    return -1;
  }
  std::memmove(to, from, record_size);
  return 0;
}

int store_get(int32_t i, void* buf) {
  uint8_t* p = locate(i);
  if (p == nullptr) {
    log_msg("memory error");
    return -1;
  }
  std::memcpy(buf, p, record_size);
  return 0;
}

int store_put(int32_t i, const void* buf) {
  uint8_t* p = locate(i);
  if (p == nullptr) {
    log_msg("memory error");
    return -1;
  }
  std::memcpy(p, buf, record_size);
  return 0;
}

int store_cleanup() {
  // Heap memory cannot fail to be released, so "memory cleanup error" has no
  // cause on this platform.
  if (block_table != nullptr) {
    for (int b = 0; b < store_max_blocks; ++b) {
      std::free(block_table[b]);
      block_table[b] = nullptr;
    }
  }
  std::free(block_table);
  std::free(scratch);
  block_table = nullptr;
  scratch = nullptr;
  record_size = 0;
  records_per_block = 0;
  return 0;
}
