#include "rkbase/walk/game_comment.h"

#include "rkbase/store/game.h"
#include "rkbase/store/layout.h"
#include "rkbase/store/move_data.h"

int game_comment_entry(const game_rec* g) {
  int annotated = 0;
  for (int i = 0; i < g->moves_len; ++i)
    if (g->moves[i] > md_variation_end && g->moves[i] != md_variation_start) ++annotated;
  int entries = 0;
  for (int i = 1; i < g->comments_len; ++i)
    if (g->comments[i] == comment_mark) ++entries;
  if (entries <= annotated) return -1;
  for (int i = g->comments_len - 2; i >= 0; --i)
    if (g->comments[i] == comment_mark) return i;
  return -1;
}
