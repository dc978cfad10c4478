#include "rkbase/runtime/number.h"

int number_error = 0;
const char* number_error_at = nullptr;

int32_t parse_number(const char* text) {
  number_error = 0;
  number_error_at = nullptr;
  if (*text == '\0') {
    number_error = 1;
    number_error_at = text;
    return 0;
  }
  const char* p = text;
  if (*p == '+' || *p == '-') ++p;
  // Accumulated unsigned so that an overlong number wraps as a 32-bit value
  // instead of overflowing.
  uint32_t value = 0;
  for (; *p; ++p) {
    if (*p < '0' || *p > '9') {
      number_error = 1;
      number_error_at = p;
      break;
    }
    value = value * 10 + static_cast<uint32_t>(*p - '0');
  }
  return static_cast<int32_t>(value);
}
