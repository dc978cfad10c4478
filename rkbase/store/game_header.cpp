// A game's header fields and texts: decoding after reading, encoding before writing.
#include <cstdlib>
#include <cstring>

#include "rkbase/runtime/alloc.h"
#include "rkbase/runtime/byteorder.h"
#include "rkbase/runtime/file.h"
#include "rkbase/store/db.h"
#include "rkbase/store/game.h"
#include "rkbase/store/header.h"

namespace {

uint16_t decode_elo(uint8_t code) {
  return code == 0 ? 0 : static_cast<uint16_t>(elo_base + elo_step * code);
}

// Ratings 1600..2875 in steps of 5 round-trip; a rating between two steps is
// rounded down, and 1600..1604 give the "no rating" code, as every writer of
// this format does. A rating below 1600 or above 2879 has no code of its own:
// taken modulo the byte it would read back as another rating (1500 as 1755),
// so it is stored as no rating.
uint8_t encode_elo(uint16_t elo) {
  if (elo < elo_base || elo > elo_max + elo_step - 1) return 0;
  return static_cast<uint8_t>((elo - elo_base) / elo_step);
}

void cut_text(uint16_t* len, char* text) {
  if (*len > text_max_written) {
    *len = text_max_written;
    text[text_max_written] = '\0';
  }
}

}  // namespace

game_rec* game_new(log_sink& sink) {
  return static_cast<game_rec*>(xalloc(sink, sizeof(game_rec)));
}

void game_clear(game_rec* g) {
  if (g == nullptr) return;
  std::free(g->moves);
  std::free(g->comments);
  std::memset(static_cast<void*>(g), 0, sizeof *g);
}

void game_free(game_rec* g) {
  game_clear(g);
  std::free(g);
}

namespace {

// The fields of the header just read into g, and the texts after it.
int decode_header(game_db* db, game_rec* g) {
  const uint8_t* h = g->header;

  g->year = h[hb_year] == year_none
                ? 0
                : static_cast<int16_t>(year_base + static_cast<int8_t>(h[hb_year]));
  g->white_elo = decode_elo(h[hb_white_elo]);
  g->black_elo = decode_elo(h[hb_black_elo]);
  g->eco_letter = 0;
  g->eco_number = 0;
  g->eco_sub = 0;
  if ((h[hb_flags] & hf_start) == 0) {
    unsigned e = header_eco(h);
    if (e != 0) {
      g->eco_letter = static_cast<char>('A' + (e - 1) / eco_per_letter);
      g->eco_number = static_cast<uint8_t>((e - 1) % eco_per_letter);
      g->eco_sub =
          static_cast<uint8_t>((h[hb_extra] & hx_sub_low) | (h[hb_extra] & hx_sub_high) >> 1);
    }
  }
  g->players_len = h[hb_players] & hl_len;
  g->source_len = h[hb_source] & hl_len;
  g->moves_len = static_cast<uint16_t>(get_be16(h + hb_moves_len) - 1);
  g->comments_len = get_be16(h + hb_comments_len);
  g->move_count = h[hb_move_count];
  g->players[0] = '\0';
  g->source[0] = '\0';

  std::size_t n = g->players_len + g->source_len;
  if (n == 0) return 0;
  uint8_t text[2 * text_max_read];
  if (file_read_exact(db->games, text, n) != 0) return -1;
  text_scramble(text, n);
  std::memcpy(g->players, text, g->players_len);
  g->players[g->players_len] = '\0';
  std::memcpy(g->source, text + g->players_len, g->source_len);
  g->source[g->source_len] = '\0';
  return 0;
}

}  // namespace

int game_read_header(game_db* db, game_rec* g) {
  const int r = header_read(db, g);
  return r != 0 ? r : decode_header(db, g);
}

int game_read_header_at(game_db* db, game_rec* g, uint32_t offset) {
  const int r = header_read_at(db, g, offset);
  return r != 0 ? r : decode_header(db, g);
}

int game_write_header(game_db* db, game_rec* g) {
  uint8_t* h = g->header;
  // The byte holds 1772..2026 (127 means none). A year outside that range
  // would wrap to another year, so it is stored as unknown instead.
  const int year_offset = g->year - year_base;
  h[hb_year] = (g->year == 0 || year_offset < -128 || year_offset >= year_none)
                   ? year_none
                   : static_cast<uint8_t>(year_offset);
  h[hb_white_elo] = encode_elo(g->white_elo);
  h[hb_black_elo] = encode_elo(g->black_elo);
  if ((h[hb_flags] & hf_start) == 0) {
    unsigned e = 0;
    unsigned sub = 0;
    if (g->eco_letter != 0) {
      e = static_cast<unsigned>((g->eco_letter - 'A') * eco_per_letter + g->eco_number + 1);
      sub = g->eco_sub;
    }
    header_put_eco(h, e);
    h[hb_extra] = static_cast<uint8_t>((h[hb_extra] & hx_written) | (sub & hx_sub_low) |
                                       (sub << 1 & hx_sub_high));
  }
  cut_text(&g->players_len, g->players);
  cut_text(&g->source_len, g->source);
  h[hb_players] = static_cast<uint8_t>((h[hb_players] & hl_eco) | g->players_len);
  h[hb_source] = static_cast<uint8_t>((h[hb_source] & hl_eco) | g->source_len);
  put_be16(h + hb_moves_len, static_cast<uint16_t>(g->moves_len + 1));
  put_be16(h + hb_comments_len, g->comments_len);
  // A longer game saturates the byte rather than wrap round to a small count.
  h[hb_move_count] = static_cast<uint8_t>(
      g->move_count < move_count_saturated ? g->move_count : move_count_saturated);
  if ((h[hb_flags] & hf_start) != 0) {
    h[hb_flags] =
        static_cast<uint8_t>((h[hb_flags] & ~hf_black) | (g->start_ply % 2 == 0 ? hf_black : 0));
    h[hb_extra] = static_cast<uint8_t>((h[hb_extra] & ~hx_ep_file) | (g->ep_file & hx_ep_file));
  }
  if (header_write(db, g) != 0) return -1;

  std::size_t n = g->players_len + g->source_len;
  if (n == 0) return 0;
  uint8_t text[2 * text_max_written];
  std::memcpy(text, g->players, g->players_len);
  std::memcpy(text + g->players_len, g->source, g->source_len);
  text_scramble(text, n);
  return file_write(db->games, text, n) == static_cast<long>(n) ? 0 : -1;
}
