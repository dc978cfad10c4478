#include "rkbase/walk/text_fold.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "rkbase/runtime/alloc.h"
#include "rkbase/walk/stored_text.h"

namespace {

// Folded text of the stored bytes 128..255; "" leaves the byte as it is.
// clang-format off
constexpr std::array<std::string_view, 128> fold_table = {
    // 128..143: Ç ü é â ä à å ç ê ë è ï î ì Ä Å
    "c", "u", "e", "a", "a", "a", "a", "c", "e", "e", "e", "i", "i", "i", "a", "a",
    // 144..159: É æ Æ ô ö ò û ù ÿ Ö Ü, symbols, 158 ss
    "e", "ae", "ae", "o", "o", "o", "u", "u", "y", "o", "u", "", "", "", "ss", "",
    // 160..175: á í ó ú ñ Ñ
    "a", "i", "o", "u", "n", "n", "", "", "", "", "", "", "", "", "", "",
    "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",  // 176..191
    "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",  // 192..207
    "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",  // 208..223
    // 224..239: 225 ß
    "", "ss", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
    "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",  // 240..255
};
// clang-format on

// Every letter the stored set has a byte for folds to a plain letter.
constexpr bool letters_all_folded() {
  for (const stored_letter& l : stored_letters)
    if (fold_table[l.byte - 128].empty()) return false;
  return true;
}
static_assert(letters_all_folded());

}  // namespace

std::size_t fold_stored(const char* text, std::size_t length, char* out) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < length; ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b >= 'A' && b <= 'Z') {
      out[n++] = static_cast<char>(b - 'A' + 'a');
    } else if (b == '-') {
      // A stored name holds its hyphens as '_' ('-' divides White from
      // Black), and a real underscore comes back from the export as '-':
      // the two meet as one.
      out[n++] = '_';
    } else if (b >= 128 && !fold_table[b - 128].empty()) {
      for (char c : fold_table[b - 128]) out[n++] = c;
    } else {
      out[n++] = static_cast<char>(b);
    }
  }
  out[n] = '\0';
  return n;
}

int fold_pattern(log_sink& sink, const char* typed, char* out, std::size_t out_size) {
  const std::size_t typed_len = std::strlen(typed);
  // The stored form is at most stored_text_growth bytes per byte typed, and
  // its fold at most fold_growth bytes per stored byte.
  const std::size_t stored_size = stored_text_growth * typed_len + 1;
  auto* stored = static_cast<char*>(xalloc(sink, stored_size));
  if (stored == nullptr) return -1;
  stored_text_notes notes;
  const std::size_t stored_len = stored_from_text(typed, stored, stored_size, &notes);
  int n = -1;
  if (notes.unknown > 0)
    n = fold_unstorable;
  else if (fold_growth * stored_len + 1 <= out_size)
    n = static_cast<int>(fold_stored(stored, stored_len, out));
  std::free(stored);
  return n;
}
