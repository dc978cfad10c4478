#include "rkpos/epd_import.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "rkbase/chess/chess.h"
#include "rkbase/runtime/alloc.h"
#include "rkbase/runtime/log.h"
#include "rkbase/runtime/number.h"
#include "rkbase/runtime/strings.h"
#include "rkbase/store/append.h"
#include "rkbase/store/db.h"
#include "rkbase/store/game.h"
#include "rkbase/store/layout.h"
#include "rkbase/store/move_data.h"
#include "rkbase/walk/stored_text.h"
#include "rkpos/epd_line.h"
#include "rkpos/epd_position.h"
#include "rkpos/settings.h"

namespace {

// Most moves one game takes from a line.
constexpr uint32_t move_buffer_size = 1024;
// Highest move number a start position can be stored with (its byte holds
// the number - 1).
constexpr int32_t fmvn_max = 256;

constexpr char id_prefix[] = "ID: ";

// The state of one import run.
struct import_state {
  log_sink* log;  // the run's: every message goes here
  std::FILE* epd;
  game_rec* game;
  position pos;         // the line's position, on which its moves are played
  uint8_t* moves;       // the move buffer, move_buffer_size bytes
  uint32_t moves_used;  // bytes of the move buffer in use
  uint32_t half_moves;  // moves made from the line
  char* line;           // epd_line_size bytes
  char* ops[epd_max_ops + 1];
  uint32_t line_number;
  char display[epd_display_max + 1];
};

using op_handler = int (*)(import_state& st, char* text);

void error_at_line(const import_state& st, const char* what) {
  log_msg(*st.log, "%s(%u): %s", st.display, st.line_number, what);
}

// Passes the text of the first operation whose text begins with name to handler.
int epd_find_op(import_state& st, const char* name, op_handler handler) {
  const std::size_t n = std::strlen(name);
  for (char** op = st.ops; *op != nullptr; ++op)
    if (std::strncmp(*op, name, n) == 0) return handler(st, *op);
  return op_not_found;
}

int epd_op_fmvn(import_state& st, char* text) {
  game_rec* g = st.game;
  const char* w = next_word(text + 4, nullptr);
  parsed_number number;
  if (w != nullptr) number = parse_number(w);
  const int32_t n = number.value;
  // Moves beyond 256 cannot be stored with the start position.
  if (w == nullptr ||
      (number.error_at != nullptr && !is_white(static_cast<unsigned char>(*number.error_at))) ||
      n < 1 || n > fmvn_max) {
    error_at_line(st, "fmvn operand error");
    return -1;
  }
  const bool white_to_move = g->start_ply % 2 != 0;
  g->start_ply = static_cast<uint16_t>(white_to_move ? 2 * n - 1 : 2 * n);
  return 0;
}

int epd_op_id(import_state& st, char* text) {
  game_rec* g = st.game;
  int len = 0;
  const char* w = next_word(text + 2, &len);
  if (w == nullptr || len < 2 || w[0] != '"' || w[len - 1] != '"') {
    error_at_line(st, "id operand error");
    return -1;
  }
  // The identifier is stored in the stored character set, converted whole
  // before it is cut so that the cut counts stored bytes. Its quotes are ASCII
  // and stay where they are.
  char word[epd_line_size];
  std::memcpy(word, w, static_cast<std::size_t>(len));
  word[len] = '\0';
  char id[stored_text_growth * epd_line_size];
  len = static_cast<int>(stored_from_text(word, id, sizeof id));
  // A game stores 47 bytes of players text. A longer identifier is cut inside
  // its quotes, so that the text still ends in one and reads back as an id.
  constexpr int room = static_cast<int>(text_max_written - (sizeof id_prefix - 1));
  const int keep = len <= room ? len : room - 1;
  int n = std::snprintf(g->players, sizeof g->players, "%s%.*s", id_prefix, keep, id);
  if (keep < len) n += std::snprintf(g->players + n, sizeof g->players - n, "\"");
  g->players_len = static_cast<uint16_t>(n);
  return 0;
}

int epd_store_move(import_state& st, int byte) {
  if (st.moves_used >= move_buffer_size) {
    log_msg(*st.log, "ChessBase move buffer full!");
    return -1;
  }
  st.moves[st.moves_used++] = static_cast<uint8_t>(byte);
  return 0;
}

int epd_op_moves(import_state& st, char* text) {
  const bool whole_variation = std::strncmp(text, "pv", 2) == 0;
  char* p = text + 2;
  int ply = st.game->start_ply;
  for (;;) {
    int len = 0;
    const char* w = next_word(p, &len);
    if (w == nullptr) return 0;
    char* word = p + (w - p);
    char* end = word + len;
    const char saved = *end;
    *end = '\0';
    const int type = classify_san(word);
    int index = -1;
    move_entry chosen{};
    if (type == 0) {
      log_msg(*st.log, "%s(%u): unrecognised move \"%s\"", st.display, st.line_number, word);
    } else {
      index = parse_move(st.pos, type, word, ply, &chosen, *st.log, st.display, st.line_number);
      // A byte above 127 would read as a variation mark.
      if (index > md_max_list_position) {
        log_msg(*st.log, "%s(%u): move \"%s\" cannot be stored (list position %d)", st.display,
                st.line_number, word, index);
        index = -1;
      }
    }
    *end = saved;
    if (index < 0) return -1;

    make_move(st.pos, chosen);
    if (epd_store_move(st, index + 1) != 0) return -1;
    ++st.half_moves;
    ++ply;
    if (!whole_variation) return 0;
    p = end;
  }
}

// Reads the next line into the record and the move buffer: 0 for a position
// read, 1 at the end of the file, -1 after an error message (a read error too).
int epd_read_record(import_state& st) {
  std::memset(st.line, 0, epd_line_size);
  switch (epd_read_line(st.epd, st.line)) {
    case line_end_of_file:
      return 1;
    case line_read_error:
      // The lines after the error are lost to this run, so it has failed; the
      // games before it stay.
      log_msg(*st.log, "error reading \"%s\"", st.display);
      return -1;
    case line_too_long:
      ++st.line_number;
      error_at_line(st, "line too long");
      return -1;
    case line_read:
      break;
  }
  ++st.line_number;
  char* rest = epd_parse_position(st.line, st.game, st.pos);
  if (rest == nullptr) {
    error_at_line(st, "error parsing position information");
    return -1;
  }
  if (*rest == '\0') return 0;
  epd_split_ops(rest, st.ops);

  if (epd_find_op(st, "fmvn", epd_op_fmvn) < 0) return -1;
  if (epd_find_op(st, "id", epd_op_id) < 0) return -1;
  int r = epd_find_op(st, "pv", epd_op_moves);
  if (r == op_not_found) r = epd_find_op(st, "pm", epd_op_moves);
  if (r == op_not_found) r = epd_find_op(st, "bm", epd_op_moves);
  return r < 0 ? -1 : 0;
}

int current_year() {
  const std::time_t now = std::time(nullptr);
  const std::tm* t = std::localtime(&now);
  return t == nullptr ? 0 : epd_game_year(t->tm_year);
}

void release(import_state& st) {
  std::free(st.game);  // its moves point at the move buffer, freed here
  std::free(st.moves);
  std::free(st.line);
  st.game = nullptr;
  st.moves = nullptr;
  st.line = nullptr;
}

}  // namespace

char* epd_display_name(const char* name, char* out) {
  const std::size_t n = std::strlen(name);
  if (n <= epd_display_max) {
    std::memcpy(out, name, n + 1);
  } else {
    std::memcpy(out, "...", 3);
    std::memcpy(out + 3, name + n - (epd_display_max - 3), epd_display_max - 3 + 1);
  }
  return out;
}

int epd_game_year(int tm_year) {
  const int year = tm_year + (tm_year < 94 ? 2000 : 1900);
  // The header keeps year - 1900 in a signed byte whose value 127 means "no year".
  if (year - year_base < -128 || year - year_base >= year_none) return 0;
  return year;
}

int epd_import(log_sink& sink, const pos_options* options, game_db* db, std::FILE* epd,
               const char* file_name) {
  import_state st{};
  st.log = &sink;
  st.epd = epd;
  epd_display_name(file_name, st.display);
  const int year = current_year();

  st.game = static_cast<game_rec*>(xalloc(sink, sizeof(game_rec)));
  st.moves = st.game ? static_cast<uint8_t*>(xalloc(sink, move_buffer_size)) : nullptr;
  st.line = st.moves ? static_cast<char*>(xalloc(sink, epd_line_size)) : nullptr;
  if (st.line == nullptr) {
    release(st);
    return -1;
  }

  if (db_append_begin(db, nullptr) != 0) {
    release(st);
    return -1;
  }

  uint32_t position = 1;
  int result = 0;
  for (;;) {
    game_rec* g = st.game;
    *g = game_rec{};
    st.moves_used = 0;
    st.half_moves = 0;
    g->players_len = static_cast<uint16_t>(
        std::snprintf(g->players, sizeof g->players, "Position #%u", position));
    ++position;

    result = epd_read_record(st);
    if (result != 0) break;

    g->source_len = static_cast<uint16_t>(
        std::snprintf(g->source, sizeof g->source, "EPD file \"%s\"", st.display));
    g->moves = st.moves;
    g->moves_len = static_cast<uint16_t>(st.moves_used);
    g->comments_len = 0;
    g->move_count = static_cast<uint16_t>((st.half_moves + 1) / 2);
    g->header[hb_result] = epd_result_code;
    g->year = static_cast<int16_t>(year);
    if (db_append_game(db, g, append_count::each_game) != 0) {
      result = -1;
      break;
    }
    if (!options->quiet) log_progress(sink, "line: %u", st.line_number);
  }
  release(st);
  return result;
}
