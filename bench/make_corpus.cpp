// rk_make_corpus: writes a deterministic benchmark corpus of N games as the
// database out-name (out-name.cbf and out-name.cbi), straight through the store.
// The same count and seed always give the same bytes.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "bench/corpus_game.h"
#include "rkbase/runtime/alloc.h"
#include "rkbase/runtime/log.h"
#include "rkbase/store/db.h"
#include "rkbase/store/game.h"
#include "rkbase/store/index.h"
#include "rkbase/store/layout.h"

namespace {

// Share of games (per mille) that repeat an earlier one, so that the duplicate
// finder has work; they are drawn from the last few hundred games.
constexpr int duplicate_share = 20;
// The duplicate pool holds at most this many games and is reused as a ring once full.
constexpr std::size_t recent_games = 500;
// The index count is written now and then, so that an interrupted run still
// leaves a readable database.
constexpr uint32_t count_every = 1000;

// Totals for the closing log line only. plies sums move bytes, including variation markers, not
// plies.
struct corpus_counts {
  uint32_t duplicates = 0;
  uint32_t commented = 0;
  uint32_t variations = 0;
  uint32_t starts = 0;
  unsigned long plies = 0;
};

// The first character must be a digit, so a sign or leading space is refused before strtoull could
// accept it. Trailing text, a range error and values above max all fail.
bool parse_unsigned(const char* text, unsigned long long max, unsigned long long* out) {
  if (text[0] < '0' || text[0] > '9') return false;
  errno = 0;
  char* end = nullptr;
  unsigned long long v = std::strtoull(text, &end, 10);
  if (errno != 0 || *end != '\0' || v > max) return false;
  *out = v;
  return true;
}

// Returns nullptr both for an empty vector and when allocation fails; callers tell the two apart
// by checking v.empty(), as fill_record does.
uint8_t* copy_bytes(log_sink& sink, const std::vector<uint8_t>& v) {
  if (v.empty()) return nullptr;
  auto* p = static_cast<uint8_t*>(xalloc(sink, v.size()));
  if (p != nullptr) std::memcpy(p, v.data(), v.size());
  return p;
}

// Fills the cleared record rec from g; false when memory is short.
bool fill_record(log_sink& sink, const corpus_game& g, game_rec* rec) {
  // snprintf truncates to the field size and terminates the string, and the lengths are taken from
  // what was actually stored.
  std::snprintf(rec->players, sizeof rec->players, "%s", g.players.c_str());
  std::snprintf(rec->source, sizeof rec->source, "%s", g.source.c_str());
  rec->players_len = static_cast<uint16_t>(std::strlen(rec->players));
  rec->source_len = static_cast<uint16_t>(std::strlen(rec->source));
  rec->year = static_cast<int16_t>(g.year);
  rec->white_elo = static_cast<uint16_t>(g.white_elo);
  rec->black_elo = static_cast<uint16_t>(g.black_elo);
  rec->header[hb_result] = static_cast<uint8_t>(g.result);
  // A set-up game carries hf_start and its castling bits in the flags byte and leaves the ECO
  // fields cleared.
  if (g.has_start) {
    rec->header[hb_flags] = static_cast<uint8_t>(hf_start | g.castling);
  } else {
    rec->eco_letter = g.eco_letter;
    rec->eco_number = static_cast<uint8_t>(g.eco_number);
  }
  rec->start_board = g.start;
  rec->start_ply = static_cast<uint16_t>(g.start_ply);
  rec->ep_file = static_cast<uint8_t>(g.ep_file);
  rec->move_count = static_cast<uint16_t>(g.move_count);
  rec->moves_len = static_cast<uint16_t>(g.moves.size());
  rec->comments_len = static_cast<uint16_t>(g.comments.size());
  rec->moves = copy_bytes(sink, g.moves);
  rec->comments = copy_bytes(sink, g.comments);
  // False only when a non-empty vector could not be copied.
  return (g.moves.empty() || rec->moves != nullptr) &&
         (g.comments.empty() || rec->comments != nullptr);
}

void count_game(const corpus_game& g, bool duplicate, corpus_counts& c) {
  if (duplicate) ++c.duplicates;
  if (!g.comments.empty()) ++c.commented;
  if (g.has_start) ++c.starts;
  // A byte of 255 is a variation start; no move byte equals it, since list positions stop at 125
  // even with the annotation bit set.
  for (uint8_t b : g.moves) {
    if (b == 255) ++c.variations;
  }
  c.plies += g.moves.size();
}

}  // namespace

int main(int argc, char** argv) {
  log_sink sink;
  // The game count is capped at 32 bits to match the uint32_t loop counter and db->count; the seed
  // may use all 64 bits.
  unsigned long long games = 0, seed = 0;
  if (argc != 4 || !parse_unsigned(argv[1], 0xFFFFFFFFull, &games) || games == 0 ||
      !parse_unsigned(argv[2], ~0ull, &seed)) {
    log_msg(sink, "usage: rk_make_corpus games seed out-name");
    log_msg(sink,
            "  writes out-name.cbf and out-name.cbi (replacing them) with games random games");
    return 1;
  }
  const char* name = argv[3];
  // Old files are removed so that db_create starts from nothing; a failed remove, for instance of
  // a missing file, is ignored.
  std::remove((std::string(name) + ".cbf").c_str());
  std::remove((std::string(name) + ".cbi").c_str());
  game_db* db = db_create(sink, name);
  if (db == nullptr) return 1;
  game_rec* rec = game_new(sink);
  if (rec == nullptr) {
    db_close(db);
    return 1;
  }

  seeded_random r{seed};
  corpus_mix mix;
  std::vector<corpus_game> recent;
  corpus_counts counts;
  int status = 0;
  for (uint32_t n = 1; n <= games; ++n) {
    // Duplicates start only once ten games are in the pool and then occur at 20 per mille.
    bool duplicate = recent.size() >= 10 && random_chance(r, duplicate_share);
    corpus_game g = duplicate
                        ? corpus_make_duplicate(r, recent[static_cast<std::size_t>(random_below(
                                                       r, static_cast<int>(recent.size())))])
                        : corpus_make_game(r, mix, sink);
    count_game(g, duplicate, counts);

    game_clear(rec);
    // The number is the next count, but db->count only rises after the write succeeds.
    rec->number = db->count + 1;
    if (!fill_record(sink, g, rec) || game_write(db, rec) < 0) {
      status = 1;
      break;
    }
    ++db->count;
    if (db->count % count_every == 0) index_write_count(db);

    // The pool fills to 500 entries, then slot n % 500 is replaced. Game 501 replaces slot 1,
    // which holds game 2, and slot 0 (game 1) lasts until game 1000.
    if (recent.size() < recent_games) {
      recent.push_back(std::move(g));
    } else {
      recent[n % recent_games] = std::move(g);
    }
  }
  // The count is also written after a failed game, so the games written so far stay readable.
  if (index_write_count(db) != 0) status = 1;
  uint32_t written = db->count;
  game_free(rec);
  if (db_close(db) != 0) status = 1;
  // The average is guarded against division by zero when no game was written.
  log_msg(sink,
          "%s: %lu games (%lu duplicates, %lu with comment data, %lu variations, %lu set-up "
          "positions, %.1f move bytes a game)",
          name, static_cast<unsigned long>(written), static_cast<unsigned long>(counts.duplicates),
          static_cast<unsigned long>(counts.commented),
          static_cast<unsigned long>(counts.variations), static_cast<unsigned long>(counts.starts),
          written == 0 ? 0.0 : static_cast<double>(counts.plies) / static_cast<double>(written));
  // 1 when any game write, count write or close failed; 0 otherwise.
  return status;
}
