#include "rkbase/walk/translate.h"

#include <cstring>

namespace {

std::string_view byte_text(const uint8_t& byte, text_set set) {
  if (byte < 127) return {reinterpret_cast<const char*>(&byte), 1};
  const bool utf8 = set == text_set::utf8;
  if (byte == 127) return utf8 ? char_127_utf8 : char_127_text;
  return (utf8 ? char_table_utf8 : char_table)[byte - 128];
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

translated_text translate_text(const uint8_t* data, std::size_t length, text_set set) {
  translated_text out;
  std::size_t used = 0;
  for (std::size_t i = 0; i < length; ++i) {
    // Byte 0 ends the text, as it ends the terminated result.
    if (data[i] == 0) break;
    std::string_view text = byte_text(data[i], set);
    // Stop before a text that would not fit whole, leaving room for the terminator.
    if (text.size() > translate_buffer_size - 1 - used) break;
    std::memcpy(out.chars.data() + used, text.data(), text.size());
    used += text.size();
  }
  out.chars[used] = '\0';
  out.size = used;
  return out;
}

translated_text translate_cstring(const char* text, text_set set) {
  return translate_text(text, std::strlen(text), set);
}
