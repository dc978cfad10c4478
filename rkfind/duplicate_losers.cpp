#include "rkfind/duplicate_losers.h"

#include "rkbase/runtime/log.h"
#include "rkbase/store/db.h"
#include "rkbase/store/game.h"
#include "rkbase/store/layout.h"
#include "rkbase/walk/duplicates.h"
#include "rkbase/walk/duplicates_index.h"

namespace {

struct loser_run {
  game_db* db;
  uint32_t first;
  uint8_t* lost;
  const game_rec* a;  // the game searched for
  game_rec* other;    // scratch record for a partner's header
};

void on_pair(const duplicate_side& a, const duplicate_side& b, void* context) {
  auto* run = static_cast<loser_run*>(context);
  dup_merit ma{a.number, a.move_count, a.moves_len, run->a->comments_len};
  dup_merit mb{b.number, b.move_count, b.moves_len, 0};
  // The partner's comment length is needed only when moves and move data tie.
  if (ma.move_count == mb.move_count && ma.moves_len == mb.moves_len) {
    game_clear(run->other);
    run->other->number = b.number;
    if (game_read_header(run->db, run->other) == 0) mb.comments_len = run->other->comments_len;
    game_clear(run->other);
  }
  run->lost[duplicate_loser(ma, mb) - run->first] = 1;
}

}  // namespace

uint32_t duplicate_loser(const dup_merit& a, const dup_merit& b) {
  if (a.move_count != b.move_count) return a.move_count < b.move_count ? a.number : b.number;
  if (a.moves_len != b.moves_len) return a.moves_len < b.moves_len ? a.number : b.number;
  if (a.comments_len != b.comments_len)
    return a.comments_len < b.comments_len ? a.number : b.number;
  return a.number > b.number ? a.number : b.number;
}

int mark_duplicate_losers(game_db* db, uint32_t first, uint32_t last, uint8_t* lost) {
  game_rec* g = game_new(*db->log);
  game_rec* candidate = game_new(*db->log);
  game_rec* other = game_new(*db->log);
  if (g == nullptr || candidate == nullptr || other == nullptr) {
    game_free(g);
    game_free(candidate);
    game_free(other);
    return -1;
  }
  // A null index only means the search compares every pair, as the checker's does.
  dup_index* index = dup_index_build(db, first, last);
  loser_run run{db, first, lost, g, other};
  int pairs = 0;
  {
    log_silence silence(*db->log);
    for (uint32_t n = first;; ++n) {
      game_clear(g);
      g->number = n;
      // The games the checker searches from: readable, not deleted, no start position.
      if (game_read(db, g) == 0 && (g->header[hb_flags] & (hf_deleted | hf_start)) == 0)
        pairs += find_duplicate_pairs(index, db, g, candidate, last, on_pair, &run);
      if (n == last) break;
    }
  }
  dup_index_free(index);
  game_free(g);
  game_free(candidate);
  game_free(other);
  return pairs;
}
