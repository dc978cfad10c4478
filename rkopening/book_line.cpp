/*
 * Keeps the state of one game's line while it is entered into the tree. It holds a repetition
 * list, allocated once and emptied for each game, and a cursor into the game's comment data that
 * move_weight moves on by one entry per annotated move. book_line_init must come before
 * line_repeats, and book_line_start resets the line for each game.
 */
#include "rkopening/book_line.h"

#include <cstdlib>

#include "rkbase/runtime/alloc.h"
#include "rkbase/store/game.h"
#include "rkbase/store/layout.h"

namespace {

// Move evaluation codes that give a mark.
constexpr uint8_t eval_mistake = 2;      // "?"
constexpr uint8_t eval_interesting = 3;  // "!?"
constexpr uint8_t eval_dubious = 4;      // "?!"
constexpr uint8_t eval_blunder = 6;      // "??"

}  // namespace

int book_line_init(book_line& l, log_sink& log, int ply_limit) {
  // Freeing first lets init run again on the same line without losing the old list.
  std::free(l.rep_list);
  l.rep_list =
      static_cast<board*>(xalloc(log, static_cast<std::size_t>(ply_limit) * sizeof(board)));
  l.rep_capacity = l.rep_list == nullptr ? 0 : ply_limit;
  l.rep_used = 0;
  return l.rep_list == nullptr ? -1 : 0;
}

void book_line_free(book_line& l) {
  std::free(l.rep_list);
  l.rep_list = nullptr;
  l.rep_capacity = 0;
  l.rep_used = 0;
}

void book_line_start(book_line& l, book_node* root, const game_rec* g) {
  l.current = root;
  l.rep_used = 0;
  l.comments = g->comments_len != 0 ? g->comments : nullptr;
  l.comments_len = l.comments != nullptr ? g->comments_len : 0;
  l.comment_pos = 0;
}

int move_weight(book_line& l, int annotated) {
  if (l.comments == nullptr || annotated == 0) return 0;
  const uint8_t* c = l.comments;
  const int n = l.comments_len;
  int& pos = l.comment_pos;
  if (pos >= n || c[pos] != comment_mark) return 0;
  ++pos;
  // An entry that ends at once has no codes; the position stays on its end,
  // which is the start of the next entry.
  if (pos >= n || c[pos] == comment_mark) return 0;
  const uint8_t code = c[pos];
  while (pos < n && c[pos] != comment_mark) ++pos;
  switch (code) {
    case eval_mistake:
    case eval_blunder:
      return 1;
    case eval_interesting:
      return 2;
    case eval_dubious:
      return 3;
    default:
      return 0;
  }
}

bool line_repeats(book_line& l, int h, const board& after) {
  // The board is stored before the scan, but rep_used grows only when it is new, so a repeat
  // leaves the list as it was.
  l.rep_list[l.rep_used] = after;
  for (int k = 0; k < h - 1 && k < l.rep_used; ++k)
    if (l.rep_list[k] == after) return true;
  ++l.rep_used;
  return false;
}
