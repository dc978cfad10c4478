// Text read from a text file (PGN tag values and comments, EPD identifiers)
// turned into the stored character set of translate.h. Text files today are
// UTF-8, older ones Latin-1; the stored set shares only ASCII with them and
// has its own bytes for 34 accented letters, so their bytes cannot be stored
// as they come.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// A letter the stored set has a byte of its own for.
struct stored_letter {
  char32_t code;  // Unicode code point
  uint8_t byte;   // its stored byte; char_table[byte - 128] reads it as text
};

// The accented letters of the stored set, in byte order.
// clang-format off
inline constexpr std::array<stored_letter, 34> stored_letters = {{
    {U'\u00C7', 128}, {U'\u00FC', 129}, {U'\u00E9', 130}, {U'\u00E2', 131},  // Ç ü é â
    {U'\u00E4', 132}, {U'\u00E0', 133}, {U'\u00E5', 134}, {U'\u00E7', 135},  // ä à å ç
    {U'\u00EA', 136}, {U'\u00EB', 137}, {U'\u00E8', 138}, {U'\u00EF', 139},  // ê ë è ï
    {U'\u00EE', 140}, {U'\u00EC', 141}, {U'\u00C4', 142}, {U'\u00C5', 143},  // î ì Ä Å
    {U'\u00C9', 144}, {U'\u00E6', 145}, {U'\u00C6', 146}, {U'\u00F4', 147},  // É æ Æ ô
    {U'\u00F6', 148}, {U'\u00F2', 149}, {U'\u00FB', 150}, {U'\u00F9', 151},  // ö ò û ù
    {U'\u00FF', 152}, {U'\u00D6', 153}, {U'\u00DC', 154}, {U'\u00E1', 160},  // ÿ Ö Ü á
    {U'\u00ED', 161}, {U'\u00F3', 162}, {U'\u00FA', 163}, {U'\u00F1', 164},  // í ó ú ñ
    {U'\u00D1', 165}, {U'\u00DF', 225},                                      // Ñ ß
}};
// clang-format on

// Most stored bytes one input byte can become: the Latin-1 byte of "þ" gives
// "th", the two UTF-8 bytes of "Щ" give "Shch". An output of
// 2 * strlen(in) + 1 bytes always holds the whole text.
inline constexpr std::size_t stored_text_growth = 2;

// What a conversion met besides the characters the stored set holds as they
// are or as their plain Latin letters.
struct stored_text_notes {
  int transliterated = 0;  // letters of another script written in Latin letters
  int unknown = 0;         // characters with no stored form, written as "?"
};

// Converts the terminated text in to the stored character set, into out.
// When in is valid UTF-8 (no overlong forms, surrogates or code points above
// U+10FFFF) it is decoded as UTF-8, otherwise every byte 128..255 is taken as
// the Latin-1 character of that code. Then ASCII is copied unchanged; a
// letter of stored_letters becomes its byte; any other Latin letter with
// diacritics becomes its plain letter or letters ("č" c, "Ø" O, "œ" oe, "þ"
// th, "Đ" D, "ễ" e) and a combining diacritical mark is dropped; a Cyrillic
// or Greek letter is transliterated (transliteration.h: "Карякин" Karyakin,
// "Ευάγγελος" Evangelos); every other character becomes "?". The output
// holds no byte 254 or 255, which end lines and entries of stored comment
// texts.
// Writes at most out_size - 1 bytes and a terminator (nothing when out_size
// is 0); a character whose bytes do not all fit ends the text before it.
// When notes is not null, the letters transliterated and the characters
// written as "?" are added to it (those written only).
// Returns the number of bytes written, the terminator not counted.
std::size_t stored_from_text(const char* in, char* out, std::size_t out_size,
                             stored_text_notes* notes = nullptr);
