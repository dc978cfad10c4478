// The programs that read a database, run in-process over arbitrary index and
// games bytes: the text and EPD exports, the checker and the book builder.
#include <cstdio>
#include <string>
#include <vector>

#include "hostile/hostile_input.h"
#include "hostile/scratch.h"
#include "rkbase/runtime/log.h"
#include "rkbase/store/db.h"
#include "rkopening/build_book.h"
#include "rkopening/settings.h"
#include "rkpos/epd_export.h"
#include "rkpos/settings.h"
#include "rktext/driver.h"
#include "rkverify/check_database.h"
#include "rkverify/settings.h"

namespace {

// rktext with args, as its command line.
int run_rktext(std::vector<std::string> args) {
  // argv points into the strings of args, so args must outlive rktext_main. Taking args by value
  // gives writable char buffers, and the trailing null ends argv as on a real command line.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  log_sink sink;
  return rktext_main(sink, static_cast<int>(args.size()), argv.data());
}

std::string status_fault(const char* what, int status) {
  return std::string(what) + " gave status " + std::to_string(status);
}

}  // namespace

// The fuzz bytes become a scratch database. The text exports, the EPD export, the checker and the
// book builder then each read it, and the first unexpected status is reported as the fault.
std::string hostile_programs(const uint8_t* data, std::size_t size) {
  std::string index, games;
  split_database_input(data, size, &index, &games);
  const std::string name = scratch_path("programs");
  scratch_remove_db(name);
  if (!scratch_write(name + ".cbi", index.data(), index.size()) ||
      !scratch_write(name + ".cbf", games.data(), games.size()))
    return "cannot write the scratch database";

  std::string fault;
  int status = run_rktext({"rktext", "-e", "-q", scratch_path("out.pgn"), name});
  // Over damaged bytes, rktext may end with 0 or 1; any other status is a fault.
  if (status != 0 && status != 1) fault = status_fault("rktext -e", status);
  status = run_rktext({"rktext", "-e", "-q", "-f", "cb", scratch_path("out.txt"), name});
  // Only the first fault is kept, so each later check tests fault.empty() before setting it.
  if (fault.empty() && status != 0 && status != 1) fault = status_fault("rktext -e -f cb", status);

  log_sink sink;
  game_db* db = nullptr;
  {
    // The silence guard covers only db_open, which is the only call inside its scope.
    log_silence silence(sink);
    db = db_open(sink, name.c_str(), db_mode::read_only);
  }
  if (db != nullptr) {
    std::FILE* out = std::fopen(scratch_path("out.epd").c_str(), "w");
    pos_options pos;
    pos.quiet = 1;
    // When out.epd cannot be opened, status is set to 0 and no fault is reported. Otherwise
    // positions 1 through db->count are exported.
    status = out ? epd_export(sink, &pos, db, out, 1, db->count) : 0;
    if (out) std::fclose(out);
    db_close(db);
    if (fault.empty() && status != 0) fault = status_fault("epd_export", status);
  }

  const std::string dups = scratch_path("dups.txt");
  verify_options verify;
  verify.quiet = 1;
  verify.duplicates = dups.c_str();
  status = check_database(sink, &verify, name.c_str());
  // Every status from -1 upward is accepted from check_database.
  if (fault.empty() && status < -1) fault = status_fault("check_database", status);

  opening_options opening;
  opening.quiet = 1;
  status = build_book(sink, &opening, name.c_str());
  if (fault.empty() && status != 0 && status != 1 && status != 255)
    fault = status_fault("build_book", status);

  // Every program here only reads, so both files must still equal the bytes that were written at
  // the start.
  if (fault.empty() &&
      (scratch_read(name + ".cbi") != index || scratch_read(name + ".cbf") != games))
    fault = "a reading program changed the database";
  return fault;
}
