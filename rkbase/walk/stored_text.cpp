#include "rkbase/walk/stored_text.h"

#include <string_view>

#include "rkbase/walk/translate.h"

namespace {

constexpr char32_t latin_first = 0xC0;  // À, the first letter of the Latin-1 Supplement
constexpr char32_t latin_end = 0x180;   // past ſ, the last of Latin Extended-A

// Plain letters of U+00C0..U+017F; "" marks the two signs among them (× ÷).
// clang-format off
constexpr std::array<std::string_view, latin_end - latin_first> plain_letters = {
    // U+00C0 À Á Â Ã Ä Å Æ Ç È É Ê Ë Ì Í Î Ï
    "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I", "I",
    // U+00D0 Ð Ñ Ò Ó Ô Õ Ö × Ø Ù Ú Û Ü Ý Þ ß
    "D", "N", "O", "O", "O", "O", "O", "", "O", "U", "U", "U", "U", "Y", "Th", "ss",
    // U+00E0 à á â ã ä å æ ç è é ê ë ì í î ï
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",
    // U+00F0 ð ñ ò ó ô õ ö ÷ ø ù ú û ü ý þ ÿ
    "d", "n", "o", "o", "o", "o", "o", "", "o", "u", "u", "u", "u", "y", "th", "y",
    // U+0100 Ā ā Ă ă Ą ą Ć ć Ĉ ĉ Ċ ċ Č č Ď ď
    "A", "a", "A", "a", "A", "a", "C", "c", "C", "c", "C", "c", "C", "c", "D", "d",
    // U+0110 Đ đ Ē ē Ĕ ĕ Ė ė Ę ę Ě ě Ĝ ĝ Ğ ğ
    "D", "d", "E", "e", "E", "e", "E", "e", "E", "e", "E", "e", "G", "g", "G", "g",
    // U+0120 Ġ ġ Ģ ģ Ĥ ĥ Ħ ħ Ĩ ĩ Ī ī Ĭ ĭ Į į
    "G", "g", "G", "g", "H", "h", "H", "h", "I", "i", "I", "i", "I", "i", "I", "i",
    // U+0130 İ ı Ĳ ĳ Ĵ ĵ Ķ ķ ĸ Ĺ ĺ Ļ ļ Ľ ľ Ŀ
    "I", "i", "IJ", "ij", "J", "j", "K", "k", "k", "L", "l", "L", "l", "L", "l", "L",
    // U+0140 ŀ Ł ł Ń ń Ņ ņ Ň ň ŉ Ŋ ŋ Ō ō Ŏ ŏ
    "l", "L", "l", "N", "n", "N", "n", "N", "n", "n", "N", "n", "O", "o", "O", "o",
    // U+0150 Ő ő Œ œ Ŕ ŕ Ŗ ŗ Ř ř Ś ś Ŝ ŝ Ş ş
    "O", "o", "OE", "oe", "R", "r", "R", "r", "R", "r", "S", "s", "S", "s", "S", "s",
    // U+0160 Š š Ţ ţ Ť ť Ŧ ŧ Ũ ũ Ū ū Ŭ ŭ Ů ů
    "S", "s", "T", "t", "T", "t", "T", "t", "U", "u", "U", "u", "U", "u", "U", "u",
    // U+0170 Ű ű Ų ų Ŵ ŵ Ŷ ŷ Ÿ Ź ź Ż ż Ž ž ſ
    "U", "u", "U", "u", "W", "w", "Y", "y", "Y", "Z", "z", "Z", "z", "Z", "z", "s",
};
// clang-format on

// Ș ș Ț ț: Romanian writes these rather than the cedilla forms of Extended-A.
constexpr char32_t comma_below_first = 0x218;
constexpr std::array<std::string_view, 4> comma_below_letters = {"S", "s", "T", "t"};

constexpr std::string_view unknown = "?";

// Stored byte of each letter of U+00C0..U+017F, 0 for none.
constexpr std::array<uint8_t, latin_end - latin_first> stored_bytes = [] {
  std::array<uint8_t, latin_end - latin_first> bytes{};
  for (const stored_letter& l : stored_letters) bytes[l.code - latin_first] = l.byte;
  return bytes;
}();

// Every stored letter lies in the table and its byte reads back as that
// letter: char_table gives the plain letter ("é" 130 reads "e") or its
// spelled-out form ("ü" 129 reads "ue").
constexpr bool stored_letters_read_back() {
  for (const stored_letter& l : stored_letters) {
    if (l.code < latin_first || l.code >= latin_end || l.byte < 128) return false;
    const std::string_view plain = plain_letters[l.code - latin_first];
    if (plain.empty() || !char_table[l.byte - 128].starts_with(plain)) return false;
  }
  return true;
}
static_assert(stored_letters_read_back());

// Whether the terminated text is UTF-8 in its shortest form, without
// surrogates and without code points above U+10FFFF.
bool is_utf8(const unsigned char* p) {
  while (*p != 0) {
    const unsigned char c = *p;
    if (c < 0x80) {
      ++p;
      continue;
    }
    int follow = 0;                         // continuation bytes after the lead byte
    unsigned char low = 0x80, high = 0xBF;  // range of the first continuation byte
    if (c >= 0xC2 && c <= 0xDF) {
      follow = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      follow = 2;
      if (c == 0xE0) low = 0xA0;   // shorter forms exist
      if (c == 0xED) high = 0x9F;  // surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
      follow = 3;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;  // above U+10FFFF
    } else {
      return false;
    }
    // The terminator fails these tests, so a cut sequence stops here.
    if (p[1] < low || p[1] > high) return false;
    for (int k = 2; k <= follow; ++k)
      if ((p[k] & 0xC0) != 0x80) return false;
    p += follow + 1;
  }
  return true;
}

// Decodes the character at p, which is_utf8 has accepted, and moves p past it.
char32_t next_utf8(const unsigned char*& p) {
  const unsigned char c = *p++;
  if (c < 0x80) return c;
  const int follow = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
  char32_t code = c & (0x3F >> follow);
  for (int k = 0; k < follow; ++k) code = (code << 6) | (*p++ & 0x3F);
  return code;
}

struct sink {
  char* out;
  std::size_t room;  // bytes the text may still take, terminator excluded
  std::size_t used;

  bool put(std::string_view text) {
    if (text.size() > room) return false;
    for (char c : text) out[used++] = c;
    room -= text.size();
    return true;
  }
};

bool put_character(sink& s, char32_t code) {
  if (code < 0x80) {
    const char c = static_cast<char>(code);
    return s.put({&c, 1});
  }
  if (code >= latin_first && code < latin_end) {
    const std::size_t i = code - latin_first;
    if (stored_bytes[i] != 0) {
      const char c = static_cast<char>(stored_bytes[i]);
      return s.put({&c, 1});
    }
    if (!plain_letters[i].empty()) return s.put(plain_letters[i]);
  }
  if (code >= comma_below_first && code - comma_below_first < comma_below_letters.size())
    return s.put(comma_below_letters[code - comma_below_first]);
  return s.put(unknown);
}

}  // namespace

std::size_t stored_from_text(const char* in, char* out, std::size_t out_size) {
  if (out_size == 0) return 0;
  sink s{out, out_size - 1, 0};
  const auto* p = reinterpret_cast<const unsigned char*>(in);
  const bool utf8 = is_utf8(p);
  while (*p != 0) {
    const char32_t code = utf8 ? next_utf8(p) : *p++;
    if (!put_character(s, code)) break;
  }
  out[s.used] = '\0';
  return s.used;
}
