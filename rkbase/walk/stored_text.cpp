#include "rkbase/walk/stored_text.h"

#include <string_view>

#include "rkbase/walk/translate.h"
#include "rkbase/walk/transliteration.h"

namespace {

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

// Every romanised text fits the growth: two bytes of UTF-8 make every
// Cyrillic and Greek letter, three every letter of the Latin runs above U+07FF.
constexpr bool texts_fit_growth() {
  for (const romanised& r : cyrillic_letters)
    if (r.text.size() > 2 * stored_text_growth || r.initial.size() > 2 * stored_text_growth)
      return false;
  for (std::string_view t : greek_letters)
    if (t.size() > 2 * stored_text_growth) return false;
  for (const latin_run& r : latin_runs)
    if (r.upper.size() > 2 * stored_text_growth || r.lower.size() > 2 * stored_text_growth)
      return false;
  for (std::string_view t : plain_letters)
    if (t.size() > stored_text_growth) return false;  // one Latin-1 byte
  return true;
}
static_assert(texts_fit_growth());
static_assert(cyrillic_letters.back().text == "dz" && greek_letters.back() == "o");

// The byte 137 in the Cyrillic table is the stored ë.
constexpr bool e_diaeresis_is_stored() {
  for (const stored_letter& l : stored_letters)
    if (l.code == U'\u00EB') return l.byte == 0x89;
  return false;
}
static_assert(e_diaeresis_is_stored());

// Whether code is a letter, and a capital, to the rules that look at a
// letter's neighbours.
struct letter_kind {
  bool letter = false;
  bool capital = false;
};

bool starts_upper(std::string_view text) {
  return !text.empty() && text[0] >= 'A' && text[0] <= 'Z';
}

const latin_run* run_of(char32_t code) {
  for (const latin_run& r : latin_runs)
    if (code >= r.first && code <= r.last) return &r;
  return nullptr;
}

bool in_cyrillic(char32_t code) {
  return (code >= cyrillic_first && code < cyrillic_end) || code == cyrillic_ghe_upturn ||
         code == cyrillic_ghe_upturn + 1;
}

bool in_greek(char32_t code) {
  return code >= greek_first && code < greek_end && !greek_letters[code - greek_first].empty();
}

letter_kind kind_of(char32_t code) {
  if ((code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z')) return {true, code <= 'Z'};
  if (code >= latin_first && code < latin_end) {
    const std::string_view plain = plain_letters[code - latin_first];
    return {!plain.empty(), starts_upper(plain)};
  }
  if (const latin_run* r = run_of(code))
    return {true, !r->upper.empty() && (code - r->first) % 2 == 0};
  if (in_cyrillic(code)) return {true, code < cyrillic_upper_end || code == cyrillic_ghe_upturn};
  if (in_greek(code)) return {true, code < greek_upper_end && code != greek_iota_dialytika_tonos};
  return {};
}

bool holds(std::u32string_view set, char32_t code) {
  return code != 0 && set.find(code) != std::u32string_view::npos;
}

// The Latin text of a Cyrillic letter between prev and next (0: none).
std::string_view cyrillic_text(char32_t prev, char32_t code) {
  const romanised& r = code >= cyrillic_ghe_upturn
                           ? cyrillic_ghe_upturn_letters[code - cyrillic_ghe_upturn]
                           : cyrillic_letters[code - cyrillic_first];
  if (!r.initial.empty() && (!kind_of(prev).letter || holds(cyrillic_iotating, prev)))
    return r.initial;
  return r.text;
}

// The Latin text of a Greek letter between prev and next (0: none).
std::string_view greek_text(char32_t prev, char32_t code, char32_t next) {
  const bool capital = kind_of(code).capital;
  if (holds(greek_gamma, code) && holds(greek_before_n, next)) return capital ? "N" : "n";
  if (holds(greek_upsilon, code)) {
    if (holds(greek_before_v, prev)) {
      if (holds(greek_voiced, next)) return capital ? "V" : "v";
      return capital ? "F" : "f";
    }
    if (holds(greek_before_u, prev)) return capital ? "U" : "u";
  }
  return greek_letters[code - greek_first];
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

// Puts the romanised text of a letter: a capital's text of several letters
// is written all upper-case beside another capital ("SHCH" in "ЩУКИН", "KH"
// at the end of "ШАХ"), else as the table holds it ("Shch").
bool put_romanised(sink& s, std::string_view text, char32_t prev, char32_t code, char32_t next) {
  const letter_kind after = kind_of(next);
  const bool all_upper = text.size() > 1 && kind_of(code).capital &&
                         (after.capital || (!after.letter && kind_of(prev).capital));
  if (!all_upper) return s.put(text);
  char upper[2 * stored_text_growth];
  for (std::size_t i = 0; i < text.size(); ++i)
    upper[i] = text[i] >= 'a' && text[i] <= 'z' ? static_cast<char>(text[i] - 'a' + 'A') : text[i];
  return s.put({upper, text.size()});
}

// Puts the stored form of code, the character between prev and next (0:
// none), and notes what it met.
bool put_character(sink& s, char32_t prev, char32_t code, char32_t next, stored_text_notes& notes) {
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
  if (code >= combining_first && code < combining_end) return true;
  if (const latin_run* r = run_of(code)) {
    const bool capital = !r->upper.empty() && (code - r->first) % 2 == 0;
    return put_romanised(s, capital ? r->upper : r->lower, prev, code, next);
  }
  std::string_view text;
  bool romanised = false;
  if (in_cyrillic(code)) {
    text = cyrillic_text(prev, code);
    romanised = true;
  } else if (in_greek(code)) {
    text = greek_text(prev, code, next);
    romanised = true;
  }
  if (romanised) {
    if (!put_romanised(s, text, prev, code, next)) return false;
    ++notes.transliterated;
    return true;
  }
  if (!s.put(unknown)) return false;
  ++notes.unknown;
  return true;
}

}  // namespace

std::size_t stored_from_text(const char* in, char* out, std::size_t out_size,
                             stored_text_notes* notes) {
  if (out_size == 0) return 0;
  sink s{out, out_size - 1, 0};
  stored_text_notes met;
  const auto* p = reinterpret_cast<const unsigned char*>(in);
  const bool utf8 = is_utf8(p);
  char32_t prev = 0;
  if (*p != 0) {
    char32_t code = utf8 ? next_utf8(p) : *p++;
    for (;;) {
      const char32_t next = *p == 0 ? 0 : utf8 ? next_utf8(p) : *p++;
      if (!put_character(s, prev, code, next, met)) break;
      if (next == 0) break;
      prev = code;
      code = next;
    }
  }
  out[s.used] = '\0';
  if (notes != nullptr) {
    notes->transliterated += met.transliterated;
    notes->unknown += met.unknown;
  }
  return s.used;
}
