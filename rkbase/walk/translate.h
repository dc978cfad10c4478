// The stored character set as plain text. Player, source and comment texts of a
// database use bytes 127..255 for accented letters and chess symbols; these
// routines turn them into printable text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// Text of each byte 128..255, in byte order (char_table[b - 128]); "" means the
// byte produces nothing. Symbols end with one blank, letters do not. Byte 254,
// the line separator of stored texts, becomes one blank.
// clang-format off
inline constexpr std::array<std::string_view, 128> char_table = {
    // 128..143
    "C", "ue", "e", "a", "ae", "a", "a", "c", "e", "e", "e", "i", "i", "i", "Ae", "A",
    // 144..159
    "E", "ae", "AE", "o", "oe", "o", "u", "u", "y", "Oe", "Ue", "", "#", "", "ss", "",
    // 160..175
    "a", "i", "o", "u", "n", "N", "", "", "", "", "", "1/2", "1/4", "", "<< ", ">> ",
    // 176..191
    "|| ", "K", "Q", "N", "B", "R", "P", "1/4 ", "1/2 ", "3/4 ", "", "+/- ", "+/= ", "&/= ",
    "& ", "=/& ",
    // 192..207
    "=/+ ", "-/+ ", "<pair-B> ", "<opp-B> ", "<same-B> ", ">= ", "<= ", "<= ", "<spc.adv.> ",
    "[] ", "/\\ ", "<< ", ">> ", ">> ", "<< ", "^ ",
    // 208..223
    "-> ", "<-/-> ", "/ ", "[+] ", "<=> ", "_|_ ", "X ", "(.) ", "(+) ", "o", "..", "<dbl-P> ",
    "<pass-P> ", "with ", "without ", "<dev.adv.> ",
    // 224..239
    "", "ss", "", "", "", "", "", "", "", "", "", "", "& ", "", "", "",
    // 240..255
    "", "+/- ", ">= ", "<= ", "", "", "", "", ".", ".", ".", "", "", "", " ", "",
};
// clang-format on

// Byte 127 reads as slash, backslash, blank: the same text as byte 202.
inline constexpr std::string_view char_127_text = "/\\ ";
static_assert(char_table[202 - 128] == char_127_text);

// The same texts in UTF-8 (char_table_utf8[b - 128]), for -u: a letter of
// stored_letters (stored_text.h) is its Unicode letter, which the import reads
// back as the same byte; 171, 172 and 183..185 are the fractions ½ ¼ ¾; the
// figurines 177..182 are the white chess pieces ♔ ♕ ♘ ♗ ♖ ♙; a symbol with a
// Unicode form is written in it (± ∓ ⩲ ⩱ ∞ ≥ ≤ □ △ ↑ → ⇆ ⊥ ⊙ ⊕), still followed
// by its blank; every other byte keeps its text of char_table ("ss" for 158,
// whose letter ß the stored set keeps at 225; "<pair-B> ").
// clang-format off
inline constexpr std::array<std::string_view, 128> char_table_utf8 = {
    // 128..143: Ç ü é â ä à å ç ê ë è ï î ì Ä Å
    "\u00C7", "\u00FC", "\u00E9", "\u00E2", "\u00E4", "\u00E0", "\u00E5", "\u00E7",
    "\u00EA", "\u00EB", "\u00E8", "\u00EF", "\u00EE", "\u00EC", "\u00C4", "\u00C5",
    // 144..159: É æ Æ ô ö ò û ù ÿ Ö Ü
    "\u00C9", "\u00E6", "\u00C6", "\u00F4", "\u00F6", "\u00F2", "\u00FB", "\u00F9",
    "\u00FF", "\u00D6", "\u00DC", "", "#", "", "ss", "",
    // 160..175: á í ó ú ñ Ñ, ½ ¼
    "\u00E1", "\u00ED", "\u00F3", "\u00FA", "\u00F1", "\u00D1", "", "", "", "", "",
    "\u00BD", "\u00BC", "", "<< ", ">> ",
    // 176..191: ♔ ♕ ♘ ♗ ♖ ♙, ¼ ½ ¾, ± ⩲ ∞/= ∞ =/∞
    "|| ", "\u2654", "\u2655", "\u2658", "\u2657", "\u2656", "\u2659", "\u00BC ",
    "\u00BD ", "\u00BE ", "", "\u00B1 ", "\u2A72 ", "\u221E/= ", "\u221E ", "=/\u221E ",
    // 192..207: ⩱ ∓ ≥ ≤ ≤ □ △ ↑
    "\u2A71 ", "\u2213 ", "<pair-B> ", "<opp-B> ", "<same-B> ", "\u2265 ", "\u2264 ",
    "\u2264 ", "<spc.adv.> ", "\u25A1 ", "\u25B3 ", "<< ", ">> ", ">> ", "<< ", "\u2191 ",
    // 208..223: → ⇆ ⊥ ⊙ ⊕
    "\u2192 ", "\u21C6 ", "/ ", "[+] ", "<=> ", "\u22A5 ", "X ", "\u2299 ", "\u2295 ",
    "o", "..", "<dbl-P> ", "<pass-P> ", "with ", "without ", "<dev.adv.> ",
    // 224..239: ß ∞
    "", "\u00DF", "", "", "", "", "", "", "", "", "", "", "\u221E ", "", "", "",
    // 240..255: ± ≥ ≤
    "", "\u00B1 ", "\u2265 ", "\u2264 ", "", "", "", "", ".", ".", ".", "", "", "", " ", "",
};
// clang-format on

// Byte 127 in UTF-8: the same text as byte 202.
inline constexpr std::string_view char_127_utf8 = "\u25B3 ";
static_assert(char_table_utf8[202 - 128] == char_127_utf8);

// Which texts bytes 127..255 read as: char_table and char_127_text (plain,
// the default) or char_table_utf8 and char_127_utf8 (utf8, the programs' -u).
enum class text_set : uint8_t { plain, utf8 };
constexpr text_set text_set_of(bool utf8) { return utf8 ? text_set::utf8 : text_set::plain; }

// Size of a translation's buffer, terminator included.
inline constexpr std::size_t translate_buffer_size = 1024;

// A translated text, returned by value: chars holds size bytes and a terminator.
struct translated_text {
  std::array<char, translate_buffer_size> chars;
  std::size_t size = 0;
  const char* c_str() const { return chars.data(); }
  std::string_view view() const { return {chars.data(), size}; }
};

// Translates length bytes of data (no terminator needed): bytes 0..126 are
// copied, byte 127 and bytes 128..255 are replaced by their texts in set, and
// byte 0 ends the text.
// A translation longer than translate_buffer_size - 1 characters is cut before
// the first byte whose whole text no longer fits, so the result never holds
// part of a symbol.
translated_text translate_text(const uint8_t* data, std::size_t length, text_set set);
inline translated_text translate_text(const char* data, std::size_t length, text_set set) {
  return translate_text(reinterpret_cast<const uint8_t*>(data), length, set);
}

// translate_text over the terminated text and its length.
translated_text translate_cstring(const char* text, text_set set);
