#include "rkorder/build_key.h"

#include <cstring>

#include "rkbase/runtime/tidy.h"
#include "rkbase/store/game.h"
#include "rkbase/store/header_codec.h"
#include "rkbase/store/index.h"
#include "rkbase/store/layout.h"
#include "rkorder/text_cuts.h"

namespace {

// The 9-bit ECO code of a descrambled header; 0 for a game with a start
// position, whose bits 1-5 of the flags byte mean something else.
// ECO code of a header, 0 for a game from a start position (its bits mean
// something else there).
uint16_t sort_eco(const uint8_t* h) {
  if (h[hb_flags] & hf_start) return 0;
  return static_cast<uint16_t>(header_eco(h));
}

}  // namespace

int build_sort_key(game_db* db, uint32_t number, sort_key* key, uint32_t offset) {
  std::memset(key, 0, sizeof *key);
  key->number = number;

  // Only the header and the texts are read: the record's move and comment
  // buffers stay empty.
  game_rec g{};
  g.number = number;
  int r = game_read_header_at(db, &g, offset);
  if (r != 0) return r;

  key->year = static_cast<uint16_t>(g.year);
  key->move_count = g.move_count;
  key->eco = sort_eco(g.header);
  static_assert(sizeof g.players <= sizeof key->players);
  static_assert(sizeof g.source <= sizeof key->source);
  std::memcpy(key->players, g.players, sizeof g.players);
  std::memcpy(key->source, g.source, sizeof g.source);

  // The positions are those of the text as read; they are used on the cut and
  // tidied text, as they always have been, so that stored orders stay the same.
  const char* dash = std::strchr(key->players, '-');
  if (dash != nullptr) {
    key->white_len = static_cast<uint16_t>(dash - key->players);
    key->black_start = static_cast<uint16_t>(key->white_len + 1);
  } else {
    key->white_len = static_cast<uint16_t>(std::strlen(key->players));
  }

  // A game with an empty players text gets no round.
  if (key->players[0] != '\0' && cut_round(key, key->players) == 0 && key->source[0] != '\0')
    cut_round(key, key->source);
  cut_annotator(key->source);
  tidy_spaces(key->players);
  tidy_spaces(key->source);
  return 0;
}
