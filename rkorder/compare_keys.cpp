#include "rkorder/compare_keys.h"

#include <algorithm>
#include <cstring>

#include "rkbase/runtime/log.h"

namespace {

// String comparison on unsigned bytes, stopping at a NUL or after n bytes.
int compare_text(const char* a, const char* b, std::size_t n) {
  for (std::size_t k = 0; k < n; ++k) {
    auto ca = static_cast<unsigned char>(a[k]);
    auto cb = static_cast<unsigned char>(b[k]);
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) break;
  }
  return 0;
}

std::size_t white_length(const sort_key* k) {
  const void* end = std::memchr(k->players, '\0', k->white_len);
  return end == nullptr ? k->white_len
                        : static_cast<std::size_t>(static_cast<const char*>(end) - k->players);
}

// black_start is a position in the players text as read; the stored text has
// been cut and tidied since, so the position may lie past its terminator. It
// stays inside the record (at most 63 of 65 bytes, the last always 0).
int compare_black(const sort_key* a, const sort_key* b) {
  if (a->black_start == 0) return b->black_start == 0 ? 0 : 1;
  if (b->black_start == 0) return -1;
  return compare_text(a->players + a->black_start, b->players + b->black_start, sort_text_size);
}

// The White name is the players text up to the first "-" as read (white_len),
// or up to its terminator when the text has since become shorter. Names
// compare byte by byte; when one is the start of the other, the shorter comes
// first. Comparing only over the shorter name's length would make a name equal
// to every longer name it begins, while those differ among themselves: no
// consistent order, which a sort cannot keep to.
int compare_white(const sort_key* a, const sort_key* b) {
  const std::size_t la = white_length(a);
  const std::size_t lb = white_length(b);
  const int d = compare_text(a->players, b->players, std::min(la, lb));
  if (d != 0) return d;
  return la < lb ? -1 : la > lb ? 1 : 0;
}

int compare_rounds(const sort_key* a, const sort_key* b) {
  for (int k = 0; k < sort_round_count; ++k) {
    int d = int{a->round[k]} - int{b->round[k]};
    if (d != 0) return d;
  }
  return 0;
}

int difference16(uint16_t a, uint16_t b) { return static_cast<int16_t>(a - b); }

}  // namespace

int compare_keys(log_sink& sink, const sort_key* a, const sort_key* b, const char* keys) {
  if (a == nullptr || b == nullptr) {
    log_msg(sink, "compare argument is NULL!");
    return 0;
  }
  for (const char* k = keys; *k; ++k) {
    int d = 0;
    switch (*k) {
      case 'w':
        d = compare_white(a, b);
        break;
      case 'b':
        d = compare_black(a, b);
        break;
      case 's':
        d = compare_text(a->source, b->source, sort_text_size);
        break;
      case 'r':
        d = compare_rounds(a, b);
        break;
      case 'e':
        d = difference16(a->eco, b->eco);
        break;
      case 'y':
        d = difference16(a->year, b->year);
        break;
      case 'n':
        d = difference16(a->move_count, b->move_count);
        break;
      default:
        break;
    }
    if (d != 0) return d;
  }
  return 0;
}
