/*
 * Fits the words of a comment into a buffer of at most comment_max_lines lines of
 * comment_line_width characters. layout_add cuts the bytes into words at separators and hands each
 * word to add_word. add_word puts the word on the current line, opens a new line with new_line, or
 * fills the line's room with put and loops on the rest. The comment_layout carries line, column
 * and the full and cut flags between calls, so layout_begin must come first and later layout_add
 * calls continue the same text.
 */
#include "rktext/comment_layout.h"

#include <cstring>

#include "rkbase/runtime/strings.h"
#include "rkbase/store/layout.h"

namespace {

bool is_separator(uint8_t c) { return is_white(c) || c == comment_line_break || c == comment_mark; }

void new_line(comment_layout* t) {
  t->text[t->length++] = comment_line_break;
  ++t->line;
  t->column = 0;
}

void put(comment_layout* t, const uint8_t* w, int n) {
  if (t->column > 0) {
    t->text[t->length++] = ' ';
    ++t->column;
  }
  std::memcpy(t->text + t->length, w, static_cast<std::size_t>(n));
  t->length += n;
  t->column += n;
}

void add_word(comment_layout* t, const uint8_t* w, int n) {
  while (n > 0 && !t->full) {
    // A word after others needs one column for its blank. At column 70 the room is 7, so a
    // 7-letter word ends at column 78, while a 10-letter one moves to the next line.
    const int room = t->column == 0 ? comment_line_width : comment_line_width - t->column - 1;
    if (n <= room) {
      put(t, w, n);
      return;
    }
    if (n <= comment_line_width && t->line < comment_max_lines) {
      new_line(t);
      continue;
    }
    if (room <= 0) {
      if (t->line < comment_max_lines) {
        new_line(t);
        continue;
      }
      t->full = true;
      t->cut = true;
      return;
    }
    // Only a word longer than a line, or one that does not fit on the last line, is split here;
    // the loop then places the remainder as the next word.
    put(t, w, room);
    w += room;
    n -= room;
  }
}

}  // namespace

void layout_begin(comment_layout* t) {
  t->length = 0;
  t->line = 1;
  t->column = 0;
  t->full = false;
  t->cut = false;
}

void layout_add(comment_layout* t, const uint8_t* p, std::size_t n) {
  std::size_t i = 0;
  while (i < n && !t->full) {
    while (i < n && is_separator(p[i])) ++i;
    std::size_t j = i;
    while (j < n && !is_separator(p[j])) ++j;
    // A word longer than the whole text can hold is cut to that first; the
    // rest could not be stored anyway.
    std::size_t len = j - i;
    if (len > static_cast<std::size_t>(comment_text_capacity)) {
      len = comment_text_capacity;
      t->cut = true;
    }
    if (len > 0) add_word(t, p + i, static_cast<int>(len));
    i = j;
  }
  // Words left when the text became full are dropped.
  while (i < n && is_separator(p[i])) ++i;
  if (i < n) t->cut = true;
}

void layout_add(comment_layout* t, const char* text) {
  layout_add(t, reinterpret_cast<const uint8_t*>(text), std::strlen(text));
}
