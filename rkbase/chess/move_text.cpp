#include "rkbase/chess/move_text.h"

#include <charconv>
#include <cstring>

#include "rkbase/runtime/board.h"

const char* move_number_text(int ply) {
  // Room for any 32-bit number, "...", the blank and the terminator.
  thread_local char text[24];
  const long long number = (static_cast<long long>(ply) + 1) / 2;
  // Put together by hand, not by a formatted print: the export writes a move
  // number before most moves.
  char* p = std::to_chars(text, text + sizeof text, number).ptr;
  const char* tail = ply % 2 != 0 ? ". " : "... ";
  std::memcpy(p, tail, std::strlen(tail) + 1);
  return text;
}

static char file_letter(int sq) { return static_cast<char>('a' + ((sq >> 3) & 31)); }
static char rank_digit(int sq) { return static_cast<char>('1' + (sq & 7)); }

const char* coord_text(int from, int to, int promotion) {
  thread_local char text[8];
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
  return text;
}
