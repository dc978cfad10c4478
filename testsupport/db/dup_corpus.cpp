/*
 * Builds a database of generated games for duplicate-detection tests from one seeded_random
 * stream. write_dup_corpus makes the games in order with legal_game or dense_game, and either may
 * copy, cut or extend the main line of an earlier game. write_games then stores them through the
 * append path, drawing names, events and results from the same stream, and damage can corrupt the
 * raw files afterwards. Every step draws in a fixed order, so any change in the number of draws
 * shifts everything generated after it.
 */
#include "testsupport/db/dup_corpus.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "rkbase/chess/chess.h"
#include "rkbase/runtime/alloc.h"
#include "rkbase/runtime/byteorder.h"
#include "rkbase/runtime/log.h"
#include "rkbase/store/append.h"
#include "rkbase/store/db.h"
#include "rkbase/store/game.h"
#include "rkbase/store/index.h"
#include "rkbase/store/layout.h"
#include "rkbase/store/move_data.h"
#include "testsupport/seeded_random.h"

namespace {

// line is what later games copy and cut to make duplicates; moves is what gets stored, which is
// line plus any variations and annotation bits.
struct corpus_game {
  std::vector<uint8_t> line;   // main-line move bytes, without annotation bits
  std::vector<uint8_t> moves;  // the stored move data
  int year = 0;
  char eco_letter = 0;
  int eco_number = 0;
  int move_count = 0;
  uint8_t flags = 0;     // extra header byte 10 bits: deleted, start position, castling
  uint8_t eco_high = 0;  // header bytes 4 and 5, bits 6-7, for set-up games
};

// A variation of 1..3 list positions, sometimes with one nested inside.
void add_variation(seeded_random& r, int alphabet, std::vector<uint8_t>& out, bool closed) {
  // With closed false the final end marker is left out, so the variation stays open.
  out.push_back(md_variation_start);
  for (int k = random_between(r, 1, 3); k > 0; --k) {
    out.push_back(static_cast<uint8_t>(random_between(r, 1, alphabet)));
    if (random_chance(r, 150)) {
      out.push_back(md_variation_start);
      out.push_back(static_cast<uint8_t>(random_between(r, 1, alphabet)));
      out.push_back(md_variation_end);
    }
  }
  if (closed) out.push_back(md_variation_end);
}

void dense_game(seeded_random& r, const dup_corpus_options& o, const std::vector<corpus_game>& done,
                corpus_game& g) {
  // alphabet is clamped to 1..120, so 0 becomes 1 and 300 becomes 120, and every drawn position is
  // a nonzero byte.
  const int alphabet = o.alphabet < 1 ? 1 : (o.alphabet > 120 ? 120 : o.alphabet);
  // Copying an earlier game's line yields exact copies, prefixes, extensions and siblings that
  // share a prefix.
  if (!done.empty() && random_chance(r, 450)) {
    g.line = done[random_below(r, static_cast<int>(done.size()))].line;
    switch (random_below(r, 4)) {
      case 0:  // a copy
        break;
      case 1:  // a start
        // random_below(size + 1) keeps a prefix of 0..size positions, so the whole line or none of
        // it may remain.
        g.line.resize(random_below(r, static_cast<int>(g.line.size()) + 1));
        break;
      case 2:  // a continuation
        for (int k = random_between(r, 1, 3); k > 0; --k)
          g.line.push_back(static_cast<uint8_t>(random_between(r, 1, alphabet)));
        break;
      default:  // a sibling: cut, then go on differently
        g.line.resize(random_below(r, static_cast<int>(g.line.size()) + 1));
        g.line.push_back(static_cast<uint8_t>(random_between(r, 1, alphabet)));
        break;
    }
  } else {
    // A fresh line has 0 to 7 positions, and some of them are 0; those become defective bytes
    // below.
    for (int k = random_below(r, 8); k > 0; --k)
      g.line.push_back(
          static_cast<uint8_t>(random_chance(r, 20) ? 0 : random_between(r, 1, alphabet)));
  }

  // These overrides come after the copy, and they clear line too, so later games that copy this
  // one start empty.
  if (random_chance(r, 40)) {
    g.line.clear();  // no moves at all
  } else if (random_chance(r, 15)) {
    g.line.clear();
    add_variation(r, alphabet, g.moves, true);  // nothing but a variation
  } else {
    if (!g.line.empty() && random_chance(r, 30)) add_variation(r, alphabet, g.moves, true);
    for (uint8_t b : g.line) {
      // A 0 is stored either as a byte 0 or as md_variation_end with no variation open.
      if (b == 0)
        g.moves.push_back(random_chance(r, 500) ? 0 : md_variation_end);  // defects, move 0 alike
      else
        g.moves.push_back(static_cast<uint8_t>(b | (random_chance(r, 100) ? md_annotated : 0)));
      if (random_chance(r, 100)) {
        add_variation(r, alphabet, g.moves, true);
        if (random_chance(r, 300)) add_variation(r, alphabet, g.moves, true);
      }
    }
    if (random_chance(r, 40)) add_variation(r, alphabet, g.moves, false);  // left open
  }

  static const int years[] = {0, 1990, 1991, 1890};
  g.year = years[random_below(r, 4)];
  static const char* const ecos[] = {"", "", "B20", "C42", "F05"};
  const char* eco = ecos[random_below(r, 5)];
  if (*eco != 0) {
    g.eco_letter = eco[0];
    g.eco_number = std::atoi(eco + 1);
  }
  // The move count is drawn on its own, 0..3, not taken from the line's length.
  g.move_count = random_below(r, 4);
  if (random_chance(r, 70)) g.flags |= hf_deleted;
  if (random_chance(r, 60)) {
    // Set-up games get hf_start and a draw of 0..15 in bits 2-5 of the flags byte, plus 0..3 in
    // bits 6-7 of eco_high.
    g.flags |= static_cast<uint8_t>(hf_start | (random_below(r, 16) << 2));
    g.eco_high = static_cast<uint8_t>(random_below(r, 4) << 6);
  }
}

// Plays random legal moves from the initial position; a list position is
// tried at random a few times before the whole list is searched.
void legal_line(seeded_random& r, int plies, std::vector<uint8_t>& line) {
  // The generator's messages, should a list overflow, go to standard output.
  log_sink log;
  position pos = initial_position;
  move_list_t list;
  for (int ply = 1; ply <= plies; ++ply) {
    const int side = (ply & 1) != 0 ? 0 : 1;
    // The count is capped at md_max_list_position so that every picked index + 1 can be stored as
    // a list position.
    const int count = std::min(gen_moves(pos, side, list, log), md_max_list_position);
    int pick = -1;
    for (int tries = 0; tries < 4 && pick < 0; ++tries) {
      const int k = random_below(r, count);
      if (move_leaves_check(pos, side, list.entries[k]) == 0) pick = k;
    }
    for (int k = 0; k < count && pick < 0; ++k)
      if (move_leaves_check(pos, side, list.entries[k]) == 0) pick = k;
    // When no entry is legal, the line ends early and is shorter than plies.
    if (pick < 0) return;
    make_move(pos, list.entries[pick]);
    line.push_back(static_cast<uint8_t>(pick + 1));
  }
}

void legal_game(seeded_random& r, const std::vector<corpus_game>& done, corpus_game& g) {
  // The whole line of an earlier game, or a prefix of it, makes a duplicate; otherwise the game
  // gets 20 to 160 random legal plies.
  if (!done.empty() && random_chance(r, 30)) {
    g.line = done[random_below(r, static_cast<int>(done.size()))].line;
  } else if (!done.empty() && random_chance(r, 20)) {
    g.line = done[random_below(r, static_cast<int>(done.size()))].line;
    g.line.resize(random_below(r, static_cast<int>(g.line.size()) + 1));
  } else {
    legal_line(r, random_between(r, 20, 160), g.line);
  }
  g.moves = g.line;
  // A variation repeating the move it stands beside replays from the same position.
  if (!g.line.empty() && random_chance(r, 20)) {
    const auto at = static_cast<std::size_t>(random_below(r, static_cast<int>(g.line.size())));
    const uint8_t v[] = {md_variation_start, g.line[at], md_variation_end};
    // The three bytes go right after the move at index at: with at = 4 they occupy indices 5 to 7.
    g.moves.insert(g.moves.begin() + static_cast<long>(at) + 1, v, v + 3);
  }
  g.year = random_chance(r, 50) ? 0 : random_between(r, 1950, 2020);
  if (!random_chance(r, 100)) {
    const int e = random_between(r, 0, 499);
    g.eco_letter = static_cast<char>('A' + e / eco_per_letter);
    g.eco_number = e % eco_per_letter;
  }
  // Plies are turned into full moves, rounded up, so 41 plies give 21; the count is capped at 255.
  g.move_count = static_cast<int>((g.line.size() + 1) / 2);
  if (g.move_count > 255) g.move_count = 255;
  if (random_chance(r, 10)) g.flags |= hf_deleted;
}

std::string write_games(const std::string& name, const std::vector<corpus_game>& games,
                        seeded_random& r) {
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
  for (const corpus_game& c : games) {
    game_clear(g);
    g->number = db->count + 1;
    std::snprintf(g->players, sizeof g->players, "Player%d-Player%d", random_below(r, 50),
                  random_below(r, 50));
    std::snprintf(g->source, sizeof g->source, "Event %d", random_below(r, 20));
    g->players_len = static_cast<uint16_t>(std::strlen(g->players));
    g->source_len = static_cast<uint16_t>(std::strlen(g->source));
    g->year = static_cast<int16_t>(c.year);
    g->header[hb_result] = static_cast<uint8_t>(random_below(r, 3));
    g->header[hb_flags] = c.flags;
    // eco_high goes into both the players and the source length bytes of the header, whose lengths
    // are read through the hl_len mask.
    g->header[hb_players] = c.eco_high;
    g->header[hb_source] = c.eco_high;
    g->eco_letter = c.eco_letter;
    g->eco_number = static_cast<uint8_t>(c.eco_number);
    g->start_board = initial_board;
    g->start_ply = 1;
    g->move_count = static_cast<uint16_t>(c.move_count);
    g->moves_len = static_cast<uint16_t>(c.moves.size());
    if (!c.moves.empty()) {
      g->moves = static_cast<uint8_t*>(xalloc(sink, c.moves.size()));
      std::memcpy(g->moves, c.moves.data(), c.moves.size());
    }
    // index_write_count runs after the loop even when an append failed.
    if (db_append_game(db, g, append_count::by_caller) != 0) {
      problem = "game_write failed";
      break;
    }
  }
  index_write_count(db);
  game_free(g);
  db_close(db);
  return problem;
}

bool read_bytes(const std::string& path, std::vector<uint8_t>& out) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  out.clear();
  uint8_t buf[65536];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
    out.insert(out.end(), buf, buf + n);
  std::fclose(f);
  return true;
}

bool write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // The fclose result is checked as well, because buffered bytes can fail to reach the file only
  // when it is closed.
  return std::fclose(f) == 0 && ok;
}

// Makes some games unreadable: a stored checksum bit flipped, an index entry
// pointing beyond the games file, the games file cut inside one of its last
// games (after its header, so that the header alone still reads).
std::string damage(const std::string& name, const dup_corpus_options& o, seeded_random& r) {
  std::vector<uint8_t> cbf, cbi;
  if (!read_bytes(name + ".cbf", cbf) || !read_bytes(name + ".cbi", cbi))
    return "cannot read " + name;
  const uint32_t count = o.games;
  auto offset = [&](uint32_t n) { return get_be32(cbi.data() + 4 * n) - n - 1; };
  for (uint32_t n = 1; n <= count; ++n) {
    if (!random_chance(r, o.damaged_per_mille)) continue;
    if (random_chance(r, 600)) {
      cbf[offset(n) + hb_checksum] ^= 0x04;
    } else {
      // Otherwise the entry stores cbf.size() + 1000 + n + 1, which reads back as an offset 1000
      // bytes past the end.
      put_be32(cbi.data() + 4 * n, static_cast<uint32_t>(cbf.size() + 1000 + n + 1));
    }
  }
  if (o.cut_end && count > 0) {
    // n is one of the last min(count, 3) games; with count 10 it is 8, 9 or 10.
    const uint32_t n =
        count - static_cast<uint32_t>(random_below(r, static_cast<int>(std::min(count, 3u))));
    const uint32_t from = offset(n);
    // If the entry was damaged above, it points past the end, and then nothing is cut.
    if (from < cbf.size()) {
      const uint32_t to = n < count ? offset(n + 1) : static_cast<uint32_t>(cbf.size());
      // body is one byte past the header, so the new size, drawn between body and to - 1, keeps
      // the header and cuts off at least the game's last byte.
      const uint32_t body = from + header_size + 1;
      if (to > body && to <= cbf.size())
        cbf.resize(random_between(r, static_cast<int>(body), static_cast<int>(to) - 1));
    }
  }
  if (!write_bytes(name + ".cbf", cbf) || !write_bytes(name + ".cbi", cbi))
    return "cannot write " + name;
  return "";
}

}  // namespace

std::string write_dup_corpus(const std::string& name, const dup_corpus_options& o) {
  seeded_random r{o.seed};
  std::vector<corpus_game> games;
  games.reserve(o.games);
  for (uint32_t n = 1; n <= o.games; ++n) {
    corpus_game g;
    if (o.legal)
      legal_game(r, games, g);
    else
      dense_game(r, o, games, g);
    // Only game 1's letter is cleared, and only after its draws, so the stream and every later
    // game stay the same as without the option.
    if (n == 1 && o.first_without_eco) g.eco_letter = 0;
    games.push_back(std::move(g));
  }
  std::string problem = write_games(name, games, r);
  // Damage runs only after a successful write, and it continues the stream where write_games left
  // it.
  if (problem.empty() && (o.damaged_per_mille > 0 || o.cut_end)) problem = damage(name, o, r);
  return problem;
}
