/*
 * Reads a database back for test assertions. read_games reads each game with game_read and walks
 * its moves with a silenced walker, building SAN text through describe_move. Each game becomes a
 * read_game with its header fields, a FEN for set-up games, the raw move and comment bytes and one
 * text per comment entry. Unreadable games and entry counts that do not fit the annotated moves
 * are reported as gtest failures. index_entries and game_bytes bypass the library and slice the
 * .cbi and .cbf files directly.
 */
#include "testsupport/db/read_back.h"

#include <gtest/gtest.h>

#include "rkbase/chess/chess.h"
#include "rkbase/runtime/byteorder.h"
#include "rkbase/runtime/log.h"
#include "rkbase/store/db.h"
#include "rkbase/store/game.h"
#include "rkbase/store/layout.h"
#include "rkbase/walk/walker.h"
#include "testsupport/tmpdir.h"

namespace {

// FEN placement: ranks 8 to 1, runs of empty squares as digits, and black pieces lower-cased by
// adding 32 to the upper-case letter.
std::string placement_of(const board& b) {
  std::string s;
  for (int rank = 7; rank >= 0; --rank) {
    int empty_run = 0;
    for (int file = 0; file < 8; ++file) {
      const int v = b[square_of(file, rank)];
      if (v == 0) {
        ++empty_run;
        continue;
      }
      if (empty_run) s += std::to_string(empty_run);
      empty_run = 0;
      char c = piece_letters[v & 7];
      if (v & black_flag) c = static_cast<char>(c + 32);
      s += c;
    }
    if (empty_run) s += std::to_string(empty_run);
    if (rank) s += '/';
  }
  return s;
}

// What the walk of one game shows: the moves in SAN as read_game::moves
// holds them (each after a blank) and the number of main-line plies.
struct walk_text {
  std::string moves;
  int main_line_plies = 0;
};

// Events -1 and -2 open and close a variation. Any other event is the ply number, odd for White,
// so event 1 is White's first move. Only plies at depth 0 count as main line, and "*" marks an
// annotated move.
int describe_move(walk_text& out, const walker& w, int event) {
  if (event == -1) {
    out.moves += " (";
  } else if (event == -2) {
    out.moves += " )";
  } else {
    if (w.depth() == 0) ++out.main_line_plies;
    out.moves += " ";
    out.moves += san_text(w.pos(), event % 2 == 1 ? 0 : 1, w.move(), w.effects(), w.log()).c_str();
    if (w.annotated()) out.moves += "*";
  }
  return 0;
}

std::string fen_of(const game_rec& g) {
  std::string s = placement_of(g.start_board);
  const uint8_t flags = g.header[hb_flags];
  // The side to move comes from the start ply's parity. Halfmove clock and move number are not
  // written.
  s += g.start_ply % 2 ? " w " : " b ";
  std::string castling;
  if (flags & hf_castle_wk) castling += 'K';
  if (flags & hf_castle_wq) castling += 'Q';
  if (flags & hf_castle_bk) castling += 'k';
  if (flags & hf_castle_bq) castling += 'q';
  s += castling.empty() ? "-" : castling;
  s += ' ';
  // The en-passant square is on rank 6 with White to move and on rank 3 with Black to move, so
  // ep_file 5 on an odd ply gives e6.
  if (g.ep_file)
    s += std::string(1, static_cast<char>('a' + g.ep_file - 1)) + (g.start_ply % 2 ? "6" : "3");
  else
    s += '-';
  return s;
}

// The text of one comment-data entry (its bytes without the closing 255) as
// read_game::entries shows it.
std::string entry_text(const std::string& bytes) {
  std::string s;
  // Up to three leading codes are shown as decimals. After them byte 3 is skipped and the text
  // follows, with line breaks as "/", so 0,0,0,0,"sharp" gives "0,0,0:sharp".
  const std::size_t codes = bytes.size() < 3 ? bytes.size() : 3;
  for (std::size_t k = 0; k < codes; ++k) {
    if (k) s += ',';
    s += std::to_string(static_cast<unsigned char>(bytes[k]));
  }
  if (bytes.size() > 3) {
    s += ':';
    for (std::size_t k = 4; k < bytes.size(); ++k)
      s += static_cast<unsigned char>(bytes[k]) == comment_line_break ? '/' : bytes[k];
  }
  return s;
}

}  // namespace

std::vector<read_game> read_games(const std::string& name) {
  std::vector<read_game> out;
  log_sink sink;
  game_db* db = db_open(sink, name.c_str(), db_mode::read_only);
  if (db == nullptr) {
    ADD_FAILURE() << "cannot open " << name;
    return out;
  }
  game_rec* g = game_new(sink);
  // The walker's messages are silenced: its defects show in read_game::moves.
  log_sink walk_log;
  log_silence silence(walk_log);
  walker w(walk_log);
  for (uint32_t n = 1; n <= db->count; ++n) {
    g->number = n;
    // A game that cannot be read is reported and skipped, so the result can hold fewer games than
    // the count.
    if (game_read(db, g) != 0) {
      ADD_FAILURE() << "cannot read game " << n << " of " << name;
      game_clear(g);
      continue;
    }
    read_game r;
    r.players = g->players;
    r.source = g->source;
    r.header.assign(reinterpret_cast<const char*>(g->header), sizeof g->header);
    r.year = g->year;
    r.result = g->header[hb_result];
    r.flags = g->header[hb_flags];
    if (g->eco_letter) {
      char eco[16];
      // Letter and two-digit number, e.g. B and 3 give "B03", then "/sub" when a sub-code is set.
      std::snprintf(eco, sizeof eco, "%c%02d", g->eco_letter, g->eco_number);
      r.eco = eco;
      if (g->eco_sub) r.eco += "/" + std::to_string(g->eco_sub);
    }
    r.white_elo = g->white_elo;
    r.black_elo = g->black_elo;
    r.move_count = g->move_count;
    if (g->header[hb_flags] & hf_start) r.fen = fen_of(*g);
    r.start_board = g->start_board;
    r.start_ply = g->start_ply;
    r.ep_file = g->ep_file;
    walk_text walked;
    const int result =
        w.walk(g, [&walked](walker& at, int event) { return describe_move(walked, at, event); });
    r.main_line_plies = walked.main_line_plies;
    r.end_placement = placement_of(w.pos().squares);
    // substr(1) drops the blank that describe_move puts before the first move; a failing walk adds
    // its code to the text.
    r.moves = walked.moves.empty() ? walked.moves : walked.moves.substr(1);
    if (result != 0) r.moves += " ?walk=" + std::to_string(result);
    r.moves_bytes.assign(reinterpret_cast<const char*>(g->moves), g->moves_len);
    r.comments_bytes.assign(reinterpret_cast<const char*>(g->comments), g->comments_len);
    // Parsing starts after the leading 255, and each entry runs to the next 255.
    std::size_t i = 1;
    while (i < r.comments_bytes.size()) {
      std::size_t j = r.comments_bytes.find('\xFF', i);
      if (j == std::string::npos) {
        ADD_FAILURE() << "comment data of game " << n << " does not end with 255";
        break;
      }
      r.entries.push_back(entry_text(r.comments_bytes.substr(i, j - i)));
      i = j + 1;
    }
    // One entry per annotated move, plus at most the game comment.
    int annotated = 0;
    // Bytes above 128, other than 255, count as annotated moves.
    for (unsigned char b : r.moves_bytes)
      if (b > 128 && b != 255) ++annotated;
    const int entries = static_cast<int>(r.entries.size());
    EXPECT_TRUE(entries == annotated || entries == annotated + 1)
        << "game " << n << ": " << entries << " entries for " << annotated << " annotated moves";
    out.push_back(r);
    game_clear(g);
  }
  game_free(g);
  db_close(db);
  return out;
}

std::vector<std::string> players_of(const std::string& name) {
  std::vector<std::string> out;
  for (const read_game& g : read_games(name)) out.push_back(g.players);
  return out;
}

std::vector<uint32_t> index_entries(const std::string& cbi_path) {
  const std::string bytes = read_file(cbi_path);
  std::vector<uint32_t> entries;
  // Each big-endian 32-bit word is one entry; a trailing partial word is dropped.
  for (std::size_t k = 0; k + 4 <= bytes.size(); k += 4)
    entries.push_back(get_be32(reinterpret_cast<const uint8_t*>(bytes.data() + k)));
  return entries;
}

std::vector<std::string> game_bytes(const std::string& name) {
  const std::string cbf = read_file(name + ".cbf");
  const std::vector<uint32_t> entries = index_entries(name + ".cbi");
  std::vector<std::string> out;
  if (entries.size() < 2) return out;
  // Entry 0 less 1 is the game count, and entry n less n + 1 is game n's start in the .cbf.
  // Example: entries 3, 2, 13, 24 give two games spanning bytes 0-10 and 10-20.
  auto offset = [&](uint32_t n) { return entries[n] - n - 1; };
  const uint32_t count = entries[0] - 1;
  for (uint32_t n = 1; n <= count; ++n) {
    // Game n needs entry n + 1 for its end.
    if (n + 1 >= entries.size()) {
      ADD_FAILURE() << name << ": index too short";
      break;
    }
    const uint32_t from = offset(n), to = offset(n + 1);
    // Offsets that run backwards or past the end of the file stop the slicing; the games sliced so
    // far are returned.
    if (from > to || to > cbf.size()) {
      ADD_FAILURE() << name << ": games out of order at " << n;
      break;
    }
    out.push_back(cbf.substr(from, to - from));
  }
  return out;
}
