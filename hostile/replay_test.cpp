// Every input the fuzzers kept, and a few made by hand, fed to the same entry
// functions the fuzz targets drive: no crash, no sanitizer report, and every
// reader holds to its contract.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "hostile/hostile_input.h"
#include "testsupport/db/damage.h"
#include "testsupport/db/fixture.h"
#include "testsupport/run.h"
#include "testsupport/tmpdir.h"

namespace {

using entry_fn = std::string (*)(const uint8_t*, std::size_t);

// The fuzz targets by name: fuzz/regressions/<name>/ holds the inputs of each.
const std::map<std::string, entry_fn> entries = {
    {"database", hostile_database},
    {"programs", hostile_programs},
    {"pgn_scan", hostile_pgn_scan},
    {"pgn_import", hostile_pgn_import},
    {"fen", hostile_fen},
    {"epd_import", hostile_epd_import},
    {"list_file", hostile_list_file},
    {"db_pattern", hostile_db_pattern},
};

// The pointer and length come from the string itself, so embedded NUL bytes in a case still reach
// the entry.
std::string feed(entry_fn f, const std::string& bytes) {
  return f(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// For example, repeat("ab", 3) gives "ababab"; an n of 0 or less gives "".
std::string repeat(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

// PGN longer than the in-process entries take: the built program reads it, as
// a user would run it, and must end with one of its statuses.
void import_with_program(const std::string& pgn, const std::string& what) {
  // Each run gets its own temporary directory, so in.pgn and the database "games" are found
  // relative to dir.path and never clash between runs.
  temp_dir dir;
  ASSERT_TRUE(write_file(dir.file("in.pgn"), pgn));
  run_result r = run_program("rktext", {"-i", "-q", "-I", "in.pgn", "games"}, dir.path, "", 60);
  EXPECT_FALSE(r.timed_out) << what;
  // 0, 1 and 255 are all accepted; the program's output is printed with any other status.
  EXPECT_TRUE(r.status == 0 || r.status == 1 || r.status == 255)
      << what << ": status " << r.status << "\n"
      << r.out;
}

// Each subdirectory of regressions is named after a fuzz target. Its files are replayed through
// that target's entry, and every one must return an empty fault.
TEST(Replay, EveryKeptFuzzInput) {
  const std::filesystem::path root = std::filesystem::path(RK_FUZZ_DIR) / "regressions";
  if (!std::filesystem::is_directory(root)) GTEST_SKIP() << "no kept inputs in " << root;
  int replayed = 0;
  for (const auto& dir : std::filesystem::directory_iterator(root)) {
    if (!dir.is_directory()) continue;
    const std::string target = dir.path().filename().string();
    auto it = entries.find(target);
    // An unknown directory name stops the test, so inputs are never left unreplayed because a
    // target's name does not match.
    ASSERT_NE(it, entries.end()) << "inputs for an unknown fuzz target: " << dir.path();
    std::vector<std::filesystem::path> files;
    for (const auto& f : std::filesystem::directory_iterator(dir.path()))
      if (f.is_regular_file()) files.push_back(f.path());
    // directory_iterator gives no set order, so sorting makes the replay order the same from run
    // to run.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
      const std::string bytes = read_file(f.string());
      EXPECT_EQ(feed(it->second, bytes), "") << f;
      const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
      // PGN that pgn_in_process rejects is also given to the built rktext program.
      if ((target == "pgn_scan" || target == "pgn_import") && !pgn_in_process(data, bytes.size()))
        import_with_program(bytes, f.string());
      ++replayed;
    }
  }
  RecordProperty("replayed", replayed);
}

TEST(Replay, NastyPgn) {
  const std::vector<std::string> cases = {
      "",
      "\n\n\r\r\r\n",
      std::string("[Event \"a\0b\"]\n1. e4 *", 17),
      "[Event \"x\"]\n[FEN \"8/8/8/8/8/8/8/8 w - - 0 1\"]\n1. e4 *\n",
      "[FEN \"k7/8/8/8/8/8/8/K7 b - - 0 128\"]\n128... Kb8 129. Kb1 *\n",
      "[FEN \"PPPPPPPP/8/8/8/8/8/8/pppppppp w KQkq - 0 1\"]\n1. a8=Q *\n",
      "[FEN \"QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/8/8/8/K6k w - - 0 1\"]\n1. Qa1 *\n",
      "1. e4 " + repeat("(", 700) + "e4 *",
      "1. e4 " + repeat("(1... e5 ", 600) + repeat(")", 600) + " *",
      repeat("1. e4 e5 2. Nf3 Nc6 3. Nb1 Nb8 4. Ng1 Ng8 ", 40) + "*",
      "1. e4 {" + repeat("x", 1500) + "} *",
      "1. e4 { never closed " + repeat("y", 1000),
      "{a}{b}{c} $999999999999 $0 1.e4!!?"
      "?!?+#+# 0-0-0-0 o-o-o *",
      "[White \"" + repeat("\xff", 200) + "\"]\n1. e4 1-0\n",
      "1. e4 ) ) ) ( ( *",
      "% escape\n; comment\n1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 4. Qxf7# 1-0",
      std::string(1, '\0') + "1.e4 *",
      // Tokens the scanner refuses as too long: it stops, and so does the import.
      "1. e4 {" + repeat("z", 3000) + "} *\n",
      "[Event \"e\"]\n1. e4 *\n[Event \"" + repeat("v", 2100) + "\"]\n1. d4 *\n",
  };
  // Each case goes through both the scanner and the import, with the first 60 characters shown on
  // failure.
  for (const std::string& pgn : cases) {
    EXPECT_EQ(feed(hostile_pgn_scan, pgn), "") << pgn.substr(0, 60);
    EXPECT_EQ(feed(hostile_pgn_import, pgn), "") << pgn.substr(0, 60);
  }
  // Longer than the in-process entries take: a comment of 3000 characters, one
  // that never closes, and many games.
  import_with_program("1. e4 {" + repeat("z", 3000) + "} *\n", "long comment");
  import_with_program("1. e4 {" + repeat("z ", 3000), "unclosed comment");
  import_with_program(repeat("[Event \"e\"]\n1. d4 d5 2. c4 1/2-1/2\n\n", 300), "many games");
}

TEST(Replay, PgnTheScannerMustRefuseIsLeftToTheProgram) {
  auto fits = [](const std::string& pgn) {
    return pgn_in_process(reinterpret_cast<const uint8_t*>(pgn.data()), pgn.size());
  };
  EXPECT_TRUE(fits(""));
  EXPECT_TRUE(fits(repeat("1. e4 e5 {short} 2. Nf3 *\n", 1000)));
  // Two lines of 1999 characters fit, but one line of 2000 does not. A comment may span 1998
  // newlines and still fit, while 1999 newlines, or 3000 with no closing brace, do not.
  EXPECT_TRUE(fits(repeat("x", 1999) + "\n" + repeat("y", 1999)));
  EXPECT_FALSE(fits(repeat("x", 2000)));
  EXPECT_TRUE(fits("{" + repeat("\n", 1998) + "}" + repeat("z\n", 3000)));
  EXPECT_FALSE(fits("{" + repeat("\n", 1999) + "}"));
  EXPECT_FALSE(fits("{" + repeat("\n", 3000)));
  EXPECT_TRUE(fits("{ {" + repeat("\n", 1990) + "}"));
}

TEST(Replay, NastyFen) {
  const std::vector<std::string> cases = {
      "",
      "8/8/8/8/8/8/8/8 w - - 0 1",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 extra words",
      "PPPPPPPP/PPPPPPPP/8/8/8/8/pppppppp/pppppppp b - - 0 1",
      "QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQKk w - - 0 1",
      "8/8/8/8 w - - 0 1",
      "99999999/9/9/9/9/9/9/9 w - - 0 1",
      "K7/8/8/8/8/8/8/7k w - a6 0 99999999999999999999",
      "K7/8/8/8/8/8/8/7k b - h3 00000000000 128",
      "K7/8/8/8/8/8/8/7k b KQkqKQkq - 0 129",
      "K7/8/8/8/8/8/8/7k w - i6 0 1",
      "///////// w - - 0 1",
  };
  // hostile_fen must return an empty fault for each string, including the empty one.
  for (const std::string& fen : cases) EXPECT_EQ(feed(hostile_fen, fen), "") << fen;
}

TEST(Replay, NastyEpd) {
  const std::vector<std::string> cases = {
      "",
      "\n",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -\n",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - pv " + repeat("Nf3 Nf6 Ng1 Ng8 ", 60) +
          ";\n",
      "8/8/8/8/8/8/8/8 w - - pv e4;\n",
      "k7/8/8/8/8/8/8/K7 w - - fmvn 256; pv Kb1;\nk7/8/8/8/8/8/8/K7 w - - fmvn 257;\n",
      "k7/8/8/8/8/8/8/K7 w - - id \"" + repeat("i", 200) + "\";\n",
      "k7/8/8/8/8/8/8/K7 w - - " + repeat(";", 2000) + "\n",
      repeat("x", 5000) + "\n",
      "k7/8/8/8/8/8/8/K7 w - - " + repeat("bm Kb1; ", 100) + "\n",
      std::string("k7/8/8/8/8/8/8/K7 w - - pv K\0b1;\n", 33),
  };
  for (const std::string& epd : cases)
    EXPECT_EQ(feed(hostile_epd_import, epd), "") << epd.substr(0, 60);
}

TEST(Replay, NastyNames) {
  const std::vector<std::string> lists = {
      "",
      "#",
      "# no end",
      "a#b#c",
      repeat("w", 400),
      "one\r\ntwo\r\r\n",
      std::string("a\0b c", 5),
      repeat("x.y.z ", 50),
  };
  // Each list, including ones with embedded NUL, CR endings and no final newline, must read
  // without a fault.
  for (const std::string& l : lists) EXPECT_EQ(feed(hostile_list_file, l), "") << l.substr(0, 60);
  const std::vector<std::string> patterns = {
      "",     "*", "?",  "*.*",   "sub.cbf",   "sub.cbf/*",       "../patterns/*",  "\\",
      "a\\*", ".", "..", "games", "GAMES.CBI", repeat("*?", 100), "nothing/here/*",
  };
  for (const std::string& s : patterns) EXPECT_EQ(feed(hostile_db_pattern, s), "") << s;
}

// Every reader, and every program that reads, over the index and games bytes.
std::string read_everything(const std::string& index, const std::string& games) {
  // The programs run only when the in-process readers find no fault and the index fits in the
  // two-byte length prefix.
  std::string fault = hostile_database_bytes(index, games);
  if (!fault.empty() || index.size() > 0xFFFF) return fault;
  std::string packed;
  // The length is written big-endian, as split_database_input reads it; e.g. an index of 300 bytes
  // (0x012C) gives bytes 0x01 and 0x2C.
  packed.push_back(static_cast<char>(index.size() >> 8));
  packed.push_back(static_cast<char>(index.size() & 0xFF));
  return feed(hostile_programs, packed + index + games);
}

std::string cbf_of(const std::string& db) { return read_file(db + ".cbf"); }
std::string cbi_of(const std::string& db) { return read_file(db + ".cbi"); }

TEST(Replay, NastyDatabases) {
  temp_dir dir;
  const std::string db = dir.file("games");
  fixture_game deep;
  deep.moves = repeat("#255 ", 6000) + "e2e4";
  fixture_game open;
  open.moves = "e2e4 #128 #128 #0 #127";
  fixture_game start;
  start.fen = "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1";
  start.moves = "e2e4 e8d7";
  ASSERT_EQ(write_fixture_db(db, {deep, open, start}), "");
  const std::string games = cbf_of(db);
  const std::string index = cbi_of(db);
  EXPECT_EQ(read_everything(index, games), "");
  // Besides the fixture itself, the cases are both files empty, games empty, an index cut to 7
  // bytes, and an index whose first four bytes are 0xFF.
  EXPECT_EQ(read_everything("", ""), "");
  EXPECT_EQ(read_everything(index, ""), "");
  EXPECT_EQ(read_everything(index.substr(0, 7), games), "");
  EXPECT_EQ(read_everything(std::string("\xff\xff\xff\xff", 4) + index.substr(4), games), "");

  // Every square code of the start block, and every move-number byte.
  std::vector<game_parts> parts = game_layout(db);
  // game_layout must list the three fixture games, and parts[2] is start, the game with its own
  // FEN.
  ASSERT_EQ(parts.size(), 3u);
  // v runs 0, 17, 34 and so on up to 255, which is 16 values. The database is rewritten on each
  // pass, so only one value's damage is present at a time.
  for (int v = 0; v < 256; v += 17) {
    ASSERT_EQ(write_fixture_db(db, {deep, open, start}), "");
    for (uint32_t i = parts[2].start_block; i < parts[2].end; ++i)
      damage_flip(db + ".cbf", i, static_cast<uint8_t>(v));
    EXPECT_EQ(read_everything(cbi_of(db), cbf_of(db)), "") << v;
  }
  // Headers whose lengths, flags and start flag lie, with a passing checksum.
  for (int byte : {2, 3, 4, 5, 6, 7, 10, 11}) {
    for (uint8_t mask : {0x01, 0x3F, 0x80, 0xFF}) {
      ASSERT_EQ(write_fixture_db(db, {deep, open, start}), "");
      // damage_header is applied to games 1 through 3 at each chosen byte and mask, so every
      // header carries the same damage.
      for (uint32_t n = 1; n <= 3; ++n) damage_header(db, n, byte, mask, true);
      EXPECT_EQ(read_everything(cbi_of(db), cbf_of(db)), "") << byte << " " << int{mask};
    }
  }
}

}  // namespace
