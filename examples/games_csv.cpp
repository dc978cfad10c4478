// games_csv: every game of a database as one CSV line:
// number,white,black,year,result,eco,moves,first moves
//
//   games_csv DATABASE
#include <rk/rk.h>

#include <cstdio>
#include <string>

namespace {

// A CSV field: quoted, with its quotes doubled.
std::string field(const std::string& text) {
  std::string out = "\"";
  for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

// Collects the first six moves of the main line.
int first_moves(const rk_move* move, void* context) {
  auto* line = static_cast<std::string*>(context);
  if (move->step == rk_step::move && move->depth == 0 && move->ply <= 6)
    *line += (line->empty() ? "" : " ") + std::string(move->san);
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: games_csv database\n");
    return 1;
  }
  rk_db* db = rk_open(argv[1], rk_access::read_only);
  if (db == nullptr) return 1;
  std::printf("number,white,black,year,result,eco,moves,opening\n");
  int status = 0;
  for (uint32_t n = 1; n <= rk_game_count(db); ++n) {
    rk_game_info info;
    if (rk_read_info(db, n, &info) != 0) {
      status = 1;  // reported by the library; the other games still count
      continue;
    }
    std::string opening;
    if (rk_walk_game(db, n, first_moves, &opening) < 0) status = 1;
    std::printf("%u,%s,%s,%s,%s,%s,%d,%s\n", static_cast<unsigned>(n), field(info.white).c_str(),
                field(info.black).c_str(), info.year ? std::to_string(info.year).c_str() : "",
                info.result, info.eco, info.moves, field(opening).c_str());
  }
  if (rk_close(db) != 0) status = 1;
  return status;
}
