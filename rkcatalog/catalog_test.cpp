// rkcatalog: the listing line, and the built program on fixture databases.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "rkbase/runtime/log.h"
#include "rkbase/store/game.h"
#include "rkbase/store/layout.h"
#include "rkbase/walk/list_line.h"
#include "rkcatalog/pager.h"
#include "testsupport/db/fixture.h"
#include "testsupport/run.h"
#include "testsupport/tmpdir.h"

namespace {

// RK_BIN_DIR must be defined when this test is compiled; the programs under test are run from that
// directory.
std::string bin(const std::string& program) { return std::string(RK_BIN_DIR) + "/" + program; }

std::string line_of(const game_rec& g) {
  char out[256];
  // The line is read back as a C string, so format_list_line has to end it within the 256 bytes of
  // out.
  format_list_line(&g, out, sizeof out);
  return out;
}

TEST(ListLine, ColumnsArePaddedAndCut) {
  game_rec g{};
  g.number = 7;
  std::strcpy(g.players, "Abcdefghij-Klmnopqrstuvwxyz1234");  // 31 bytes: cut to 25
  std::strcpy(g.source, "Bern");
  g.eco_letter = 'B';
  g.eco_number = 7;
  g.year = 1993;
  g.header[hb_result] = 2;
  g.move_count = 41;
  // Columns follow "%-5d %-25s %-23s", then ECO, year, result, move count and a flag character:
  // "7" is padded to 5, the 31-byte player text is cut to 25, and "Bern" is padded to 23.
  EXPECT_EQ(line_of(g),
            "7     Abcdefghij-Klmnopqrstuvwx Bern                    B07 1993  1-0  41  ");

  // A number wider than its column shifts the rest one place right; empty texts, ECO and year
  // become blanks, and the hf_start flag puts 'p' in the last column.
  game_rec bare{};
  bare.number = 123456;
  bare.header[hb_result] = 1;
  bare.header[hb_flags] = hf_start;
  EXPECT_EQ(line_of(bare),
            "123456 " + std::string(25, ' ') + " " + std::string(23, ' ') + "           1/2   0 p");
}

TEST(ListLine, ResultTexts) {
  struct {
    int code;
    const char* text;
  } cases[] = {{0, " 0-1"}, {1, " 1/2"}, {2, " 1-0"}, {3, "    "}, {8, "+/- "}, {4, " +- "}};
  for (const auto& c : cases) {
    game_rec g{};
    g.number = 1;
    g.header[hb_result] = static_cast<uint8_t>(c.code);
    std::string line = line_of(g);
    // The result text is the 4 characters that start 10 from the end, because " %3d %c" plus the
    // 4-character result make up the last 10 characters of a line without a newline.
    EXPECT_EQ(line.substr(line.size() - 10, 4), c.text) << c.code;
  }
}

// The answer is one line. The expected quits show that a line ending in q or Q quits, anything
// else goes on, and end of input quits. Whatever follows the first newline must stay unread.
TEST(Pager, AnswerDecidesWhetherToGoOn) {
  struct {
    const char* input;
    int quit;
    const char* left;  // what the next read finds
  } cases[] = {
      {"\nrest", 0, "rest"}, {"q\nrest", 1, "rest"}, {"Q\n", 1, ""}, {"go on\n", 0, ""},
      {"aq\n", 1, ""},       {"qa\n", 0, ""},        {"", 1, ""},    {"q", 1, ""},
  };
  log_sink sink;
  for (const auto& c : cases) {
    // Mode "r" leaves the buffer unwritten, so the const_cast is only there to fit fmemopen's
    // parameter type.
    std::FILE* in = fmemopen(const_cast<char*>(c.input), std::strlen(c.input), "r");
    ASSERT_NE(in, nullptr);
    testing::internal::CaptureStdout();
    EXPECT_EQ(pager_prompt(sink, in), c.quit) << c.input;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[Hit <CR> to continue, or Q<CR> to quit]");
    char rest[16] = "";
    // At most 15 bytes are read, which leaves rest terminated. That covers every "left" text here.
    std::size_t k = std::fread(rest, 1, sizeof rest - 1, in);
    EXPECT_EQ(std::string(rest, k), c.left) << c.input;
    std::fclose(in);
  }
}

// Each test gets a fresh temp_dir and runs the program inside it, so relative database names such
// as "games" resolve there.
class CatalogTest : public testing::Test {
 protected:
  temp_dir dir;
  run_result catalog(const std::vector<std::string>& args, const std::string& input = "") {
    return run_program(bin("rkcatalog"), args, dir.path, input);
  }
  void make(const std::string& name, const std::vector<fixture_game>& games) {
    // write_fixture_db returns an error text, empty on success. A failed ASSERT ends only this
    // helper, not the calling test.
    ASSERT_EQ(write_fixture_db(dir.file(name), games), "");
  }
  // n games with players "P1-Q", "P2-Q", ...
  void make_numbered(const std::string& name, int n) {
    std::vector<fixture_game> games(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      games[i].players = "P" + std::to_string(i + 1) + "-Q";
      games[i].source = "S";
      games[i].moves = "e2e4 e7e5";
    }
    make(name, games);
  }
};

// Listing line of game n of make_numbered.
std::string numbered_line(int n) {
  std::string players = "P" + std::to_string(n) + "-Q";
  char out[128];
  // Each numbered game lists with blank ECO and year, result 1/2, move count 1 and no flag. For
  // example, n=3 gives "3" padded to 5, then "P3-Q" padded to 25.
  std::snprintf(out, sizeof out, "%-5d %-25s %-23s %s %s %4s %3d %c\n", n, players.c_str(), "S",
                "   ", "    ", "1/2", 1, ' ');
  return out;
}

std::string numbered_lines(int first, int last) {
  std::string s;
  for (int n = first; n <= last; ++n) s += numbered_line(n);
  return s;
}

TEST_F(CatalogTest, ListsEveryGameWithBanner) {
  std::vector<fixture_game> games(3);
  games[0].players = "Kasparov,G-Karpov,A";
  games[0].source = "Sevilla m";
  games[0].eco = "B07";
  games[0].year = 1987;
  games[0].result = 2;
  games[0].moves = "e2e4 d7d6 d2d4 g8f6";
  // Both texts exceed their columns: the players are cut to 25 bytes and the source to 23. The
  // \x81 byte is printed as stored.
  games[1].players = "Gr\x81nfeld,E-Long,Name,Longer,Than,25";
  games[1].source = "12345678901234567890123456789";
  games[1].result = 0;
  games[1].move_count = 123;
  // A start position with Black to move gives the 'p' flag. Texts left unset list as "White-Black"
  // and "Event".
  games[2].fen = "4k3/8/8/8/8/8/8/4K3 b - - 0 40";
  games[2].moves = "e8d7";
  make("games", games);
  run_result r = catalog({"games.cbf"});
  EXPECT_EQ(r.status, 0);
  // Only the start of the banner is checked, because it carries the build's date and time. The
  // listing is compared from the line after it.
  ASSERT_EQ(r.out.rfind("RKCATALOG V1.0 [", 0), 0u) << r.out;
  EXPECT_EQ(r.out.substr(r.out.find('\n') + 1),
            "1     Kasparov,G-Karpov,A       Sevilla m               B07 1987  1-0   2  \n"
            "2     Gr\x81nfeld,E-Long,Name,Long 12345678901234567890123           0-1 123  \n"
            "3     White-Black               Event                             1/2   1 p\n");
}

// -u: the texts in UTF-8, their columns counted in characters. The plain
// listing of the same game prints the stored bytes (the test above).
TEST_F(CatalogTest, Utf8ListsTextsAsUnicodeInColumnsOfCharacters) {
  std::vector<fixture_game> games(3);
  games[0].players =
      "M\x81ller,J-Pe\xA4"
      "a,J";
  games[0].source = "Z\x81rich \xBB";
  games[0].year = 1990;
  games[0].result = 2;
  games[0].moves = "e2e4";
  // 26 letters: cut after the 25th, a two-byte letter kept whole.
  games[1].players =
      "\x81\x81\x81\x81\x81-\x94\x94\x94\x94\x94\x94\x94\x94\x94\x94"
      "\x94\x94\x94\x94\x94\x94\x94\x94\x94\x94\x94";
  // A symbol with a text of its own counts its characters.
  games[1].source = "12345678901234567890 \xC2";
  games[1].moves = "e2e4";
  games[2].players = "Plain-Text";
  games[2].moves = "e2e4";
  make("games", games);
  // -q drops the banner, so the whole output can be compared.
  run_result r = catalog({"-q", "-u", "games"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "1     M\u00FCller,J-Pe\u00F1a,J           Z\u00FCrich \u00B1                    1990  "
            "1-0   1  \n"
            "2     \u00FC\u00FC\u00FC\u00FC\u00FC-\u00F6\u00F6\u00F6\u00F6\u00F6\u00F6\u00F6"
            "\u00F6\u00F6\u00F6\u00F6\u00F6\u00F6\u00F6\u00F6\u00F6\u00F6\u00F6\u00F6 "
            "12345678901234567890 <p           1/2   1  \n"
            "3     Plain-Text                Event                             1/2   1  \n");
  // Without -u the same games print their stored bytes, cut by bytes.
  r = catalog({"-q", "-r", "1", "games"});
  EXPECT_EQ(r.out,
            "1     M\x81ller,J-Pe\xA4"
            "a,J           Z\x81rich \xBB                    1990  1-0   1  \n");
}

TEST_F(CatalogTest, RangesAreClampedToTheDatabase) {
  make_numbered("games", 3);
  struct {
    const char* range;
    std::string out;
  } cases[] = {
      {"2-10", numbered_lines(2, 3)}, {"5-9", numbered_lines(3, 3)}, {"3", numbered_lines(3, 3)},
      {"-2", numbered_lines(1, 2)},   {"2-", numbered_lines(2, 3)},
  };
  for (const auto& c : cases) {
    run_result r = catalog({"-qr", c.range, "games"});
    EXPECT_EQ(r.status, 0) << c.range;
    EXPECT_EQ(r.out, c.out) << c.range;
  }
}

TEST_F(CatalogTest, EmptyDatabaseListsNothing) {
  make("empty", {});
  // When clamping leaves nothing selected, no game is read and the run still exits 0.
  run_result r = catalog({"-q", "-r", "2-5", "empty"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
}

TEST_F(CatalogTest, UnreadableGameIsReportedInPlaceOfItsLine) {
  make_numbered("games", 3);
  std::string bytes = read_file(dir.file("games.cbf"));
  std::string index = read_file(dir.file("games.cbi"));
  // Game 2's position in games.cbf is taken from index bytes 10 and 11, read high byte first.
  // Flipping bits in one byte of that game's data must make it fail its checksum.
  const uint32_t game2 =
      (static_cast<uint8_t>(index[11]) | static_cast<uint8_t>(index[10]) << 8) - 3;
  bytes[game2 + 13] ^= 0x21;
  write_file(dir.file("games.cbf"), bytes);
  run_result r = catalog({"-q", "games"});
  EXPECT_EQ(r.status, 0);
  // The error message takes the place of game 2's line, and game 3 is still listed.
  EXPECT_EQ(r.out, numbered_line(1) + "game 2: checksum error\n" + numbered_line(3));
}

TEST_F(CatalogTest, NoPromptWhenTheOutputIsNotATerminal) {
  make_numbered("games", 45);
  // With output to a pipe, isatty is false and no pager runs. The "q\n" input is never read, and
  // all 45 lines appear.
  run_result r = catalog({"-q", "games"}, "q\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, numbered_lines(1, 45));
}

TEST_F(CatalogTest, CommandLineErrors) {
  make_numbered("games", 1);
  const std::string usage =
      "usage: rkcatalog [options] database\n"
      "options:\n"
      "  -q\t\tquiet\n"
      "  -r x-y\tspecify the first and last game to list\n"
      "  -u\t\twrite the texts in UTF-8\n";
  struct {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{}, usage},
      {{"-q"}, usage},
      {{"games", "games"}, usage},
      {{"-x", "games"}, usage},
      {{"-r"}, usage},
      {{"-r", "0-5", "games"}, "invalid range\n"},
      {{"-r", "5-2", "games"}, "invalid range\n"},
      {{"-r", "5x", "games"}, "invalid range\n"},
      {{"-q", "missing"}, "error opening file \"missing.cbf\"\n"},
  };
  for (const auto& c : cases) {
    run_result r = catalog(c.args);
    EXPECT_EQ(r.status, 1) << testing::PrintToString(c.args);
    EXPECT_EQ(r.out, c.out) << testing::PrintToString(c.args);
  }
}

// The program on a pseudo-terminal: its standard input, output and error.
class Terminal {
 public:
  explicit Terminal(const std::vector<std::string>& argv, const std::string& cwd) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    // On failure the constructor returns early, and started() is false.
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    std::string slave_name = ptsname(master_);
    pid_ = fork();
    if (pid_ == 0) {
      // setsid gives the child a new session. Opening the slave without O_NOCTTY then makes it the
      // child's controlling terminal, so isatty is true for the program.
      setsid();
      int slave = open(slave_name.c_str(), O_RDWR);
      termios t;
      tcgetattr(slave, &t);
      t.c_lflag &= ~static_cast<tcflag_t>(ECHO);  // only the program's own bytes come back
      // Without OPOST each "\n" would come back as "\r\n". The listing could then not be compared
      // byte for byte with numbered_lines.
      t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
      tcsetattr(slave, TCSANOW, &t);
      dup2(slave, 0);
      dup2(slave, 1);
      dup2(slave, 2);
      close(master_);
      // The exit codes 126 and 127 tell a failed chdir apart from a failed execv.
      if (chdir(cwd.c_str()) != 0) _exit(126);
      std::vector<char*> args;
      for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execv(args[0], args.data());
      _exit(127);
    }
  }
  ~Terminal() {
    // If the program was not waited for, it is killed and reaped so that no child outlives the
    // test.
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }
  bool started() const { return master_ >= 0 && pid_ > 0; }

  // Reads until text ends with what, the program's output ends, or 10 seconds pass.
  std::string read_until(const std::string& what) {
    std::string got;
    while (got.size() < what.size() ||
           got.compare(got.size() - what.size(), what.size(), what) != 0) {
      // A timeout or end of output returns what has arrived so far, so the caller's comparison
      // shows the difference.
      if (!read_some(&got, 10000)) break;
    }
    return got;
  }
  // Whatever arrives within ms milliseconds.
  std::string read_for(int ms) {
    std::string got;
    // This returns only after a full ms passes with no bytes, so an empty result means the program
    // stayed silent that long.
    while (read_some(&got, ms)) {
    }
    return got;
  }
  void type(const std::string& text) {
    EXPECT_EQ(write(master_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  int wait_status() {
    int st = 0;
    waitpid(pid_, &st, 0);
    reaped_ = true;
    // Death by signal is reported as 128 plus the signal number.
    return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  }

 private:
  bool read_some(std::string* got, int ms) {
    pollfd p{master_, POLLIN, 0};
    // A timeout or poll error both count as nothing more to read.
    if (poll(&p, 1, ms) <= 0) return false;
    char buf[4096];
    ssize_t k = read(master_, buf, sizeof buf);
    if (k <= 0) return false;  // EIO once the program has closed the terminal
    got->append(buf, static_cast<std::size_t>(k));
    return true;
  }
  int master_ = -1;
  pid_t pid_ = -1;
  bool reaped_ = false;
};

TEST_F(CatalogTest, PagerPausesEveryTwentyLinesOnATerminal) {
  make_numbered("games", 45);
  const std::string prompt = "[Hit <CR> to continue, or Q<CR> to quit]";
  Terminal term({bin("rkcatalog"), "-q", "games"}, dir.path);
  ASSERT_TRUE(term.started());
  EXPECT_EQ(term.read_until(prompt), numbered_lines(1, 20) + prompt);
  // After 20 lines the program is blocked on the prompt and prints nothing until it gets an
  // answer.
  EXPECT_EQ(term.read_for(300), "");  // game 21 waits for the answer
  term.type("\n");
  EXPECT_EQ(term.read_until(prompt), numbered_lines(21, 40) + prompt);
  term.type("q\n");
  // "q" at the second prompt ends the run: games 41 to 45 are never printed, and the exit status
  // is 0.
  EXPECT_EQ(term.read_for(2000), "");
  EXPECT_EQ(term.wait_status(), 0);
}

TEST_F(CatalogTest, EndOfInputAtThePromptEndsTheListing) {
  make_numbered("games", 25);
  const std::string prompt = "[Hit <CR> to continue, or Q<CR> to quit]";
  Terminal term({bin("rkcatalog"), "-q", "games"}, dir.path);
  ASSERT_TRUE(term.started());
  EXPECT_EQ(term.read_until(prompt), numbered_lines(1, 20) + prompt);
  // With ECHO cleared but canonical input kept, ^D on an empty line makes the program's read see
  // end of file. The prompt treats that as quit.
  term.type("\x04");  // end of file typed at the terminal
  EXPECT_EQ(term.read_for(2000), "");
  EXPECT_EQ(term.wait_status(), 0);
}

}  // namespace
