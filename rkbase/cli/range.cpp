#include "rkbase/cli/range.h"

#include <cstring>

#include "rkbase/runtime/log.h"

namespace {
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Decimal digits at *text as a 32-bit number (wrapping as a 32-bit value
// would); *text is left at the first character that is not a digit.
uint32_t read_digits(const char** text) {
  uint32_t value = 0;
  const char* p = *text;
  for (; is_digit(*p); ++p) value = value * 10 + static_cast<uint32_t>(*p - '0');
  *text = p;
  return value;
}
}  // namespace

uint32_t range_first(const char* text) {
  if (*text == '-') return 1;
  if (!is_digit(*text)) return 0;
  uint32_t first = read_digits(&text);
  return *text == '-' || *text == '\0' ? first : 0;
}

uint32_t range_last(const char* text) {
  const char* dash = std::strchr(text, '-');
  const char* part = dash ? dash + 1 : text;
  if (*part == '\0') return range_open_end;
  if (!is_digit(*part)) return 0;
  uint32_t last = read_digits(&part);
  return *part == '\0' ? last : 0;
}

int range_parse(log_sink& sink, const char* text, uint32_t* first, uint32_t* last) {
  uint32_t f = range_first(text);
  uint32_t l = range_last(text);
  if (f == 0 || l == 0 || f > l) {
    log_msg(sink, "invalid range");
    return 1;
  }
  *first = f;
  *last = l;
  return 0;
}

uint32_t range_clamp(uint32_t* first, uint32_t* last, uint32_t count) {
  if (*last > count) *last = count;
  if (*first > *last) *first = *last;
  return *last == 0 ? 0 : *last - *first + 1;
}
