/*
 * Turns compact fixture descriptions into a database. fixture_fen parses a set-up position,
 * encode_moves replays coordinate moves through the move generator to get each move's list
 * position, and encode_comments lays out comment bytes. write_fixture_db reuses one game_rec for
 * every description: it fills in the header fields, these move and comment bytes and a move count,
 * then appends it. index_write_count is called once after the loop, also when a game fails part
 * way. numbered_games and header_game build ready-made descriptions.
 */
#include "testsupport/db/fixture.h"

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <utility>

#include "rkbase/chess/chess.h"
#include "rkbase/runtime/alloc.h"
#include "rkbase/runtime/log.h"
#include "rkbase/store/append.h"
#include "rkbase/store/db.h"
#include "rkbase/store/game.h"
#include "rkbase/store/index.h"
#include "rkbase/store/layout.h"
#include "rkbase/store/move_data.h"
#include "rkbase/walk/walker.h"

namespace {

// Reads the two characters at at as file a-h and rank 1-8. It gives -1 when they are missing or
// out of range, so "e2e" gives -1 for its destination.
int square_from_text(const std::string& t, size_t at) {
  if (at + 1 >= t.size()) return -1;
  int f = t[at] - 'a', r = t[at + 1] - '1';
  if (f < 0 || f > 7 || r < 0 || r > 7) return -1;
  return square_of(f, r);
}

// Any letter other than q r b n gives -1, which encode_moves reports as bad move text.
int promotion_code(char c) {
  switch (c) {
    case 'q': return queen;
    case 'r': return rook;
    case 'b': return bishop;
    case 'n': return knight;
    default: return -1;
  }
}

// One open line: the position before its last move (a variation on that
// move starts from it), the position to come back to when such a variation
// ends, and the ply of its next move.
struct line_state {
  position before;
  position after;
  int ply;
};

}  // namespace

bool fixture_fen(const std::string& fen, board* b, int* start_ply, int* ep_file, int* castling) {
  std::istringstream in(fen);
  std::string place, side = "w", castle = "-", ep = "-";
  // Fields left out of the FEN keep these defaults: White to move, no castling, no en passant,
  // move 1.
  int half = 0, number = 1;
  in >> place >> side >> castle >> ep >> half >> number;
  board out{};
  // Placement runs from rank 8 down and from the a-file right; rank must be 0 at the end, so
  // exactly eight ranks are accepted.
  int rank = 7, file = 0;
  for (char c : place) {
    if (c == '/') {
      --rank;
      file = 0;
      if (rank < 0) return false;
    } else if (c >= '1' && c <= '8') {
      file += c - '0';
    } else {
      int code = piece_code(c);
      // Rejects piece codes of 0 or less, 7 and 255, and a piece placed past the h-file.
      if (code <= 0 || code == 7 || code == 255 || file > 7) return false;
      out[square_of(file, rank)] = static_cast<uint8_t>(code);
      ++file;
    }
    if (file > 8) return false;
  }
  // Move number N with White to move becomes ply 2N-1, with Black 2N, so "b - - 0 40" gives 80. An
  // en-passant square's file becomes 1..8; "-" or anything malformed gives 0.
  if (rank != 0) return false;
  *b = out;
  *start_ply = 2 * number - 1 + (side == "b" ? 1 : 0);
  *ep_file = (ep.size() == 2 && ep[0] >= 'a' && ep[0] <= 'h') ? ep[0] - 'a' + 1 : 0;
  int c = 0;
  for (char k : castle) {
    if (k == 'Q') c |= hf_castle_wq;
    if (k == 'K') c |= hf_castle_wk;
    if (k == 'q') c |= hf_castle_bq;
    if (k == 'k') c |= hf_castle_bk;
  }
  *castling = c;
  return true;
}

std::vector<uint8_t> encode_moves(const board& start, int start_ply, int ep_file,
                                  const std::string& moves, std::string* error) {
  std::vector<uint8_t> out;
  // The generator's messages, should a list overflow, go to standard output.
  log_sink log;
  position pos{start, ep_file};
  move_list_t list;
  // A stack with one entry per open variation level; the bottom entry is the main line starting at
  // start_ply.
  std::vector<line_state> lines{{pos, pos, start_ply}};
  std::istringstream in(moves);
  std::string tok;
  auto fail = [&](const std::string& why) {
    if (error) *error += why;
  };
  while (in >> tok) {
    line_state& line = lines.back();
    // A variation replaces the last move played. The position goes back to before that move and
    // the new line starts at that move's ply, so in "e2e4 ( f2f4 )" f2f4 is played as White's
    // first move.
    if (tok == "(") {
      out.push_back(md_variation_start);
      line.after = pos;
      pos = line.before;
      lines.push_back({pos, pos, line.ply - 1});
      continue;
    }
    // A ")" with no open variation still writes its byte but keeps the main line, so lines never
    // becomes empty.
    if (tok == ")") {
      out.push_back(md_variation_end);
      if (lines.size() > 1) {
        lines.pop_back();
        pos = lines.back().after;
      }
      continue;
    }
    // "#N" writes byte N as given and changes neither the position nor the ply.
    if (tok[0] == '#') {
      out.push_back(static_cast<uint8_t>(std::atoi(tok.c_str() + 1)));
      continue;
    }
    bool annotated = tok.back() == '!';
    if (annotated) tok.pop_back();
    int from = square_from_text(tok, 0), to = square_from_text(tok, 2);
    int promo = tok.size() > 4 ? promotion_code(tok[4]) : 0;
    if (from < 0 || to < 0 || promo < 0) {
      fail("bad move text " + tok);
      break;
    }
    // Odd plies are White (side 0), even plies Black (side 1).
    gen_moves(pos, (line.ply & 1) ? 0 : 1, list, log);
    int found = -1;
    for (int i = 0; i < list.count; ++i) {
      const move_entry& e = list.entries[i];
      if (e.from == from && e.to == to && e.promotion == promo) {
        found = i;
        break;
      }
    }
    // An unknown move stops encoding; the bytes so far are returned and *error names the move.
    if (found < 0) {
      fail("move " + tok + " is not in the list");
      break;
    }
    // before is kept current so that a following "(" can step back one move.
    line.before = pos;
    make_move(pos, list.entries[found]);
    // The byte is the 1-based list position: index 10 is written as 0x0B, or as 0x8B when "!" sets
    // the annotation bit.
    out.push_back(static_cast<uint8_t>((found + 1) | (annotated ? md_annotated : 0)));
    ++line.ply;
  }
  return out;
}

// Example: one entry with codes 0,0,0 and text "sharp" gives 255, four zero bytes, the five
// letters and 255, which is eleven bytes.
std::vector<uint8_t> encode_comments(const std::vector<fixture_comment>& entries) {
  std::vector<uint8_t> out;
  if (entries.empty()) return out;
  out.push_back(255);
  for (const auto& e : entries) {
    out.push_back(e.move_eval);
    out.push_back(e.position_eval);
    out.push_back(e.prefix);
    out.push_back(0);
    out.insert(out.end(), e.text.begin(), e.text.end());
    out.push_back(255);
  }
  return out;
}

namespace {

// Number of main-line moves by move number, as a header's move count.
int main_line_move_count(const std::vector<uint8_t>& data, int start_ply) {
  // Counts main-line plies, then the move numbers they span. Three plies from ply 1 span moves
  // 1-2, giving 2. Two plies from ply 80 (Black's move 40) span moves 40 and 41, also giving 2.
  const uint8_t* p = data.data();
  int left = static_cast<int>(data.size());
  int plies = 0;
  while (next_main_line_move(&p, &left) >= 0) ++plies;
  if (plies == 0) return 0;
  int last = start_ply + plies - 1;
  return (last + 1) / 2 - (start_ply + 1) / 2 + 1;
}

uint8_t* copy_bytes(log_sink& sink, const std::vector<uint8_t>& v) {
  // Empty data gives nullptr and nothing is allocated; otherwise the bytes are copied into an
  // xalloc block, which the caller stores in the game_rec.
  if (v.empty()) return nullptr;
  auto* p = static_cast<uint8_t*>(xalloc(sink, v.size()));
  std::memcpy(p, v.data(), v.size());
  return p;
}

}  // namespace

std::string write_fixture_db(const std::string& name, const std::vector<fixture_game>& games) {
  // Existing files are removed first so that db_create starts from nothing.
  std::remove((name + ".cbf").c_str());
  std::remove((name + ".cbi").c_str());
  log_sink sink;
  game_db* db = db_create(sink, name.c_str());
  if (db == nullptr) return "cannot create " + name;
  if (db_append_begin(db, nullptr) != 0) {
    db_close(db);
    return "cannot append to " + name;
  }
  game_rec* g = game_new(sink);
  std::string problem;
  for (const auto& fg : games) {
    // The record is reused, so each description starts from a cleared record; its number follows
    // the database's current count.
    game_clear(g);
    g->number = db->count + 1;
    // snprintf cuts texts that are too long for the record's fields, and the stored lengths are
    // taken from the cut text.
    std::snprintf(g->players, sizeof g->players, "%s", fg.players.c_str());
    std::snprintf(g->source, sizeof g->source, "%s", fg.source.c_str());
    g->players_len = static_cast<uint16_t>(std::strlen(g->players));
    g->source_len = static_cast<uint16_t>(std::strlen(g->source));
    g->year = static_cast<int16_t>(fg.year);
    g->white_elo = static_cast<uint16_t>(fg.white_elo);
    g->black_elo = static_cast<uint16_t>(fg.black_elo);
    g->header[hb_result] = static_cast<uint8_t>(fg.result);
    board start = initial_board;
    int start_ply = 1, ep = 0, castling = 0;
    // A FEN marks the game as set up, with its castling bits, and its ECO code is ignored. For
    // "B20/5", atoi stops at the slash, giving letter B, number 20 and sub 5.
    if (!fg.fen.empty()) {
      if (!fixture_fen(fg.fen, &start, &start_ply, &ep, &castling)) {
        problem = "bad FEN " + fg.fen;
        break;
      }
      g->header[hb_flags] = static_cast<uint8_t>(hf_start | castling);
    } else if (!fg.eco.empty()) {
      g->eco_letter = fg.eco[0];
      g->eco_number = static_cast<uint8_t>(std::atoi(fg.eco.c_str() + 1));
      size_t slash = fg.eco.find('/');
      g->eco_sub = static_cast<uint8_t>(slash == std::string::npos ? 0 : std::atoi(fg.eco.c_str() + slash + 1));
    }
    // The deleted bit is ORed in afterwards, so it joins the set-up flags when both apply.
    if (fg.deleted) g->header[hb_flags] |= hf_deleted;
    g->start_board = start;
    g->start_ply = static_cast<uint16_t>(start_ply);
    g->ep_file = static_cast<uint8_t>(ep);
    // encode_moves appends to problem, and any text there ends the loop before this game is
    // appended.
    std::vector<uint8_t> md = encode_moves(start, start_ply, ep, fg.moves, &problem);
    if (!problem.empty()) break;
    // Raw comment bytes, when given, replace the encoded comment entries.
    std::vector<uint8_t> cd = fg.raw_comments.empty() ? encode_comments(fg.comments) : fg.raw_comments;
    g->moves_len = static_cast<uint16_t>(md.size());
    g->moves = copy_bytes(sink, md);
    g->comments_len = static_cast<uint16_t>(cd.size());
    g->comments = copy_bytes(sink, cd);
    // A negative move_count is replaced by the count derived from the encoded main line.
    g->move_count = static_cast<uint16_t>(fg.move_count >= 0 ? fg.move_count : main_line_move_count(md, start_ply));
    if (db_append_game(db, g, append_count::by_caller) != 0) {
      problem = "game_write failed";
      break;
    }
  }
  // Reached on every exit from the loop, so games appended before a failure stay in the database.
  index_write_count(db);
  game_free(g);
  db_close(db);
  return problem;
}

std::vector<fixture_game> numbered_games(int n, int first) {
  std::vector<fixture_game> games(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    games[i].players = "Player " + std::to_string(first + i) + "-Other";
    games[i].moves = "e2e4 e7e5";
  }
  return games;
}

fixture_game header_game(std::string players, std::string source, int year, std::string eco,
                         int move_count) {
  fixture_game g;
  g.players = std::move(players);
  g.source = std::move(source);
  g.year = year;
  g.eco = std::move(eco);
  g.move_count = move_count;
  // The move data is the raw bytes 11 and 12, stored through "#N" without running the move
  // generator.
  g.moves = "#11 #12";
  return g;
}
