#include "rkbase/chess/move_text.h"

#include <cstddef>

#include <charconv>
#include <cstring>

#include "rkbase/runtime/board.h"

short_text<24> move_number_text(int ply) {
  // Room for any 32-bit number, "...", the blank and the terminator.
  short_text<24> result;
  char* text = result.chars.data();
  const long long number = (static_cast<long long>(ply) + 1) / 2;
  // Put together by hand, not by a formatted print: the export writes a move
  // number before most moves.
  char* p = std::to_chars(text, text + result.chars.size(), number).ptr;
  const char* tail = ply % 2 != 0 ? ". " : "... ";
  std::memcpy(p, tail, std::strlen(tail) + 1);
  return result;
}

static char file_letter(int sq) { return static_cast<char>('a' + ((sq >> 3) & 31)); }
static char rank_digit(int sq) { return static_cast<char>('1' + (sq & 7)); }

short_text<8> coord_text(int from, int to, int promotion) {
  short_text<8> result;
  char* text = result.chars.data();
  int n = 0;
  text[n++] = file_letter(from);
  text[n++] = rank_digit(from);
  text[n++] = file_letter(to);
  text[n++] = rank_digit(to);
  if (promotion != 0) {
    text[n++] = '=';
    text[n++] = piece_letters[promotion & 7];
  }
  text[n] = '\0';
  return result;
}
