/*
 * Finds the later games whose main lines agree with a given game and writes a line per pair.
 * report_duplicate compares two whole games and writes the line. find_duplicates_reference drives
 * it over every later game, screening by header first when game a has an ECO code. find_duplicates
 * asks the index first and falls back to that loop.
 */
#include "rkverify/duplicates.h"

#include <cstring>

#include "rkbase/runtime/log.h"
#include "rkbase/store/game.h"
#include "rkbase/store/header.h"
#include "rkbase/store/header_codec.h"
#include "rkbase/store/move_data.h"
#include "rkbase/walk/walker.h"
#include "rkverify/duplicates_index.h"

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

}  // namespace

int report_duplicate(std::FILE* out, const game_rec* a, const game_rec* b) {
  if (a->moves_len == 0 || b->moves_len == 0) return 0;
  if (main_line_equal(a->moves, a->moves_len, b->moves, b->moves_len) == 0) return 0;
  write_duplicate(out, side_of(a), side_of(b));
  std::fflush(out);
  return 1;
}

bool candidate_may_match(const uint8_t header[header_size], const game_rec* a) {
  return dup_screen_passes(screen_fields(header), screen_fields(a->header));
}

int find_duplicates_reference(std::FILE* out, game_db* db, const game_rec* a, game_rec* candidate,
                              uint32_t last) {
  // Unreadable candidates would otherwise repeat their error messages for every game searched; the
  // previous setting is restored at the end.
  const int saved_quiet = log_quiet;
  log_quiet = 1;
  const bool screen = a->eco_letter != 0;
  int found = 0;
  // Testing m < last before the increment visits a->number + 1 .. last without overflow when last
  // is 4294967295.
  for (uint32_t m = a->number; m < last;) {
    ++m;
    game_clear(candidate);
    candidate->number = m;
    // The 14-byte header decides most candidates without reading their bodies.
    if (screen && (header_read(db, candidate) != 0 || !candidate_may_match(candidate->header, a)))
      continue;
    // Cleared again so the whole read starts from an empty record rather than the header just
    // read.
    game_clear(candidate);
    candidate->number = m;
    if (game_read(db, candidate) == 0) found += report_duplicate(out, a, candidate);
  }
  game_clear(candidate);
  log_quiet = saved_quiet;
  return found;
}

int find_duplicates(std::FILE* out, dup_index* index, game_db* db, const game_rec* a,
                    game_rec* candidate, uint32_t last) {
  if (index != nullptr) {
    const int found = dup_index_report(out, index, a);
    // A negative result from the index gives no answer, so the loop searches instead.
    if (found >= 0) return found;
  }
  return find_duplicates_reference(out, db, a, candidate, last);
}
