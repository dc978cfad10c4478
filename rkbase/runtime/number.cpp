#include "rkbase/runtime/number.h"

parsed_number parse_number(const char* text) {
  if (*text == '\0') return {0, text};
  const char* p = text;
  if (*p == '+' || *p == '-') ++p;
  // Accumulated unsigned so that an overlong number wraps as a 32-bit value
  // instead of overflowing.
  uint32_t value = 0;
  const char* error_at = nullptr;
  for (; *p; ++p) {
    if (*p < '0' || *p > '9') {
      error_at = p;
      break;
    }
    value = value * 10 + static_cast<uint32_t>(*p - '0');
  }
  return {static_cast<int32_t>(value), error_at};
}
