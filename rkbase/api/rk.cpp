#include "rkbase/api/rk.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "rkbase/chess/san_write.h"
#include "rkbase/runtime/alloc.h"
#include "rkbase/runtime/log.h"
#include "rkbase/store/append.h"
#include "rkbase/store/db.h"
#include "rkbase/store/game.h"
#include "rkbase/store/layout.h"
#include "rkbase/walk/game_comment.h"
#include "rkbase/walk/symbols.h"
#include "rkbase/walk/translate.h"
#include "rkbase/walk/walker.h"

struct rk_db {
  game_db* db;
  rk_access access;
  game_rec* game;  // reused for every read
  log_sink log;    // where the calls on this database print: standard output
  text_set texts;  // how its texts come out (rk_texts_utf8)
};

namespace {

// Copies the spelling of a stored text (ASCII or UTF-8, as chosen) into out:
// size bytes, always terminated, a text that does not fit cut before the
// character that would not fit whole.
void copy_text(char* out, std::size_t size, const char* stored, std::size_t length, text_set set) {
  const translated_text translated = translate_text(stored, length, set);
  const char* text = translated.c_str();
  std::size_t n = translated.size;
  if (n >= size) {
    n = size - 1;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  }
  std::memcpy(out, text, n);
  out[n] = '\0';
}

// 0 when db holds game number, else -1 after a message.
int check_number(rk_db* db, uint32_t number) {
  if (number >= 1 && number <= db->db->count) return 0;
  log_msg(db->log, "game %lu: no such game (the database holds %lu)",
          static_cast<unsigned long>(number), static_cast<unsigned long>(db->db->count));
  return -1;
}

// Reads game number of db whole into db->game. 0, -1 or -2 as game_read.
int read_whole(rk_db* db, uint32_t number) {
  if (check_number(db, number) != 0) return -1;
  game_clear(db->game);
  db->game->number = number;
  return game_read(db->db, db->game);
}

// The walk in progress, which the walker's visitor carries.
struct walk_state {
  const game_rec* game;
  rk_visitor visit;
  void* context;
  int cursor;  // the comment-data entry the next annotated move takes, or -1
  text_set texts;
};

int entry_end(const game_rec* g, int p) {
  while (p < g->comments_len && g->comments[p] != comment_mark) ++p;
  return p;
}

// The symbols and comment of the entry at p (a comment_mark): codes for the
// move evaluation, the position evaluation and a prefix symbol, a spare byte,
// then the text up to the next mark. Returns where the next entry begins.
int read_entry(const game_rec* g, int p, text_set set, std::string* symbols, std::string* comment) {
  entry_symbols codes;
  bool has_text = false;
  p = read_comment_codes(g, p, &codes, &has_text);
  const std::string texts[] = {move_eval_text(codes.move_eval),
                               position_eval_text(codes.position_eval),
                               prefix_symbol_text(codes.prefix)};
  for (std::string t : texts) {
    while (!t.empty() && t.back() == ' ') t.pop_back();
    if (!t.empty()) *symbols += (symbols->empty() ? "" : " ") + t;
  }
  if (!has_text) return p;
  const int end = entry_end(g, p);
  for (int at = p; at < end; at += 64) {
    const int piece = end - at < 64 ? end - at : 64;
    *comment += translate_text(g->comments + at, static_cast<std::size_t>(piece), set).view();
  }
  while (!comment->empty() && comment->back() == ' ') comment->pop_back();
  return end;
}

int visit_step(walk_state& walk, const walker& w, int event) {
  rk_move m{};
  std::string symbols, comment;
  san_string san;
  m.depth = w.depth();
  m.san = "";
  if (event == -1) {
    m.step = rk_step::variation_start;
  } else if (event == -2) {
    m.step = rk_step::variation_end;
  } else {
    m.step = rk_step::move;
    m.ply = event;
    san = san_text(w.pos(), event % 2 != 0 ? 0 : 1, w.move(), w.effects(), w.log());
    m.san = san.c_str();
    const game_rec* g = walk.game;
    if (w.annotated() && walk.cursor >= 0 && walk.cursor < g->comments_len &&
        g->comments[walk.cursor] == comment_mark)
      walk.cursor = read_entry(g, walk.cursor, walk.texts, &symbols, &comment);
  }
  m.symbols = symbols.c_str();
  m.comment = comment.c_str();
  return walk.visit(&m, walk.context);
}

}  // namespace

void rk_texts_utf8(rk_db* db, bool utf8) {
  if (db != nullptr) db->texts = text_set_of(utf8);
}

rk_db* rk_open(const char* name, rk_access access) {
  // Until the database has a sink of its own, a failure prints on this one.
  log_sink out;
  auto* db = static_cast<rk_db*>(xalloc(out, sizeof(rk_db)));
  if (db == nullptr) return nullptr;
  db->log = log_sink{};
  db->access = access;
  db->texts = text_set::plain;
  db->game = game_new(db->log);
  db->db = db->game == nullptr              ? nullptr
           : access == rk_access::read_only ? db_open(db->log, name, db_mode::read_only)
                                            : db_open_or_create(db->log, name, true);
  if (db->db == nullptr) {
    game_free(db->game);
    std::free(db);
    return nullptr;
  }
  return db;
}

uint32_t rk_game_count(const rk_db* db) { return db->db->count; }

int rk_close(rk_db* db) {
  if (db == nullptr) return 0;
  game_free(db->game);
  const int result = db_close(db->db);
  std::free(db);
  return result == 0 ? 0 : -1;
}

int rk_read_info(rk_db* db, uint32_t number, rk_game_info* info) {
  *info = rk_game_info{};
  if (check_number(db, number) != 0) return -1;
  game_rec* g = db->game;
  game_clear(g);
  g->number = number;
  if (int r = game_read_header(db->db, g); r != 0) return r;
  info->number = number;
  const char* dash = std::strchr(g->players, '-');
  const std::size_t white_len = dash ? static_cast<std::size_t>(dash - g->players) : g->players_len;
  copy_text(info->white, sizeof info->white, g->players, white_len, db->texts);
  if (dash) copy_text(info->black, sizeof info->black, dash + 1, std::strlen(dash + 1), db->texts);
  copy_text(info->source, sizeof info->source, g->source, g->source_len, db->texts);
  info->year = g->year;
  info->white_elo = g->white_elo;
  info->black_elo = g->black_elo;
  if (g->eco_letter >= 'A' && g->eco_letter <= 'E' && g->eco_number <= 99)
    std::snprintf(info->eco, sizeof info->eco, "%c%02d", g->eco_letter, g->eco_number);
  std::string result = result_text(g->header[hb_result]);
  while (!result.empty() && result.back() == ' ') result.pop_back();
  std::snprintf(info->result, sizeof info->result, "%s", result.c_str());
  info->moves = g->move_count;
  info->setup = (g->header[hb_flags] & hf_start) != 0;
  info->deleted = (g->header[hb_flags] & hf_deleted) != 0;
  return 0;
}

int rk_walk_game(rk_db* db, uint32_t number, rk_visitor visit, void* context) {
  if (int r = read_whole(db, number); r != 0) return r;
  const game_rec* g = db->game;
  walk_state walk{g, visit, context, g->comments_len != 0 && g->comments != nullptr ? 0 : -1,
                  db->texts};
  if (int entry = g->comments ? game_comment_entry(g) : -1; entry >= 0) {
    std::string symbols, comment;
    read_entry(g, entry, walk.texts, &symbols, &comment);
    if (!comment.empty()) {
      rk_move m{};
      m.step = rk_step::game_comment;
      m.san = m.symbols = "";
      m.comment = comment.c_str();
      if (int r = visit(&m, context); r != 0) return r;
    }
  }
  walker w(db->log);
  return w.walk(g,
                [&walk](walker& walking, int event) { return visit_step(walk, walking, event); });
}

int rk_append_copy(rk_db* to, rk_db* from, uint32_t number) {
  if (to->access != rk_access::read_write) {
    log_msg(to->log, "the database to append to is open read-only");
    return -1;
  }
  if (int r = read_whole(from, number); r != 0) return r;
  if (db_append_begin(to->db, nullptr) != 0) return -1;
  return db_append_game(to->db, from->game, append_count::each_game);
}
