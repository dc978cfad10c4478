#include "bench/corpus_game.h"

#include "bench/corpus_play.h"
#include "bench/corpus_texts.h"
#include "rkbase/chess/chess.h"
#include "rkbase/store/layout.h"
#include "rkbase/store/move_data.h"
#include "rkbase/walk/walker.h"

namespace {

constexpr uint8_t all_castling = hf_castle_wq | hf_castle_wk | hf_castle_bq | hf_castle_bk;

// Annotation frequencies inside a game that has the feature, per mille of moves.
constexpr int comment_per_move = 40;
constexpr int symbol_per_move = 50;
constexpr int game_comment = 200;  // per mille of commented games

// Symbol code ranges (annotation symbol tables): the six common move
// evaluations, all position evaluations, the prefix symbols.
constexpr int move_eval_max = 6;
constexpr int position_eval_max = 15;
constexpr int prefix_max = 7;

// Header move count: main-line moves counted by move number.
int main_line_move_count(const std::vector<uint8_t>& data, int start_ply) {
  const uint8_t* p = data.data();
  int left = static_cast<int>(data.size());
  int plies = 0;
  while (left > 0 && next_main_line_move(&p, &left) >= 0) ++plies;
  if (plies == 0) return 0;
  int last = start_ply + plies - 1;
  return (last + 1) / 2 - (start_ply + 1) / 2 + 1;
}

// What a game's annotation has decided and built so far.
struct annotation {
  bool commented;
  bool symbols;
  std::vector<uint8_t> entries;  // comment-data entries, each ended by comment_mark
};

void add_entry(annotation& a, int move_eval, int position_eval, int prefix,
               const std::string& text) {
  a.entries.push_back(static_cast<uint8_t>(move_eval));
  a.entries.push_back(static_cast<uint8_t>(position_eval));
  a.entries.push_back(static_cast<uint8_t>(prefix));
  a.entries.push_back(0);
  a.entries.insert(a.entries.end(), text.begin(), text.end());
  a.entries.push_back(comment_mark);
}

// Appends the move at list position pos to g's move data, with a comment-data
// entry now and then.
void store_move(seeded_random& r, annotation& a, corpus_game& g, int pos) {
  bool text = a.commented && random_chance(r, comment_per_move);
  bool symbol = a.symbols && random_chance(r, symbol_per_move);
  uint8_t byte = static_cast<uint8_t>(pos + 1);
  if (text || symbol) {
    int move_eval = 0, position_eval = 0, prefix = 0;
    if (symbol) {
      if (random_chance(r, 700)) move_eval = random_between(r, 1, move_eval_max);
      if (random_chance(r, 400)) position_eval = random_between(r, 1, position_eval_max);
      if (random_chance(r, 100)) prefix = random_between(r, 1, prefix_max);
      if (move_eval == 0 && position_eval == 0 && prefix == 0) move_eval = 1;
    }
    add_entry(a, move_eval, position_eval, prefix, text ? corpus_comment(r) : std::string());
    byte |= md_annotated;
  }
  g.moves.push_back(byte);
}

// Random play from the initial position to a start position, retried when it
// happens to end the game on the way or at the start position.
void play_to_start(seeded_random& r, play_line& line, log_sink& log) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    line = {initial_position, 1, all_castling, 0};
    int plies = random_between(r, 10, 40);
    bool ended = false;
    for (int i = 0; i < plies && !ended; ++i) ended = play_random_move(r, line, -1, log) < 0;
    if (!ended && play_ending(line, log) == 0) return;
  }
}

int random_elo(seeded_random& r) {
  if (!random_chance(r, 700)) return 0;
  return random_between(r, 2200 / elo_step, 2700 / elo_step) * elo_step;
}

}  // namespace

corpus_game corpus_make_game(seeded_random& r, const corpus_mix& mix, log_sink& log) {
  corpus_game g;
  bool commented = random_chance(r, mix.comments);
  bool symbols = random_chance(r, mix.symbols);
  bool variation = random_chance(r, mix.variation);
  g.has_start = random_chance(r, mix.start);
  g.players = corpus_players(r);
  g.source = corpus_source(r, commented && random_chance(r, 500));
  if (random_chance(r, 950)) g.year = random_between(r, 1950, 1995);
  g.white_elo = random_elo(r);
  g.black_elo = random_elo(r);

  play_line line{initial_position, 1, all_castling, 0};
  if (g.has_start) {
    play_to_start(r, line, log);
    g.start = line.pos.squares;
    g.start_ply = line.ply;
    // The walker replays from the real en-passant state, so play on from it too.
    g.ep_file = line.ep_file;
    line.pos.ep = line.ep_file;
    g.castling = line.castling;
  } else if (random_chance(r, 900)) {
    g.eco_letter = static_cast<char>('A' + random_below(r, 5));
    g.eco_number = random_below(r, 100);
  }

  // 40 to 120 plies, most often around 80.
  int length = random_between(r, 20, 60) + random_between(r, 20, 60);
  int variation_at = variation ? random_between(r, 2, length - 3) : -1;
  annotation notes{commented, symbols, {}};
  int ending = 0;
  for (int i = 0; i < length; ++i) {
    const play_line before_line = line;
    int pos = play_random_move(r, line, -1, log);
    if (pos < 0) {
      ending = pos;
      break;
    }
    store_move(r, notes, g, pos);
    if (i != variation_at) continue;

    // An alternative to the move just played, from the position before it;
    // the main line goes on from the position after it.
    play_line side_line = before_line;
    g.moves.push_back(md_variation_start);
    int side_length = random_between(r, 1, 8);
    for (int j = 0; j < side_length; ++j) {
      int side_pos = play_random_move(r, side_line, j == 0 ? pos : -1, log);
      if (side_pos < 0) break;
      store_move(r, notes, g, side_pos);
    }
    g.moves.push_back(md_variation_end);
  }

  // The last move played may itself have ended the game.
  if (ending == 0) ending = play_ending(line, log);
  int mover_is_white = line.ply & 1;  // the side that could not move, at an ending
  if (ending == play_mate) {
    g.result = mover_is_white ? 0 : 2;
  } else if (ending == play_stalemate) {
    g.result = 1;
  } else {
    int d = random_below(r, 100);
    g.result = d < 38 ? 2 : d < 68 ? 1 : 0;
  }

  if (commented && random_chance(r, game_comment)) add_entry(notes, 0, 0, 0, corpus_comment(r));
  if (!notes.entries.empty()) {
    g.comments.push_back(comment_mark);
    g.comments.insert(g.comments.end(), notes.entries.begin(), notes.entries.end());
  }
  g.move_count = main_line_move_count(g.moves, g.start_ply);
  return g;
}

corpus_game corpus_make_duplicate(seeded_random& r, const corpus_game& earlier) {
  corpus_game d = earlier;
  if (random_chance(r, 600)) return d;

  std::vector<uint8_t> main_line;
  const uint8_t* p = earlier.moves.data();
  int left = static_cast<int>(earlier.moves.size());
  int m;
  while (left > 0 && (m = next_main_line_move(&p, &left)) >= 0) {
    main_line.push_back(static_cast<uint8_t>(m));
  }
  int plies = static_cast<int>(main_line.size());
  if (plies < 10) return d;
  main_line.resize(static_cast<std::size_t>(random_between(r, plies / 2, plies - 1)));
  d.moves = main_line;
  d.comments.clear();
  d.move_count = main_line_move_count(d.moves, d.start_ply);
  return d;
}
