// rkpos with -u (identifiers as UTF-8), "-" (the EPD text on standard input
// or output) and its progress lines, as a user runs it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/db/read_back.h"
#include "testsupport/db/rkpos_runs.h"
#include "testsupport/terminal.h"

namespace {

// The four position fields of the initial position, ending in a space.
constexpr char initial[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - ";

// A game of 1.e4 whose identifier is "Müller ±".
fixture_game with_accented_id() {
  fixture_game g;
  // Stored bytes of the identifier; -u writes them as UTF-8, and without it they come out as plain
  // letters and "+/-".
  g.players = "ID: \"M\x81ller \xBB\"";
  g.moves = "e2e4";
  return g;
}

using Streams = PosProgram;

TEST_F(Streams, Utf8WritesTheIdentifierAsUtf8) {
  make("games", {with_accented_id()});
  EXPECT_EQ(exported("games", {"-u"}),
            std::string(initial) + "id \"M\u00FCller \u00B1 \"; pm e4; pv e4 ; \n");
  EXPECT_EQ(exported("games"), std::string(initial) + "id \"Mueller +/- \"; pm e4; pv e4 ; \n");
}

// For each option set, export to "-" must write exactly what the file export writes, on standard
// output. Messages move to standard error, where the banner is the only line.
TEST_F(Streams, ExportToStandardOutputIsTheFileExportWithMessagesOnStandardError) {
  make("games", {with_accented_id(), with_accented_id()});
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{}, {"-u"}, {"-r", "2"}, {"-l", "-u"}}) {
    const std::string file = exported("games", options);
    std::vector<std::string> args = {"-e"};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {"-", "games"});
    const run_result r = rkpos(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, file);
    EXPECT_EQ(r.err.rfind("RKPOS - EPD converter V1.0 [", 0), 0u) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  }
}

TEST_F(Streams, ImportFromStandardInputStoresWhatTheFileImportStores) {
  const std::string epd = std::string(initial) + "pv e4 e5;\n" + initial + "id \"x\"; pm d4;\n";
  ASSERT_EQ(imported(epd, "from_file").status, 0);
  // The same text is fed on standard input, with "-" as the file name.
  const run_result r = run_program("rkpos", {"-i", "-q", "-", "from_stdin"}, dir.path, epd);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  // The games are the same; only the source text names the file ("-").
  const std::vector<read_game> from_file = read_games(dir.file("from_file"));
  const std::vector<read_game> from_stdin = read_games(dir.file("from_stdin"));
  ASSERT_EQ(from_stdin.size(), 2u);
  ASSERT_EQ(from_file.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(from_stdin[i].players, from_file[i].players);
    EXPECT_EQ(from_stdin[i].moves, from_file[i].moves);
    EXPECT_EQ(from_stdin[i].source, "EPD file \"-\"");
  }
}

// Progress shows only when standard output is a terminal. Each "game: n" or "line: n" ends in a
// carriage return so that the next one overwrites it, and a final newline ends the line. With -q
// nothing is printed.
TEST_F(Streams, ProgressOnATerminalOnlyWithItsLineEnded) {
  fixture_game plain;
  plain.moves = "e2e4";
  make("games", {plain, plain});
  run_result r = run_on_terminal("rkpos", {"-e", "out.epd", "games"}, dir.path);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.substr(r.out.find("]\n") + 2), "game: 1\rgame: 2\r\n");
  // Importing that export prints the creation message before its progress.
  r = run_on_terminal("rkpos", {"-i", "out.epd", "db"}, dir.path);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.substr(r.out.find("]\n") + 2), "creating database db\nline: 1\rline: 2\r\n");
  r = run_on_terminal("rkpos", {"-e", "-q", "out.epd", "games"}, dir.path);
  EXPECT_EQ(r.out, "");
}

}  // namespace
