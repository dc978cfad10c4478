#include "rkbase/walk/duplicates.h"

#include <cstring>

#include "rkbase/runtime/log.h"
#include "rkbase/store/db.h"
#include "rkbase/store/game.h"
#include "rkbase/store/header.h"
#include "rkbase/store/header_codec.h"
#include "rkbase/store/move_data.h"
#include "rkbase/walk/duplicates_index.h"
#include "rkbase/walk/walker.h"

namespace {

bool has_variations(const game_rec* g) {
  return std::memchr(g->moves, md_variation_start, g->moves_len) != nullptr;
}

duplicate_side side_of(const game_rec* g) {
  return {g->number, g->header[hb_move_count], has_variations(g), g->moves_len};
}

// The screen's fields of a descrambled header without a start position.
dup_screen_fields screen_fields(const uint8_t h[header_size]) {
  return {h[hb_flags], static_cast<uint16_t>(header_eco(h)), h[hb_year]};
}

// A pair as a line of the duplicates file, flushed at once so that the file
// shows every pair found as soon as it is found.
void write_and_flush(const duplicate_side& a, const duplicate_side& b, void* context) {
  auto* out = static_cast<std::FILE*>(context);
  write_duplicate(out, a, b);
  std::fflush(out);
}

int reference_pairs(game_db* db, const game_rec* a, game_rec* candidate, uint32_t last,
                    dup_pair_fn pair, void* context) {
  log_silence silence(*db->log);
  const bool screen = a->eco_letter != 0;
  int found = 0;
  for (uint32_t m = a->number; m < last;) {
    ++m;
    game_clear(candidate);
    candidate->number = m;
    // The 14-byte header decides most candidates without reading their bodies.
    if (screen && (header_read(db, candidate) != 0 || !candidate_may_match(candidate->header, a)))
      continue;
    game_clear(candidate);
    candidate->number = m;
    if (game_read(db, candidate) == 0) found += match_duplicate(a, candidate, pair, context);
  }
  game_clear(candidate);
  return found;
}

}  // namespace

int match_duplicate(const game_rec* a, const game_rec* b, dup_pair_fn pair, void* context) {
  if (a->moves_len == 0 || b->moves_len == 0) return 0;
  // Move data is a list of choices from the game's start: the same bytes
  // from two different starts are two different games.
  if (((a->header[hb_flags] | b->header[hb_flags]) & hf_start) != 0) return 0;
  if (main_line_equal(a->moves, a->moves_len, b->moves, b->moves_len) == 0) return 0;
  pair(side_of(a), side_of(b), context);
  return 1;
}

int report_duplicate(std::FILE* out, const game_rec* a, const game_rec* b) {
  return match_duplicate(a, b, write_and_flush, out);
}

bool candidate_may_match(const uint8_t header[header_size], const game_rec* a) {
  return dup_screen_passes(screen_fields(header), screen_fields(a->header));
}

int find_duplicates_reference(std::FILE* out, game_db* db, const game_rec* a, game_rec* candidate,
                              uint32_t last) {
  return reference_pairs(db, a, candidate, last, write_and_flush, out);
}

int find_duplicates(std::FILE* out, dup_index* index, game_db* db, const game_rec* a,
                    game_rec* candidate, uint32_t last) {
  if (index != nullptr) {
    const int found = dup_index_report(out, index, a);
    if (found >= 0) return found;
  }
  return find_duplicates_reference(out, db, a, candidate, last);
}

int find_duplicate_pairs(dup_index* index, game_db* db, const game_rec* a, game_rec* candidate,
                         uint32_t last, dup_pair_fn pair, void* context) {
  if (index != nullptr) {
    const int found = dup_index_pairs(index, a, pair, context);
    if (found >= 0) return found;
  }
  return reference_pairs(db, a, candidate, last, pair, context);
}
