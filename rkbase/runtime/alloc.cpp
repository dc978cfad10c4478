#include "rkbase/runtime/alloc.h"

#include <cstdlib>
#include <cstring>

#include "rkbase/runtime/log.h"

// Weak: null unless the program links a definition (see alloc.h).
extern bool xalloc_should_fail() __attribute__((weak));

namespace {

// The allocation itself; null when memory is short or a test has it fail.
void* allocate(std::size_t size) {
  if (xalloc_should_fail != nullptr && xalloc_should_fail()) return nullptr;
  return std::calloc(size ? size : 1, 1);
}

char* copy_into(char* p, const char* s, std::size_t n) {
  if (p != nullptr) std::memcpy(p, s, n);
  return p;
}

}  // namespace

void* xalloc(log_sink& sink, std::size_t size) {
  void* p = allocate(size);
  if (p == nullptr) log_msg(sink, "memory exhausted");
  return p;
}

char* xstrdup(log_sink& sink, const char* s) {
  const std::size_t n = std::strlen(s) + 1;
  return copy_into(static_cast<char*>(xalloc(sink, n)), s, n);
}
