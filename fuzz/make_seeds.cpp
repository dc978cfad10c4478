// Writes the seed inputs of every fuzz target: make_seeds <out-dir> <games.pgn>
// makes <out-dir>/<target>/seed-N. PGN seeds are the games of the sample file
// one by one plus a few with start positions, variations and comments; the
// database seeds are those games imported, in the database target's input form
// (2-byte index length and checksum flag, index, games file).
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "hostile/hostile_input.h"
#include "hostile/scratch.h"
#include "rkbase/runtime/log.h"
#include "rktext/driver.h"

namespace {

std::string out_dir;

void put(const std::string& target, int n, const std::string& bytes) {
  const std::string dir = out_dir + "/" + target;
  mkdir(out_dir.c_str(), 0777);
  mkdir(dir.c_str(), 0777);
  scratch_write(dir + "/seed-" + std::to_string(n), bytes.data(), bytes.size());
}

// The games of a PGN text, each from its first tag line to the next one's.
std::vector<std::string> split_games(const std::string& pgn) {
  std::vector<std::string> games;
  std::size_t start = 0;
  for (;;) {
    std::size_t next = pgn.find("\n\n[", start);
    if (next == std::string::npos) {
      games.push_back(pgn.substr(start));
      return games;
    }
    games.push_back(pgn.substr(start, next + 2 - start));
    start = next + 2;
  }
}

// Imports pgn (a file at path) into a new scratch database and returns it in
// the database target's input form; "" when nothing was stored.
std::string imported_database(const std::string& path) {
  const std::string name = scratch_path("seed");
  scratch_remove_db(name);
  std::vector<std::string> args = {"rktext", "-i", "-q", "-I", path, name};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  log_sink sink;
  rktext_main(sink, static_cast<int>(args.size()), argv.data());
  const std::string index = scratch_read(name + ".cbi");
  const std::string games = scratch_read(name + ".cbf");
  if (games.empty() || index.size() > 0xFFFF) return "";
  std::string bytes;
  bytes.push_back(static_cast<char>(index.size() >> 8));
  bytes.push_back(static_cast<char>(index.size() & 0xFF));
  return bytes + index + games;
}

const char* const extra_pgn[] = {
    ("[Event \"Start\"]\n[SetUp \"1\"]\n[FEN \"4k3/8/8/8/8/8/4P3/4K3 b - - 0 40\"]\n\n"
     "40... Kd7 41. e4 (41. e3 Ke6 (41... Kc6) 42. Kd2) 41... Ke6 {end} 1/2-1/2\n"),
    ("[Event \"Symbols\"]\n[White \"A\"]\n[Black \"B\"]\n[ECO \"B20\"]\n[WhiteElo \"2500\"]\n"
     "[Result \"0-1\"]\n\n{Game comment} 1. e4!? $14 c5?! 2. Nf3 $1 {good} (2. d4 cxd4 3. c3)"
     " 2... d6 3. d4 cxd4 4. Nxd4 Nf6 5. Nc3 a6 6. Bg5 e6 7. f4 Qb6 8. Qd2 Qxb2 0-1\n"),
    ("[Event \"Castles\"]\n\n1. e4 e5 2. Nf3 Nc6 3. Bc4 Bc5 4. O-O Nf6 5. d3 O-O 6. Bg5 h6 "
     "7. Bh4 g5 8. Bg3 d6 9. c3 Bg4 10. Nbd2 Qd7 11. h3 Bxh3 12. gxh3 Qxh3 *\n"),
    ("1. d4 d5 2. c4 dxc4 3. e4 b5 4. a4 c6 5. axb5 cxb5 6. b3 cxb3 7. Qxb3 a6 8. Bxb5+ axb5"
     " 9. Rxa8 1-0\n"),
    "[Event \"Promotion\"]\n[FEN \"8/P6k/8/8/8/8/6Kp/8 w - - 0 60\"]\n\n60. a8=Q h1=N+ 61. Kxh1 "
    "*\n",
};

const char* const fen_seeds[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
    "4k3/8/8/8/8/8/4P3/4K3 b - - 0 40",
    "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 12 128",
    "8/P6k/8/8/8/8/6Kp/8 w - - 0 60",
};

const char* const epd_seeds[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - pv e4 e5 Nf3; id \"start\";\n",
    ("4k3/8/8/8/8/8/4P3/4K3 b - - fmvn 40; pm Kd7; bm Ke7;\n"
     "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - bm O-O; acs 12; ce 35; dm 3; sm e4;\n"),
    ("8/P6k/8/8/8/8/6Kp/8 w - - pv a8=Q h1=N+ Kxh1;\r\n"
     "4k3/8/8/8/8/8/8/4K3 w - -\n"),
};

const char* const list_seeds[] = {
    "games\nother.cbf  # a comment\n\\dir\\third.CBF\n",
    "a b\tc\r\nd#e\n#only a comment",
};

const char* const pattern_seeds[] = {"*",         "GAMES", "g?mes.cbf", "sub.cbf",
                                     "sub.cbf/*", "*.cbi", ""};

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_seeds out-dir games.pgn\n");
    return 1;
  }
  out_dir = argv[1];
  std::ifstream in(argv[2], std::ios::binary);
  const std::string sample((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> pgn = split_games(sample);
  for (const char* p : extra_pgn) pgn.emplace_back(p);
  pgn.push_back(sample);
  // Comments that fill the import's comment buffer, and a long game.
  std::string commented = "[Event \"Comments\"]\n\n";
  std::string long_game = "[Event \"Long\"]\n\n";
  for (int i = 0; i < 120; ++i) {
    commented += std::to_string(2 * i + 1) + ". Nf3 {" + std::string(60, 'a' + i % 26) + "} Nf6 {" +
                 std::string(60, 'A' + i % 26) + "} " + std::to_string(2 * i + 2) +
                 ". Ng1 $1 Ng8 $2\n";
    long_game +=
        std::to_string(2 * i + 1) + ". Nf3 Nf6 " + std::to_string(2 * i + 2) + ". Ng1 Ng8\n";
  }
  pgn.push_back(commented + "*\n");
  pgn.push_back(long_game + "1/2-1/2\n");

  int n = 0;
  int db = 0;
  for (const std::string& game : pgn) {
    const auto* data = reinterpret_cast<const uint8_t*>(game.data());
    if (!pgn_in_process(data, game.size())) continue;
    put("pgn_scan", n, game);
    put("pgn_import", n, game);
    ++n;
    const std::string path = scratch_path("seed.pgn");
    scratch_write(path, game.data(), game.size());
    const std::string bytes = imported_database(path);
    if (!bytes.empty()) {
      put("database", db, bytes);
      put("programs", db++, bytes);
      // The same with the request to give every header a passing checksum.
      std::string fixed = bytes;
      fixed[0] = static_cast<char>(fixed[0] | 0x80);
      put("database", db, fixed);
      put("programs", db++, fixed);
    }
  }
  const std::string all = imported_database(argv[2]);
  if (!all.empty()) {
    put("database", db, all);
    put("programs", db++, all);
  }
  n = 0;
  for (const char* f : fen_seeds) put("fen", n++, f);
  n = 0;
  for (const char* e : epd_seeds) put("epd_import", n++, e);
  n = 0;
  for (const char* l : list_seeds) put("list_file", n++, l);
  n = 0;
  for (const char* s : pattern_seeds) put("db_pattern", n++, s);
  std::printf("seeds written to %s\n", out_dir.c_str());
  return 0;
}
