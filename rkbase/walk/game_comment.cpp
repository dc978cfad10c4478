/*
 * Walks a game's comment data, which is a run of entries each led by a comment mark:
 * read_comment_codes decodes one entry's symbol codes and finds where its text starts, while
 * game_comment_entry weighs the number of entries against the annotated moves to find the comment
 * on the whole game.
 */
#include "rkbase/walk/game_comment.h"

#include "rkbase/store/game.h"
#include "rkbase/store/layout.h"
#include "rkbase/store/move_data.h"

int read_comment_codes(const game_rec* g, int p, entry_symbols* codes, bool* has_text) {
  const int n = g->comments_len;
  *codes = entry_symbols{};
  *has_text = false;
  int* const fields[] = {&codes->move_eval, &codes->position_eval, &codes->prefix};
  ++p;
  for (int* field : fields) {
    if (p >= n || g->comments[p] == comment_mark) return p;
    *field = g->comments[p++];
  }
  if (p >= n || g->comments[p] == comment_mark) return p;
  ++p;  // the spare byte
  *has_text = p < n && g->comments[p] != comment_mark;
  return p;
}

int game_comment_entry(const game_rec* g) {
  int annotated = 0;
  for (int i = 0; i < g->moves_len; ++i)
    if (g->moves[i] > md_variation_end && g->moves[i] != md_variation_start) ++annotated;
  int entries = 0;
  for (int i = 1; i < g->comments_len; ++i)
    if (g->comments[i] == comment_mark) ++entries;
  // For example, two annotated moves and three marks after the first byte leave one entry over,
  // and that entry is the game comment.
  if (entries <= annotated) return -1;
  for (int i = g->comments_len - 2; i >= 0; --i)
    if (g->comments[i] == comment_mark) return i;
  return -1;
}
