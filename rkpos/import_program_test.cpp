// rkpos -i as a user runs it: EPD files, the built program, the games written
// to the database, standard output and the exit status; and the round trip
// export, import, export.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "rkbase/runtime/log.h"
#include "rkbase/runtime/board.h"
#include "rkbase/store/db.h"
#include "rkbase/store/layout.h"
#include "rkpos/epd_import.h"
#include "testsupport/alloc_faults.h"
#include "testsupport/db/read_back.h"
#include "testsupport/db/rkpos_runs.h"
#include "rkpos/settings.h"

namespace {

// The four position fields of the initial position, with a trailing space so that an operation can
// follow directly; a line of these fields alone still makes a game.
constexpr char start[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - ";
// The position after 1.e4: Black to move, with e3 as the en passant square.
constexpr char black_start[] = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 ";

using Import = PosProgram;

// An imported game carries the year the import ran, so the expected year is derived the same way
// from the local time.
int this_year() {
  const std::time_t now = std::time(nullptr);
  return epd_game_year(std::localtime(&now)->tm_year);
}

}  // namespace

// Names of up to 36 characters are shown whole. A longer name becomes "..." plus its last 33
// characters, again 36 in all; for name37 that is "..." + name37.substr(4), the same as
// name36.substr(3).
TEST(EpdImportNames, DisplayNameAndYear) {
  char out[epd_display_max + 1];
  const std::string name36 = "dir/" + std::string(24, 'n') + "0123.epd";
  ASSERT_EQ(name36.size(), 36u);
  EXPECT_EQ(epd_display_name(name36.c_str(), out), name36);
  const std::string name37 = "x" + name36;
  EXPECT_EQ(std::string(epd_display_name(name37.c_str(), out)), "..." + name36.substr(3));
  EXPECT_EQ(std::string(epd_display_name("a.epd", out)), "a.epd");

  // epd_game_year takes a tm_year, which counts years since 1900: 94 gives 1994 and 126 gives
  // 2026, while 93, 127 and 128 give 0.
  EXPECT_EQ(epd_game_year(94), 1994);
  EXPECT_EQ(epd_game_year(126), 2026);
  EXPECT_EQ(epd_game_year(127), 0);  // its byte would read as "no year"
  EXPECT_EQ(epd_game_year(128), 0);  // and this one as 1772
  EXPECT_EQ(epd_game_year(93), 0);   // 2093
}

TEST_F(Import, FieldsOnlyLineBecomesAGameWithoutMoves) {
  // The database is opened, and for an import created, before the EPD file is opened, so this
  // failed run leaves db files behind. They are removed so that the next run creates the database
  // again and prints its message.
  const run_result missing = rkpos({"-i", "-q", "in.epd", "db"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "error opening \"in.epd\"\n");
  std::remove(dir.file("db.cbf").c_str());
  std::remove(dir.file("db.cbi").c_str());

  ASSERT_TRUE(write_file(dir.file("in.epd"), std::string(start) + "\n" + black_start + "\n"));
  const run_result r2 = rkpos({"-i", "in.epd", "db"});
  EXPECT_EQ(r2.status, 0);
  // Without -q the banner ends in "]\n" and only the creation message follows it.
  EXPECT_EQ(r2.out.substr(r2.out.find("]\n")), "]\ncreating database db\n") << r2.out;

  const std::vector<read_game> games = read_games(dir.file("db"));
  ASSERT_EQ(games.size(), 2u);
  const read_game& a = games[0];
  EXPECT_EQ(a.players, "Position #1");
  EXPECT_EQ(a.source, "EPD file \"in.epd\"");
  EXPECT_EQ(a.year, this_year());
  EXPECT_EQ(a.result, epd_result_code);
  EXPECT_EQ(a.flags, hf_start | hf_castle_wk | hf_castle_wq | hf_castle_bk | hf_castle_bq);
  // The starting ply comes from the side to move and fmvn, which is 1 when absent: 2n - 1 for
  // White and 2n for Black, so the black_start line gives 2.
  EXPECT_EQ(a.start_ply, 1);
  EXPECT_EQ(a.ep_file, 0);
  EXPECT_EQ(a.start_board, initial_board);
  EXPECT_TRUE(a.moves_bytes.empty());
  EXPECT_EQ(a.move_count, 0);
  EXPECT_TRUE(a.comments_bytes.empty());
  const read_game& b = games[1];
  EXPECT_EQ(b.players, "Position #2");
  EXPECT_EQ(b.start_ply, 2);
  EXPECT_EQ(b.ep_file, 5);
  EXPECT_EQ(b.flags & hf_black, hf_black);
}

// pv wins over pm, and pm over bm, wherever they stand in the line; pv keeps all its moves and bm
// only its first. Check marks and "!?" are dropped, empty operations and ce, acs, dm and sm add no
// moves, and the last operation may lack its ";".
TEST_F(Import, MoveOperations) {
  struct {
    std::string line;
    std::string moves;  // move data
    int move_count;
  } cases[] = {
      {std::string(start) + "pv e4 e5 Nf3;", "\x0B\x0B\x18", 2},
      {std::string(start) + "bm Nf3 Nc3; pm e4;", "\x0B", 1},       // pm over bm
      {std::string(start) + "bm Nf3 Nc3;", "\x0F", 1},              // only bm's first move
      {std::string(start) + "pm e4 e5; pv d4 d5;", "\x09\x09", 1},  // pv over pm
      {std::string(start) + "pv e4+ e5!? Nf3;", "\x0B\x0B\x18", 2},
      {std::string(start) + "ce 32; acs 83; dm 3; sm d4; pm e4;", "\x0B", 1},
      {std::string(start) + ";; ;pm e4;; ;", "\x0B", 1},         // empty operations
      {std::string(start) + "pv e4 e5 Nf3", "\x0B\x0B\x18", 2},  // the last operation needs no ";"
      {std::string(start) + "pv ;", "", 0},
      {std::string(black_start) + "pv e5 Nf3;", "\x0B\x18", 1},
  };
  std::string text;
  for (const auto& c : cases) text += c.line + "\n";
  const run_result r = imported(text);
  EXPECT_EQ(r.status, 0) << r.out;
  // With -q and no errors the import prints nothing.
  EXPECT_EQ(r.out, "");
  const std::vector<read_game> games = read_games(dir.file("db"));
  ASSERT_EQ(games.size(), std::size(cases));
  for (std::size_t i = 0; i < games.size(); ++i) {
    EXPECT_EQ(games[i].moves_bytes, cases[i].moves) << cases[i].line;
    EXPECT_EQ(games[i].move_count, cases[i].move_count) << cases[i].line;
    EXPECT_EQ(games[i].players, "Position #" + std::to_string(i + 1));
  }
}

// Each line is one game. fmvn may stand after the moves and may have a space before its ";", and
// id becomes the players text.
TEST_F(Import, FmvnAndId) {
  const std::string long_id = "\"" + std::string(60, 'i') + "\"";
  const std::string s = start;
  std::string text;
  for (const std::string& line :
       {std::string(black_start) + "fmvn 12;", s + "fmvn 12;", s + "pv e4 e5; fmvn 3;",
        s + "fmvn 256;", s + "fmvn 7 ; id \"pos-17\"; pm e4;", s + "id " + long_id + ";"})
    text += line + "\n";
  const run_result r = imported(text);
  EXPECT_EQ(r.status, 0) << r.out;
  const std::vector<read_game> games = read_games(dir.file("db"));
  ASSERT_EQ(games.size(), 6u);
  // By 2n for Black and 2n - 1 for White: fmvn 12 gives 24 and 23, fmvn 3 gives 5 even after the
  // pv, 256 gives 511, and 7 gives 13.
  EXPECT_EQ(games[0].start_ply, 24);
  EXPECT_EQ(games[1].start_ply, 23);
  EXPECT_EQ(games[2].start_ply, 5);
  EXPECT_EQ(games[2].moves_bytes, "\x0B\x0B");
  EXPECT_EQ(games[3].start_ply, 511);
  EXPECT_EQ(games[4].players, "ID: \"pos-17\"");
  EXPECT_EQ(games[4].start_ply, 13);
  // Cut to the 47 bytes a game stores, inside the quotes.
  EXPECT_EQ(games[5].players, "ID: \"" + std::string(41, 'i') + "\"");
  EXPECT_EQ(games[5].players.size(), text_max_written);
  // Export writes the operations back in the order fmvn, id, pm, pv, with the single move repeated
  // as pv; the game with only an id gets no move operations.
  EXPECT_EQ(exported("db", {"-r", "5-6"}), std::string(start) +
                                               "fmvn 7; id \"pos-17\"; pm e4; pv e4 ; \n" + start +
                                               "id \"" + std::string(41, 'i') + "\"; \n");
}

// An identifier with accented letters is stored in the stored character set,
// whether the file is UTF-8 or Latin-1, and its length counts stored bytes:
// forty letters of two UTF-8 bytes each fit whole.
TEST_F(Import, IdLettersInTheStoredCharacterSet) {
  // Each two-byte UTF-8 letter becomes one stored byte, so 40 of them take 80 file bytes but only
  // 40 stored bytes; with the 6 bytes of ID: " and the closing quote that makes 46, within 47.
  // Characters the stored set lacks come out as the plain letter or "?" that the expectations
  // show.
  const std::string s = start;
  std::string e40;
  for (int i = 0; i < 40; ++i) e40 += "\xC3\xA9";
  const run_result r = imported(s + "id \"Caf\xC3\xA9-\xC3\x91\xC5\x82\xE7\x8E\x8B\";\n" +  // UTF-8
                                s + "id \"Caf\xE9-\xD1\";\n" +  // Latin-1
                                s + "id \"" + e40 + "\";\n");
  EXPECT_EQ(r.status, 0) << r.out;
  const std::vector<read_game> games = read_games(dir.file("db"));
  ASSERT_EQ(games.size(), 3u);
  EXPECT_EQ(games[0].players, "ID: \"Caf\x82-\xA5l?\"");
  EXPECT_EQ(games[1].players, "ID: \"Caf\x82-\xA5\"");
  EXPECT_EQ(games[2].players, "ID: \"" + std::string(40, '\x82') + "\"");

  // Exported, the stored letters read as plain characters, like every stored text.
  ASSERT_EQ(rkpos({"-e", "-q", "out.epd", "db"}).status, 0);
  // Without -u each stored letter is written as a plain letter.
  const std::string epd = read_file(dir.file("out.epd"));
  EXPECT_NE(epd.find("id \"Cafe-Nl?\";"), std::string::npos) << epd;
  EXPECT_NE(epd.find("id \"Cafe-N\";"), std::string::npos) << epd;
}

// Each bad line sits second, between two good ones. The import stops there with status 1 and a
// message naming the file and line, keeps the first game and never reaches the third. Refused
// lines include an en passant square the position cannot have, a missing field, an empty line,
// fmvn 0 or 257 or with trailing text, an unquoted, spaced or unclosed id, an unknown or illegal
// move, and an overlong line.
TEST_F(Import, ErrorsEndTheImportAndKeepTheGamesBefore) {
  const std::string good = std::string(start) + "pm e4;\n";
  struct {
    std::string line;
    std::string out;
  } cases[] = {
      {"4k3/8/8/8/8/8/8/4K3 w - e3", "in.epd(2): error parsing position information\n"},
      {"4k3/8/8/8/8/8/8/4K3 w -", "in.epd(2): error parsing position information\n"},
      {"", "in.epd(2): error parsing position information\n"},  // an empty line
      {std::string(start) + "fmvn;", "in.epd(2): fmvn operand error\n"},
      {std::string(start) + "fmvn 0;", "in.epd(2): fmvn operand error\n"},
      {std::string(start) + "fmvn 257;", "in.epd(2): fmvn operand error\n"},
      {std::string(start) + "fmvn 12x;", "in.epd(2): fmvn operand error\n"},
      {std::string(start) + "id abc;", "in.epd(2): id operand error\n"},
      {std::string(start) + "id \"a b\";", "in.epd(2): id operand error\n"},
      {std::string(start) + "id \";", "in.epd(2): id operand error\n"},
      {std::string(start) + "pv e4 xx;", "in.epd(2): unrecognised move \"xx\"\n"},
      {std::string(start) + "pv e4 1.e5;", "in.epd(2): unrecognised move \"1.e5\"\n"},
      {std::string(start) + "pm Nd2;",
       "in.epd(2): illegal piece move \"1. Nd2\"\n"
       "   a b c d e f g h\n +-----------------+\n"
       "8| r n b q k b n r |8\n7| p p p p p p p p |7\n6| - - - - - - - - |6\n"
       "5| - - - - - - - - |5\n4| - - - - - - - - |4\n3| - - - - - - - - |3\n"
       "2| P P P P P P P P |2\n1| R N B Q K B N R |1\n"
       " +-----------------+\n   a b c d e f g h\n"},
      {std::string(1100, ' ') + start, "in.epd(2): line too long\n"},
  };
  for (const auto& c : cases) {
    // Removed each time so that every case starts from no database and exactly one game can be
    // stored.
    std::remove(dir.file("db.cbf").c_str());
    std::remove(dir.file("db.cbi").c_str());
    const run_result r = imported(good + c.line + "\n" + good);
    EXPECT_EQ(r.status, 1) << c.line;
    EXPECT_EQ(r.out, c.out) << c.line;
    const std::vector<read_game> games = read_games(dir.file("db"));
    EXPECT_EQ(games.size(), 1u) << c.line;
  }
}

// A move at list position 126 is stored, but one at 127 cannot be. The failure names the move and
// its position, ends the run and keeps the earlier game.
TEST_F(Import, MovesBeyondListPosition126CannotBeStored) {
  // 128 generated moves for White: the rook's Rg3 is entry 126, Rf3 entry 127.
  const std::string crowded = "k7/1Q4Q1/8/2Q1Q3/3QQ3/1Q5R/6Q1/7K w - - ";
  const run_result r = imported(crowded + "pm Rg3;\n" + crowded + "pm Rf3;\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("in.epd(2): move \"Rf3\" cannot be stored (list position 127)\n"),
            std::string::npos)
      << r.out;
  const std::vector<read_game> games = read_games(dir.file("db"));
  ASSERT_EQ(games.size(), 1u);
  EXPECT_EQ(games[0].moves_bytes, "\x7F");
}

TEST_F(Import, LongFileNameIsShortenedInSourceAndMessages) {
  const std::string name36 = std::string(32, 'n') + ".epd";
  const std::string name37 = "m" + name36;
  // The text EPD file " is 10 bytes, so a 36-character name plus its closing quote makes 47 and
  // fits whole. The 37-character name is shortened to 36 in both the message and the source.
  EXPECT_EQ(imported(std::string(start) + "\n", "db", name36).status, 0);
  const run_result r = imported(std::string(start) + "\nbad\n", "db", name37);
  EXPECT_EQ(r.status, 1);
  const std::string shown = "..." + name37.substr(name37.size() - 33);
  EXPECT_EQ(r.out, shown + "(2): error parsing position information\n");
  const std::vector<read_game> games = read_games(dir.file("db"));
  ASSERT_EQ(games.size(), 2u);
  EXPECT_EQ(games[0].source, "EPD file \"" + name36 + "\"");
  EXPECT_EQ(games[1].source, "EPD file \"" + shown + "\"");
  EXPECT_EQ(games[1].source.size(), text_max_written);
}

TEST_F(Import, CrLfLinesReadLikeLf) {
  // A CR before the LF is dropped, even after a last operation without ";": fmvn 9 for Black gives
  // ply 18.
  EXPECT_EQ(imported(std::string(start) + "pv e4 e5;\r\n" + black_start + "fmvn 9\r\n").status, 0);
  const std::vector<read_game> games = read_games(dir.file("db"));
  ASSERT_EQ(games.size(), 2u);
  EXPECT_EQ(games[0].moves_bytes, "\x0B\x0B");
  EXPECT_EQ(games[1].start_ply, 18);
}

// New games go after the two existing ones. Their numbers in the players text count lines of the
// EPD file, not games of the database.
TEST_F(Import, AppendsToAnExistingDatabase) {
  fixture_game g;
  g.moves = "d2d4";
  make("db", {g, g});
  EXPECT_EQ(imported(std::string(start) + "pm e4;\n").status, 0);
  const std::vector<read_game> games = read_games(dir.file("db"));
  ASSERT_EQ(games.size(), 3u);
  EXPECT_EQ(games[1].moves_bytes, "\x09");
  EXPECT_EQ(games[2].moves_bytes, "\x0B");
  EXPECT_EQ(games[2].players, "Position #1");
}

// With the index file gone the database cannot be opened: the import fails before writing
// anything, the games file stays byte for byte the same, and no index is created.
TEST_F(Import, NeverEmptiesAGamesFileWhoseIndexIsMissing) {
  fixture_game g;
  g.moves = "d2d4";
  make("db", {g});
  const std::string cbf = read_file(dir.file("db.cbf"));
  std::remove(dir.file("db.cbi").c_str());
  const run_result r = imported(std::string(start) + "pm e4;\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "error opening database db\n");
  EXPECT_EQ(read_file(dir.file("db.cbf")), cbf);
  EXPECT_FALSE(file_exists(dir.file("db.cbi")));
}

// Exports six games, imports that EPD text into copy and exports copy; kept keeps the four
// position fields and the fmvn, id and pv operations, which must agree. The Fritz comment values
// are not stored on import, so the second export lacks them. The pv follows the main line only,
// without the variation or the "!".
TEST_F(Import, RoundTripKeepsPositionsAndPvMoves) {
  fixture_game fritz;
  fritz.moves = "d2d4! d7d5";
  fritz.comments = {{0, 0, 0, "+0.32 (9/12): e2e4 e7e5 g1f3 (00:01:23)"}};
  fixture_game named;
  named.players = "ID: \"rt-1\"";
  named.fen = "r3k2r/pp3ppp/8/3pP3/8/8/PP3PPP/R3K2R w KQkq d6 0 15";
  named.moves = "e5d6 e8c8 e1g1";
  fixture_game black;
  black.fen = "4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 60";
  black.moves = "e4d3 e1d2 e8d7";
  fixture_game promo;
  promo.fen = "8/4P3/8/8/8/8/k7/4K3 w - - 0 1";
  promo.moves = "e7e8n a2b3 e8d6";
  fixture_game plain;
  plain.moves = "e2e4 c7c5 ( e7e5 ) g1f3 d7d6 d2d4 c5d4 f3d4 g8f6 b1c3 a7a6";
  make("games", {fritz, named, black, promo, plain, fixture_game{}});

  const std::string first = exported("games");
  ASSERT_EQ(rkpos({"-i", "-q", "out.epd", "copy"}).status, 0);
  const std::string second = exported("copy");

  // Positions, fmvn, id and pv agree; the analysis values are not read back.
  auto kept = [](const std::string& text) {
    std::string out;
    std::string::size_type line_start = 0, line_end;
    while ((line_end = text.find('\n', line_start)) != std::string::npos) {
      const std::string line = text.substr(line_start, line_end - line_start);
      line_start = line_end + 1;
      std::string::size_type at = 0;
      // After four passes, at is just past the fourth space, the end of the position fields.
      for (int k = 0; k < 4; ++k) at = line.find(' ', at) + 1;
      out += line.substr(0, at);
      // The operations: "name value; " each.
      for (std::string::size_type op = at, end; (end = line.find("; ", op)) != std::string::npos;
           op = end + 2) {
        const std::string text_of_op = line.substr(op, end - op + 2);
        // rfind starting at position 0 tests whether the operation begins with name.
        for (const char* name : {"fmvn ", "id ", "pv "})
          if (text_of_op.rfind(name, 0) == 0) out += text_of_op;
      }
      out += "\n";
    }
    return out;
  };
  EXPECT_EQ(kept(second), kept(first));
  EXPECT_EQ(kept(first),
            "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - pv e4 e5 Nf3 ; \n"
            "r3k2r/pp3ppp/8/3pP3/8/8/PP3PPP/R3K2R w KQkq d6 fmvn 15; id \"rt-1\"; "
            "pv exd6 O-O-O O-O ; \n"
            "4k3/8/8/8/3Pp3/8/8/4K3 b - d3 fmvn 60; pv exd3 Kd2 Kd7 ; \n"
            "8/4P3/8/8/8/8/k7/4K3 w - - pv e8=N Kb3 Nd6 ; \n"
            "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - "
            "pv e4 c5 Nf3 d6 d4 cxd4 Nxd4 Nf6 Nc3 a6 ; \n"
            "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - \n");
  // The second export is the first without the analysis values.
  EXPECT_NE(second.find(std::string(start) + "pm e4; pv e4 e5 Nf3 ; \n"), std::string::npos)
      << second;
}

TEST_F(Import, ReadErrorIsReportedAndFails) {
  // A directory opens for reading but cannot be read.
  ASSERT_EQ(mkdir(dir.file("folder.epd").c_str(), 0755), 0);
  const run_result r = rkpos({"-i", "-q", "folder.epd", "db"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "error reading \"folder.epd\"\n");
  // No game is stored when the very first read fails.
  EXPECT_TRUE(read_games(dir.file("db")).empty());
}

// Calls epd_import directly on a database created here, moving one injected allocation failure to
// a different point on each pass. Every pass must end the import with -1 and print "memory
// exhausted", and no game may reach the database.
TEST_F(Import, ShortMemoryEndsTheRun) {
  log_sink sink;
  game_db* db = db_create(sink, dir.file("db").c_str());
  ASSERT_NE(db, nullptr);
  ASSERT_TRUE(write_file(dir.file("in.epd"), std::string(start) + "pm e4;\n"));
  for (int ok = 0; ok < 3; ++ok) {
    std::FILE* epd = std::fopen(dir.file("in.epd").c_str(), "r");
    ASSERT_NE(epd, nullptr);
    testing::internal::CaptureStdout();
    xalloc_fail_after(ok, 1);  // the record, the move buffer or the line buffer
    const pos_options options;
    EXPECT_EQ(epd_import(sink, &options, db, epd, "in.epd"), -1) << ok;
    // Faults are switched off before the checks so that the test's own allocations succeed.
    xalloc_fail_after(0, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "memory exhausted\n") << ok;
    std::fclose(epd);
  }
  EXPECT_EQ(db->count, 0u);
  db_close(db);
}
