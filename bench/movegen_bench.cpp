// Speed of the move generator: pseudo-legal generation per position, and
// legal-move counting (generator plus move_leaves_check) in nodes per second.
#include <benchmark/benchmark.h>

#include "rkbase/chess/chess_testing.h"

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
  set_position(placement(p.rows));
  int64_t entries = 0;
  for (auto _ : state) {
    entries += gen_moves(p.side);
    benchmark::DoNotOptimize(move_list);
  }
  state.SetLabel(p.name);
  state.SetItemsProcessed(state.iterations());
  state.counters["entries/s"] =
      benchmark::Counter(static_cast<double>(entries), benchmark::Counter::kIsRate);
}
BENCHMARK(gen_moves_bench)->DenseRange(0, 2);

void king_attack_bench(benchmark::State& state) {
  const bench_position& p = positions[state.range(0)];
  set_position(placement(p.rows));
  for (auto _ : state) benchmark::DoNotOptimize(king_attack_count(!p.side));
  state.SetLabel(p.name);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(king_attack_bench)->DenseRange(0, 2);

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
  for (auto _ : state) {
    set_position(placement(p.rows));
    const uint64_t n = perft(r.depth, p.side);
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
