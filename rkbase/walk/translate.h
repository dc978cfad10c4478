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

// Size of the static output buffer of translate_text, terminator included.
inline constexpr std::size_t translate_buffer_size = 1024;

// Translates length bytes of data (no terminator needed): bytes 0..126 are
// copied, byte 127 and bytes 128..255 are replaced by their texts. Returns the
// terminated text in a static buffer that the next call overwrites.
// A translation longer than translate_buffer_size - 1 characters is cut before
// the first byte whose whole text no longer fits, so the result never holds
// part of a symbol.
const char* translate_text(const uint8_t* data, std::size_t length);
inline const char* translate_text(const char* data, std::size_t length) {
  return translate_text(reinterpret_cast<const uint8_t*>(data), length);
}

// translate_text over the terminated text and its length.
const char* translate_cstring(const char* text);
