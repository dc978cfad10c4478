#include "rkbase/walk/translate.h"

#include <cstring>

namespace {

char translated[translate_buffer_size];

std::string_view byte_text(const uint8_t& byte) {
  if (byte < 127) return {reinterpret_cast<const char*>(&byte), 1};
  if (byte == 127) return char_127_text;
  return char_table[byte - 128];
}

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
