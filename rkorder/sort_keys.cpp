/*
 * Parses a "-k" string into the key list, folding case and rejecting unknown, repeated or surplus
 * letters with one message.
 */
#include "rkorder/sort_keys.h"

#include <cstring>

#include "rkbase/runtime/log.h"

int parse_sort_keys(log_sink& sink, sort_key_list* keys, const char* text) {
  int n = 0;
  keys->letters[0] = '\0';
  for (const char* p = text; *p; ++p) {
    if (n == max_sort_keys) {
      log_msg(sink, "too many keys in sortkey");
      return 1;
    }
    char c = *p;
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    const char* at = std::strchr(sort_key_letters, c);
    if (at == nullptr) {
      log_msg(sink, "unknown sortkey '%c'", *p);
      return 1;
    }
    // The bit is the letter's place in sort_key_letters: 'w' gives 1, 'r' gives 8.
    auto bit = static_cast<uint8_t>(1u << (at - sort_key_letters));
    if (keys->used & bit) {
      log_msg(sink, "duplicate key '%c' in sortkey", *p);
      return 1;
    }
    keys->used |= bit;
    keys->letters[n++] = c;
    // Kept terminated after each letter, so a failure leaves the letters accepted so far.
    keys->letters[n] = '\0';
  }
  return 0;
}
