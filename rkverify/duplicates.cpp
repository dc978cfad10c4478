#include "rkverify/duplicates.h"

#include <cstring>

#include "rkbase/runtime/log.h"
#include "rkbase/store/game.h"
#include "rkbase/store/header.h"
#include "rkbase/store/move_data.h"
#include "rkbase/walk/walker.h"
#include "rkverify/duplicates_index.h"

namespace {

bool has_variations(const game_rec* g) {
  return std::memchr(g->moves, md_variation_start, g->moves_len) != nullptr;
}

// The 9-bit ECO code of a game's fields: 0 for none, A00 = 1 .. E99 = 500.
int eco_code(const game_rec* g) {
  if (g->eco_letter == 0) return 0;
  return (g->eco_letter - 'A') * eco_per_letter + g->eco_number + 1;
}

duplicate_side side_of(const game_rec* g) {
  return {g->number, g->header[hb_move_count], has_variations(g), g->moves_len};
}

}  // namespace

void write_duplicate(std::FILE* out, const duplicate_side& a, const duplicate_side& b) {
  std::fprintf(out, "%lu / %lu ", static_cast<unsigned long>(a.number),
               static_cast<unsigned long>(b.number));
  if (a.move_count != b.move_count) {
    std::fputs(a.move_count < b.move_count ? "m< " : "m> ", out);
  } else {
    std::fputs("m= ", out);
    if (a.variations && b.variations) {
      std::fputs(a.moves_len == b.moves_len  ? "v= "
                 : a.moves_len < b.moves_len ? "v< "
                                             : "v> ",
                 out);
    } else if (a.variations != b.variations) {
      std::fputs("v~ ", out);
    }
  }
  std::fputc('\n', out);
}

int report_duplicate(std::FILE* out, const game_rec* a, const game_rec* b) {
  if (a->moves_len == 0 || b->moves_len == 0) return 0;
  if (main_line_equal(a->moves, a->moves_len, b->moves, b->moves_len) == 0) return 0;
  write_duplicate(out, side_of(a), side_of(b));
  std::fflush(out);
  return 1;
}

bool candidate_may_match(const uint8_t header[header_size], const game_rec* a) {
  if ((header[hb_flags] & (hf_deleted | hf_start)) != 0) return false;
  const int e = static_cast<int>(header_eco(header));
  if (e != 0 && e != eco_code(a)) return false;
  if (header[hb_year] != year_none && year_base + static_cast<int8_t>(header[hb_year]) != a->year)
    return false;
  return true;
}

int find_duplicates_reference(std::FILE* out, game_db* db, const game_rec* a, game_rec* candidate,
                              uint32_t last) {
  const int saved_quiet = log_quiet;
  log_quiet = 1;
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
    if (found >= 0) return found;
  }
  return find_duplicates_reference(out, db, a, candidate, last);
}
