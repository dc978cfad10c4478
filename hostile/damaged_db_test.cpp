// Every program run over databases damaged the ways a disk damages them: each
// ends with its messages and one of its exit statuses (no signal, no hang);
// the programs that only read leave the damaged files byte for byte as they
// were; the programs that write keep every game that could be read before.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "rkbase/runtime/log.h"
#include "rkbase/store/db.h"
#include "rkbase/store/game.h"
#include "rkbase/walk/walker.h"
#include "testsupport/db/damage.h"
#include "testsupport/db/fixture.h"
#include "testsupport/run.h"
#include "testsupport/tmpdir.h"

namespace {

// Long enough for a sanitizer build on a busy machine; a program that needs
// longer for a database of five games hangs.
constexpr int run_limit_seconds = 60;

// The programs whose runs make up each case; a program missing from the build is reported once per
// case, and its invocations are skipped rather than failed.
const std::vector<std::string> programs = {"rkcatalog", "rktext",  "rkverify",  "rkjoin",
                                           "rkpos",     "rkorder", "rkopening", "rkfind"};

// True when the program's file exists at the path program_path gives; whether it can be run is
// left to run_program.
bool built(const std::string& program) {
  struct stat st;
  return ::stat(program_path(program).c_str(), &st) == 0;
}

// Five games: comments, variations, a start position, a deleted game.
std::vector<fixture_game> sound_games() {
  // Game a carries comments and a variation; its moves, comments and texts are what the game-1
  // flips and the header damages aim at.
  fixture_game a;
  a.players = "Aldo,J-Berg,K";
  a.source = "Open 1993";
  a.year = 1993;
  a.result = 2;
  a.eco = "C20";
  a.white_elo = 2400;
  a.moves = "e2e4! e7e5 ( c7c5 g1f3 ) g1f3! b8c6 f1b5 a7a6";
  a.comments = {{1, 0, 0, "best"}, {0, 3, 0, "line one\xFEline two"}};
  fixture_game b;
  b.players = "Cole,M-Dahl,P";
  b.source = "Club";
  b.year = 2001;
  b.result = 0;
  b.moves = "d2d4 d7d5 c2c4 ( g1f3 g8f6 ( c7c6 ) ) e7e6 b1c3 g8f6";
  fixture_game c;
  c.players = "Eck,R-Fry,S";
  // Only game c has a start position, so the start-block damages all use p[2], its parts.
  c.fen = "4k3/8/8/8/8/8/4P3/4K3 b - - 0 40";
  c.moves = "e8d7 e2e4 d7e6";
  fixture_game d;
  d.players = "Gold,T-Hart,U";
  // A deleted game still takes an index entry and bytes in the games file, so the damages that
  // count games or point at entries cover it too.
  d.deleted = true;
  d.moves = "g1f3 g8f6 g2g3 g7g6";
  fixture_game e;
  e.players = "Ives,V-Juul,W";
  e.source = "Final";
  e.moves = "e2e4 c7c5 g1f3 d7d6 d2d4 c5d4 f3d4 g8f6 b1c3 a7a6";
  e.comments = {{0, 0, 0, "Najdorf"}};
  return {a, b, c, d, e};
}

// Games of their own for the merges, so that a copy never stands in for a
// game the damaged database lost.
std::vector<fixture_game> other_games() {
  // Copies of games a and e whose players change, so their game_key differs from every sound
  // game's and a merged copy can never hide a loss.
  std::vector<fixture_game> games = {sound_games()[0], sound_games()[4]};
  games[0].players = "Kahn,X-Lind,Y";
  games[1].players = "Moss,Z-Nagy,Q";
  return games;
}

// One damage done to the database `db` (path without extension) of the sound
// games, whose parts lie at p.
struct damage_case {
  const char* name;
  // apply returns false when the damage could not be made; the test then stops at its assertion
  // instead of running over an undamaged database.
  std::function<bool(const std::string& db, const std::vector<game_parts>& p)> apply;
};

// Lets gtest print a case by its name.
void PrintTo(const damage_case& c, std::ostream* os) { *os << c.name; }

std::string cbf(const std::string& db) { return db + ".cbf"; }
std::string cbi(const std::string& db) { return db + ".cbi"; }

std::vector<damage_case> damage_cases() {
  std::vector<damage_case> cases;
  // Damages the header of game 2 and then of game 3 with the same byte, mask and fix flag; &&
  // stops at the first failure, so game 3 is left alone when game 2 fails.
  auto header = [&](const char* name, int byte, uint8_t mask, bool fix) {
    cases.push_back({name, [=](const std::string& db, const std::vector<game_parts>&) {
                       return damage_header(db, 2, byte, mask, fix) &&
                              damage_header(db, 3, byte, mask, fix);
                     }});
  };
  header("header_checksum", 0, 0x10, false);
  header("header_source_len_unchecked", 5, 0x3F, false);
  header("header_result_unchecked", 1, 0xFF, false);
  header("header_moves_len_short", 3, 0x03, true);
  header("header_moves_len_long", 2, 0x7F, true);
  header("header_moves_len_zero", 3, 0xFF, true);
  header("header_players_len", 4, 0x3F, true);
  header("header_source_len", 5, 0x2A, true);
  header("header_comments_len", 7, 0x40, true);
  header("header_comments_len_long", 6, 0xFF, true);
  header("header_start_flag", 10, 0x01, true);
  header("header_flags", 10, 0xFE, true);
  header("header_extra", 11, 0xBF, true);
  header("header_ratings", 8, 0xFF, true);
  header("header_move_count", 12, 0xFF, true);

  // game counts from 1, so where reads the parts of p[game - 1]; its result is an offset into the
  // games file.
  auto flip = [&](const char* name, std::function<uint64_t(const game_parts&)> where, uint8_t mask,
                  int game) {
    cases.push_back({name, [=](const std::string& db, const std::vector<game_parts>& p) {
                       return damage_flip(cbf(db), where(p[game - 1]), mask);
                     }});
  };
  flip(
      "texts", [](const game_parts& g) { return g.texts + 3; }, 0xFF, 1);
  flip(
      "move_first_byte", [](const game_parts& g) { return g.moves; }, 0x80, 1);
  flip(
      "move_to_zero", [](const game_parts& g) { return g.moves; }, 0x0C, 2);  // 0x0C ^ 0x0C
  flip(
      "move_out_of_range", [](const game_parts& g) { return g.moves + 2; }, 0x70, 5);
  flip(
      "move_variation_marker", [](const game_parts& g) { return g.moves + 3; }, 0xFF, 2);
  flip(
      "move_annotation_bit", [](const game_parts& g) { return g.moves + 4; }, 0x80, 5);
  flip(
      "comment_lead", [](const game_parts& g) { return g.comments; }, 0xFF, 1);
  flip(
      "comment_text", [](const game_parts& g) { return g.comments + 6; }, 0x81, 1);
  flip(
      "comment_end_marks", [](const game_parts& g) { return g.start_block - 1; }, 0x01, 5);
  flip(
      "start_block_square", [](const game_parts& g) { return g.start_block + 2; }, 0x77, 3);
  flip(
      "start_block_kings", [](const game_parts& g) { return g.start_block + 30; }, 0x90, 3);
  flip(
      "start_move_number", [](const game_parts& g) { return g.start_block + 32; }, 0xFF, 3);
  // Flips every byte from game 3's start block up to, but not including, that game's last byte;
  // once a flip fails, && skips the rest and the case reports false.
  cases.push_back({"start_block_all", [](const std::string& db, const std::vector<game_parts>& p) {
                     bool ok = true;
                     for (uint32_t i = p[2].start_block; i < p[2].end - 1; ++i)
                       ok = ok && damage_flip(cbf(db), i, 0x7F);
                     return ok;
                   }});

  // Truncates the games file at an offset computed from the layout; a cut inside game 3's header,
  // at header + 5, also drops games 4 and 5 entirely.
  auto cut_games = [&](const char* name,
                       std::function<uint64_t(const std::vector<game_parts>&)> at) {
    cases.push_back({name, [=](const std::string& db, const std::vector<game_parts>& p) {
                       return damage_truncate(cbf(db), at(p));
                     }});
  };
  cut_games("games_cut_in_header", [](const auto& p) { return p[2].header + 5; });
  cut_games("games_cut_in_moves", [](const auto& p) { return p[4].moves + 3; });
  cut_games("games_cut_in_start_block", [](const auto& p) { return p[2].start_block + 10; });
  // Keeps all of game 5 except its last byte.
  cut_games("games_cut_last_byte", [](const auto& p) { return p[4].end - 1; });
  cases.push_back({"games_zero_length",
                   [](const std::string& db, const auto&) { return damage_zero_length(cbf(db)); }});

  // Truncates the index to a fixed size in bytes (3, 7 or 14), wherever the fields it holds end.
  auto cut_index = [&](const char* name, uint64_t size) {
    cases.push_back(
        {name, [=](const std::string& db, const auto&) { return damage_truncate(cbi(db), size); }});
  };
  cut_index("index_cut_3", 3);
  cut_index("index_cut_7", 7);
  cut_index("index_cut_entries", 14);
  cases.push_back({"index_zero_length",
                   [](const std::string& db, const auto&) { return damage_zero_length(cbi(db)); }});
  cases.push_back({"both_zero_length", [](const std::string& db, const auto&) {
                     return damage_zero_length(cbi(db)) && damage_zero_length(cbf(db));
                   }});
  cases.push_back({"index_out_of_order", [](const std::string& db, const auto&) {
                     return damage_swap_entries(db, 2, 4);
                   }});
  cases.push_back({"index_past_end", [](const std::string& db, const auto& p) {
                     return damage_point_entry(db, 3, p[4].end + 100000);
                   }});
  cases.push_back({"index_far_past_end", [](const std::string& db, const auto&) {
                     return damage_set_entry(db, 2, 0xFFFFFFF0u);
                   }});
  // Entry 4 is pointed one byte past the start of game 4's texts, inside that game.
  cases.push_back({"index_into_game", [](const std::string& db, const auto& p) {
                     return damage_point_entry(db, 4, p[3].texts + 1);
                   }});
  cases.push_back({"index_entry_zero",
                   [](const std::string& db, const auto&) { return damage_set_entry(db, 5, 0); }});
  // Entry 6, one past the five games, is pointed at game 5's moves.
  cases.push_back({"index_end_inside_last_game", [](const std::string& db, const auto& p) {
                     return damage_point_entry(db, 6, p[4].moves);
                   }});
  cases.push_back({"index_end_past_end", [](const std::string& db, const auto& p) {
                     return damage_point_entry(db, 6, p[4].end + 5000);
                   }});
  cases.push_back({"count_too_high",
                   [](const std::string& db, const auto&) { return damage_set_count(db, 40); }});
  cases.push_back(
      {"count_max", [](const std::string& db, const auto&) { return damage_set_entry(db, 0, 0); }});
  cases.push_back({"count_too_low",
                   [](const std::string& db, const auto&) { return damage_set_count(db, 2); }});
  cases.push_back(
      {"count_zero", [](const std::string& db, const auto&) { return damage_set_count(db, 0); }});
  // The two missing-file cases make had_games differ from had_index, which the writer checks below
  // rely on.
  cases.push_back({"index_missing", [](const std::string& db, const auto&) {
                     return ::unlink(cbi(db).c_str()) == 0;
                   }});
  cases.push_back({"games_missing", [](const std::string& db, const auto&) {
                     return ::unlink(cbf(db).c_str()) == 0;
                   }});
  return cases;
}

// What identifies a stored game, whatever its number and its header's checksum form.
std::string game_key(const game_rec* g) {
  // Joins players, source, the raw move and comment bytes, the start ply and the start board; the
  // game number is left out, so the same game renumbered by rkorder keeps its key.
  std::string k = std::string(g->players) + "|" + g->source + "|";
  k.append(
      reinterpret_cast<const char*>(g->moves ? g->moves : reinterpret_cast<const uint8_t*>("")),
      g->moves_len);
  k += "|";
  k.append(reinterpret_cast<const char*>(g->comments ? g->comments
                                                     : reinterpret_cast<const uint8_t*>("")),
           g->comments_len);
  k += "|" + std::to_string(g->start_ply) + "|";
  k.append(reinterpret_cast<const char*>(g->start_board.data()), g->start_board.size());
  return k;
}

// The games of database db that read and replay without a defect (sorted keys).
std::vector<std::string> sound_games_of(const std::string& db) {
  std::vector<std::string> keys;
  log_sink sink;
  game_db* d = nullptr;
  {
    // The open is silenced so a damaged database's messages do not fill the test output; when it
    // fails the game list is empty.
    log_silence silence(sink);
    d = db_open(sink, db.c_str(), db_mode::read_only);
  }
  if (d == nullptr) return keys;
  game_rec* g = game_new(sink);
  walker w(sink);
  // Reading and walking a damaged game may print; the captured text is thrown away.
  testing::internal::CaptureStdout();
  // A count the index cannot back up is refused by db_open; a smaller one is
  // what the database holds.
  for (uint32_t n = 1; n <= d->count; ++n) {
    // The number is set before each read, and game_clear empties the record afterwards, so a
    // failed read leaves nothing behind for the next game.
    g->number = n;
    // A game counts only when it both reads and walks with status 0.
    if (game_read(d, g) == 0 && w.walk(g) == 0) keys.push_back(game_key(g));
    game_clear(g);
  }
  testing::internal::GetCapturedStdout();
  game_free(g);
  db_close(d);
  // Sorted so the caller can compare lists with std::set_difference.
  std::sort(keys.begin(), keys.end());
  return keys;
}

// True when out holds a line other than the program's banner.
bool has_message(const std::string& out, const std::string& program) {
  // The banner is the program name upper-cased; a line that begins with it does not count, and
  // neither does an empty line.
  std::string banner = program;
  for (char& c : banner) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::size_t start = 0;
  while (start < out.size()) {
    std::size_t end = out.find('\n', start);
    if (end == std::string::npos) end = out.size();
    const std::string line = out.substr(start, end - start);
    // For rkcatalog, "RKCATALOG ..." is skipped, while any other non-empty line makes this true.
    if (!line.empty() && line.rfind(banner, 0) != 0) return true;
    // Moves past the newline; after the last line start exceeds or equals the size and the loop
    // ends.
    start = end + 1;
  }
  return false;
}

// One program run over the damaged database "games" in the working directory.
struct invocation {
  std::string program;
  std::vector<std::string> args;
  // Decides which checks apply: files untouched for readers, no game lost for writers.
  bool writes_games;  // its job is to write the database "games"
};

// Every run works in its own temp dir with "games", "other", in.pgn and in.epd beside it; output
// files are named relative to that dir.
const std::vector<invocation> invocations = {
    {"rkcatalog", {"games"}, false},
    {"rkcatalog", {"-q", "-r", "2-4", "games"}, false},
    {"rkverify", {"games"}, false},
    {"rkverify", {"-q", "-d", "dups.txt", "games"}, false},
    {"rktext", {"-e", "out.pgn", "games"}, false},
    {"rktext", {"-e", "-f", "cb", "out.txt", "games"}, false},
    {"rktext", {"-e", "-f", "pgn_no_nag", "-s", "-S", "out2.pgn", "games"}, false},
    {"rkpos", {"-e", "out.epd", "games"}, false},
    {"rkopening", {"-q", "games"}, false},
    {"rkopening", {"-q", "-t", "-m", "30", "games"}, false},
    {"rkjoin", {"-q", "-o", "joined", "games"}, false},
    {"rkjoin", {"-q", "-s", "-o", "joined2", "games", "other"}, false},
    {"rkfind", {"games"}, false},
    {"rkfind", {"-q", "-D", "-p", "a", "games"}, false},
    {"rkfind",
     {"-q", "-V", "-P", "r1bqkbnr/1ppp1ppp/p1n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R w KQkq -", "-o",
      "found", "games"},
     false},
    {"rktext", {"-i", "in.pgn", "games"}, true},
    {"rktext", {"-i", "-I", "-q", "in.pgn", "games"}, true},
    {"rkpos", {"-i", "in.epd", "games"}, true},
    {"rkorder", {"games"}, true},
    {"rkorder", {"-q", "-k", "wbn", "games"}, true},
    {"rkjoin", {"-q", "-o", "games", "other"}, true},
    {"rkjoin", {"-q", "-s", "-o", "games", "other"}, true},
};

// The input of the rktext imports; in_epd is the input of the rkpos import.
const char in_pgn[] =
    "[Event \"Added\"]\n[White \"Kirk,A\"]\n[Black \"Lamb,B\"]\n[Result \"1-0\"]\n\n"
    "1. e4 e5 2. Nf3 {good} Nc6 (2... d6) 3. Bb5 1-0\n";
const char in_epd[] =
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - pv e4 e5 Nf3; id \"x\";\n"
    "4k3/8/8/8/8/8/4P3/4K3 b - - pm Kd7;\n";

// Each instantiation is one damage case, run against every invocation.
class DamagedDatabase : public testing::TestWithParam<damage_case> {};

TEST_P(DamagedDatabase, EveryProgramEndsWellAndKeepsWhatWasStored) {
  const damage_case& damage = GetParam();
  std::vector<std::string> missing;
  for (const std::string& p : programs)
    if (!built(p)) missing.push_back(p);
  for (const std::string& p : missing)
    std::printf("%s is not built: its runs over damaged databases are skipped\n", p.c_str());

  for (const invocation& inv : invocations) {
    if (!built(inv.program)) continue;
    // A fresh directory and database per invocation, so the files one run writes or changes are
    // never seen by the next.
    temp_dir dir;
    const std::string db = dir.file("games");
    ASSERT_EQ(write_fixture_db(db, sound_games()), "");
    ASSERT_EQ(write_fixture_db(dir.file("other"), other_games()), "");
    ASSERT_TRUE(write_file(dir.file("in.pgn"), in_pgn));
    ASSERT_TRUE(write_file(dir.file("in.epd"), in_epd));
    // The layout is read from the sound database before any damage, since the damage lambdas
    // locate their bytes through it.
    const std::vector<game_parts> parts = game_layout(db);
    ASSERT_EQ(parts.size(), 5u);
    ASSERT_TRUE(damage.apply(db, parts)) << damage.name;

    // Snapshot taken after the damage and before the run: which files exist, their bytes, and the
    // games still readable.
    const bool had_games = file_exists(cbf(db));
    const bool had_index = file_exists(cbi(db));
    const std::string games_before = read_file(cbf(db));
    const std::string index_before = read_file(cbi(db));
    const std::vector<std::string> stored = sound_games_of(db);

    std::string what = damage.name + std::string(": ") + inv.program;
    for (const std::string& a : inv.args) what += " " + a;
    run_result r = run_program(inv.program, inv.args, dir.path, "", run_limit_seconds);
    EXPECT_FALSE(r.timed_out) << what << " did not end\n" << r.out;
    // Only these exit statuses are accepted; a status of 128 + signal, or any other value, fails
    // the case.
    EXPECT_TRUE(r.status == 0 || r.status == 1 || r.status == 2 || r.status == 255)
        << what << ": status " << r.status << "\n"
        << r.out << r.err;
    // A failure is never silent.
    if (r.status != 0) {
      EXPECT_TRUE(has_message(r.out, inv.program)) << what << ": no message";
    }

    // A program that does not write "games" must leave both files, and their existence, exactly as
    // they were.
    if (!inv.writes_games) {
      EXPECT_EQ(file_exists(cbf(db)), had_games) << what;
      EXPECT_EQ(file_exists(cbi(db)), had_index) << what;
      EXPECT_TRUE(read_file(cbf(db)) == games_before) << what << " changed the games file";
      EXPECT_TRUE(read_file(cbi(db)) == index_before) << what << " changed the index";
      continue;
    }
    // A games file without its index (or the reverse) is never emptied or replaced.
    if (had_games != had_index) {
      EXPECT_TRUE(read_file(cbf(db)) == games_before) << what << " changed the games file";
      EXPECT_TRUE(read_file(cbi(db)) == index_before) << what << " changed the index";
    }
    // Every game that could be read before is still there, in the database or,
    // after a failed reorganisation, in its backup.
    std::vector<std::string> after = sound_games_of(db);
    // The backup is opened as the database named "backup" in the same dir; when it cannot be
    // opened it adds no games.
    std::vector<std::string> backup = sound_games_of(dir.file("backup"));
    after.insert(after.end(), backup.begin(), backup.end());
    std::sort(after.begin(), after.end());
    std::vector<std::string> lost;
    // The difference keeps multiplicity: a key stored twice before and found once after is
    // reported as one lost game.
    std::set_difference(stored.begin(), stored.end(), after.begin(), after.end(),
                        std::back_inserter(lost));
    EXPECT_TRUE(lost.empty()) << what << " lost " << lost.size() << " of " << stored.size()
                              << " readable games\n"
                              << r.out;
  }
}

// Each generated test is named after its damage case, as in
// Damages/DamagedDatabase.EveryProgramEndsWellAndKeepsWhatWasStored/count_zero.
INSTANTIATE_TEST_SUITE_P(Damages, DamagedDatabase, testing::ValuesIn(damage_cases()),
                         [](const testing::TestParamInfo<damage_case>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
