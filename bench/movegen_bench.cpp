// Speed of the move generator: pseudo-legal generation per position, and
// legal-move counting (generator plus move_leaves_check) in nodes per second.
// Also the work a replay does per move, over the positions of seeded random
// games (a new position each call, as in the programs, where a fixed one
// would let the processor learn every branch): the whole list, the list up to
// the stored entry (the walker), the check test, and reading the move's SAN
// text back (the PGN import).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "rkbase/chess/san_grammar.h"
#include "rkbase/chess/san_parse.h"
#include "rkbase/chess/san_write.h"
#include "rkbase/runtime/log.h"
#include "testsupport/db/chess_testing.h"

using namespace chess_testing;

namespace {

struct bench_position {
  const char* name;
  const char* rows;
  int side;
};

constexpr bench_position positions[] = {
    {"initial", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", 0},
    {"middlegame", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R", 0},
    {"endgame", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8", 0},
};

void gen_moves_bench(benchmark::State& state) {
  const bench_position& p = positions[state.range(0)];
  const position pos = at(placement(p.rows));
  move_list_t list;
  log_sink log;
  int64_t entries = 0;
  for (auto _ : state) {
    entries += gen_moves(pos, p.side, list, log);
    benchmark::DoNotOptimize(list);
  }
  state.SetLabel(p.name);
  state.SetItemsProcessed(state.iterations());
  state.counters["entries/s"] =
      benchmark::Counter(static_cast<double>(entries), benchmark::Counter::kIsRate);
}
BENCHMARK(gen_moves_bench)->DenseRange(0, 2);

void king_attack_bench(benchmark::State& state) {
  const bench_position& p = positions[state.range(0)];
  const position pos = at(placement(p.rows));
  for (auto _ : state) benchmark::DoNotOptimize(king_attack_count(pos, !p.side));
  state.SetLabel(p.name);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(king_attack_bench)->DenseRange(0, 2);

// Positions of random legal games from the initial position, each with the
// side to move and the list position of the move played from it.
struct game_position {
  position pos;
  int side;
  int index;
};

const std::vector<game_position>& game_positions() {
  static const std::vector<game_position> played = [] {
    std::vector<game_position> out;
    std::mt19937 rng(2024);
    move_list_t list;
    log_sink log;
    for (int game = 0; game < 200; ++game) {
      position p = initial_position;
      for (int ply = 0; ply < 160; ++ply) {
        const int side = ply % 2;
        const int n = gen_moves(p, side, list, log);
        std::vector<int> legal;
        for (int i = 0; i < n; ++i)
          if (!move_off_board(list.entries[i]) && move_leaves_check(p, side, list.entries[i]) == 0)
            legal.push_back(i);
        if (legal.empty()) break;
        const int pick = legal[rng() % legal.size()];
        out.push_back({p, side, pick});
        make_move(p, list.entries[pick]);
      }
    }
    return out;
  }();
  return played;
}

// Runs work on each position in turn, a copy of it made each time as a
// replay makes its position.
template <typename Work>
void over_games(benchmark::State& state, Work work) {
  const std::vector<game_position>& seen = game_positions();
  std::size_t at = 0;
  for (auto _ : state) {
    const game_position& p = seen[at];
    position pos = p.pos;
    benchmark::DoNotOptimize(pos);
    benchmark::DoNotOptimize(work(pos, p));
    if (++at == seen.size()) at = 0;
  }
  state.SetItemsProcessed(state.iterations());
}

void game_whole_list(benchmark::State& state) {
  move_list_t list;
  log_sink log;
  over_games(state, [&](const position& pos, const game_position& p) {
    return gen_moves(pos, p.side, list, log);
  });
}
BENCHMARK(game_whole_list);

void game_list_to_entry(benchmark::State& state) {
  move_list_t list;
  log_sink log;
  over_games(state, [&](const position& pos, const game_position& p) {
    return gen_moves_prefix(pos, p.side, p.index + 1, -1, list, log);
  });
}
BENCHMARK(game_list_to_entry);

void game_check_test(benchmark::State& state) {
  over_games(state, [](const position& pos, const game_position& p) {
    return king_attack_count(pos, !p.side);
  });
}
BENCHMARK(game_check_test);

// The SAN reader on the same positions: the text of the move played, read
// back to its list position, as the PGN import does for every move.
struct san_move {
  int shape;
  std::string text;
};

const std::vector<san_move>& game_san_texts() {
  static const std::vector<san_move> texts = [] {
    std::vector<san_move> out;
    move_list_t list;
    log_sink log;
    for (const game_position& p : game_positions()) {
      position after = p.pos;
      gen_moves_prefix(after, p.side, p.index + 1, -1, list, log);
      const move_entry move = list.entries[static_cast<std::size_t>(p.index)];
      const move_effects fx = make_move(after, move);
      const std::string text = san_text(after, p.side, move, fx, log).c_str();
      out.push_back({classify_san(text.c_str()), text});
    }
    return out;
  }();
  return texts;
}

void game_san_read(benchmark::State& state) {
  const std::vector<san_move>& texts = game_san_texts();
  std::size_t at = 0;
  log_sink log;
  over_games(state, [&](const position& pos, const game_position& p) {
    const san_move& m = texts[at];
    if (++at == texts.size()) at = 0;
    move_entry chosen{};
    const int found =
        parse_move(pos, m.shape, m.text.c_str(), p.side ? 2 : 1, &chosen, log, "bench", 1);
    if (found < 0) std::abort();  // every text names a legal move
    return found;
  });
}
BENCHMARK(game_san_read);

// Legal-move counts to a depth; the published figure is checked so that a
// fast but wrong generator cannot pass unnoticed.
struct perft_run {
  int position;
  int depth;
  uint64_t nodes;
};

constexpr perft_run runs[] = {
    {0, 4, 197281},
    {0, 5, 4865609},
    {2, 5, 674624},
    {2, 6, 11030083},
};

void perft_bench(benchmark::State& state) {
  const perft_run& r = runs[state.range(0)];
  const bench_position& p = positions[r.position];
  uint64_t total = 0;
  log_sink log;
  for (auto _ : state) {
    const uint64_t n = perft(at(placement(p.rows)), r.depth, p.side, log);
    if (n != r.nodes) {
      state.SkipWithError("node count differs from the published figure");
      break;
    }
    total += n;
  }
  state.SetLabel(std::string(p.name) + " depth " + std::to_string(r.depth));
  state.counters["nodes/s"] =
      benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsRate);
}
BENCHMARK(perft_bench)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
