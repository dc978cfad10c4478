#include "rkbase/walk/translate.h"

#include <cstring>

namespace {

thread_local char translated[translate_buffer_size];

// The texts of bytes 127..255 in use; translate_set_utf8 switches both.
const std::array<std::string_view, 128>* byte_table = &char_table;
std::string_view text_127 = char_127_text;

std::string_view byte_text(const uint8_t& byte) {
  if (byte < 127) return {reinterpret_cast<const char*>(&byte), 1};
  if (byte == 127) return text_127;
  return (*byte_table)[byte - 128];
}

// Callers size their pieces by the longest text of char_table ("<spc.adv.> ",
// 11 bytes); the UTF-8 texts must fit the same pieces.
constexpr bool utf8_no_longer() {
  for (std::size_t i = 0; i < char_table.size(); ++i)
    if (char_table_utf8[i].size() > 11 || char_table[i].size() > 11) return false;
  return true;
}
static_assert(utf8_no_longer());

}  // namespace

const char* translate_text(const uint8_t* data, std::size_t length) {
  std::size_t used = 0;
  for (std::size_t i = 0; i < length; ++i) {
    std::string_view text = byte_text(data[i]);
    // Stop before a text that would not fit whole, leaving room for the terminator.
    if (text.size() > translate_buffer_size - 1 - used) break;
    std::memcpy(translated + used, text.data(), text.size());
    used += text.size();
  }
  translated[used] = '\0';
  return translated;
}

const char* translate_cstring(const char* text) { return translate_text(text, std::strlen(text)); }

void translate_set_utf8(bool utf8) {
  byte_table = utf8 ? &char_table_utf8 : &char_table;
  text_127 = utf8 ? char_127_utf8 : char_127_text;
}
