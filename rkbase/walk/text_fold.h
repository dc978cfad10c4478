// Texts folded for matching: a search pattern and the stored players and
// source texts are brought to one form, so that "muller", "MULLER" and
// "Müller" (typed in UTF-8 or Latin-1, or stored) all compare equal.
#pragma once

#include <cstddef>

struct log_sink;

// Most folded bytes one stored byte can become: "ß" and "æ" give two letters.
inline constexpr std::size_t fold_growth = 2;

// Folds length bytes of stored text (the character set of translate.h) into
// out: ASCII letters lower-cased, the accented letters of stored_letters (and
// the old byte 158 for "ss") turned into their plain lower-case letters ("Ü"
// u, "ß" ss, "Æ" ae), '-' turned into '_' (a name's hyphen is stored as
// '_'); every other byte is copied as it is.
// REQUIRES: out holds fold_growth * length + 1 bytes. Writes a terminator.
// Returns the bytes written, the terminator not counted.
std::size_t fold_stored(const char* text, std::size_t length, char* out);

// Folds a pattern as typed on a command line (UTF-8, or Latin-1 when it is
// not valid UTF-8): converted to the stored set (stored_from_text, which
// also transliterates Cyrillic and Greek as the import does), then
// fold_stored; letters the stored set lacks fold to their plain letters too.
// Writes at most out_size - 1 bytes and a terminator.
// Returns the bytes written; fold_unstorable when the pattern holds a
// character the stored set has no form for (one stored_from_text writes as
// "?"), which no stored text holds; or -1 when out_size is too small for the
// whole folded pattern or memory is short (after "memory exhausted" on sink).
constexpr int fold_unstorable = -2;
int fold_pattern(log_sink& sink, const char* typed, char* out, std::size_t out_size);
