// Laying out the words of a PGN comment as a stored comment text: at most
// three lines of at most 78 characters, lines separated by the byte 254.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int comment_line_width = 78;
constexpr int comment_max_lines = 3;
constexpr int comment_text_capacity =
    comment_max_lines * comment_line_width + comment_max_lines - 1;

struct comment_layout {
  uint8_t text[comment_text_capacity];
  int length;  // bytes in text
  int line;    // 1..comment_max_lines: the line being filled
  int column;  // characters on that line
  bool full;   // the third line is full: further words are dropped
  bool cut;    // a character of a word was dropped
};

// Starts an empty text.
void layout_begin(comment_layout* t);

// Adds the words of n bytes of text, in order. A word is a run of bytes other
// than white space and the stored separators 254 and 255 (a 255 inside a text
// would end its comment-data entry, so it never reaches the text). Words are
// separated by one blank. A word that does not fit on the first or second line
// starts the next one; a word longer than a line, and a word that does not fit
// on the third line, fills the current line and its rest is taken as the next
// word; what does not fit on the third line is dropped. A 254 is written only
// between two lines, when another word follows.
// cut is set once any character of a word has been dropped.
// Laying out the words of a text made this way gives the same text again, so
// texts can be extended (layout_add of the old text, then of the new one).
void layout_add(comment_layout* t, const uint8_t* p, std::size_t n);
void layout_add(comment_layout* t, const char* text);
