// Running the writing programs under a full disk or killing them part way, and
// judging what they leave: a database whose count describes only whole games,
// with every game it held before the run unchanged.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What a database holds, read through the library: one entry per counted game.
struct stored_db {
  bool opened = false;
  uint32_t count = 0;
  std::vector<uint32_t> offsets;   // offset of game i + 1; offsets[count] = end entry
  std::vector<std::string> games;  // raw bytes of each game as the read consumed them
  std::string problem;             // first game that did not read or replay, "" when none
};

// Opens the database (path without extension) with the library's messages
// silenced, reads every counted game with game_read and replays its move data
// with a walker. The database is closed again.
stored_db read_stored(const std::string& db);

// Both files of a database as bytes, to put it back before every run.
struct db_files {
  std::string cbf;
  std::string cbi;
};
db_files save_db(const std::string& db);
// Writes both files back (replacing them). True on success.
bool restore_db(const std::string& db, const db_files& files);

struct limited_run {
  int status = -1;  // exit status, or 128 + signal number
  std::string out;  // standard output and standard error together
};

// How a run's writes are made to fail; -1 leaves that way off.
struct write_limit {
  // No file may reach beyond this offset (RLIMIT_FSIZE, with SIGXFSZ ignored
  // so that such a write fails with EFBIG; one that crosses it is cut short).
  long file_size = -1;
  // The disk is full after this many more bytes, all files together (the
  // preloaded full_disk library): a write that would grow the files beyond it
  // is cut short where the space ends, the next fails with ENOSPC.
  long disk_space = -1;
  // The preloaded kill_after library: the run is killed (SIGKILL) right after
  // its n-th step on disk (a write, sync, rename, link, unlink or creating
  // open); 0 leaves it off.
  long kill_after_steps = 0;
  // When not empty, the kill_after library writes the number of steps the
  // run took into this file as the run ends.
  std::string step_count_file;
};

// Runs a built program in cwd with its writes limited as given.
limited_run run_limited(const std::string& program, const std::vector<std::string>& args,
                        const std::string& cwd, write_limit limit);

// Starts a built program in cwd (its output discarded), kills it with SIGKILL
// after delay_us microseconds, and waits for it. Returns its exit status, or
// 128 + 9 when the kill ended it.
int run_and_kill(const std::string& program, const std::vector<std::string>& args,
                 const std::string& cwd, long delay_us);

// Microseconds a run of the program takes, measured once (no limit, no kill).
long timed_run_us(const std::string& program, const std::vector<std::string>& args,
                  const std::string& cwd, int* status);

// Checks what a writing run left in the database db: it opens, every counted
// game reads whole and replays, rkverify -q passes, the games of before are
// unchanged at their places, and every game after them is the game the
// reference (a complete run from the same start) holds at that place.
// Failures are reported through GoogleTest with what; returns the database.
stored_db expect_sound_after(const std::string& db, const stored_db& before,
                             const stored_db& reference, const std::string& what);

// The sample games (16 of them), copies times over, as PGN text.
std::string sample_pgn(int copies);

// Imports copies of the sample games with rktext into the new database
// dir_path/name, writing the PGN as dir_path/name.pgn. Fails the test when the
// import does not succeed.
void make_sample_db(const std::string& dir_path, const std::string& name, int copies);
