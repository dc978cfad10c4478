#include "rkopening/build_book.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "rkbase/cli/program.h"
#include "rkbase/cli/range.h"
#include "rkbase/runtime/file.h"
#include "rkbase/runtime/log.h"
#include "rkbase/runtime/names.h"
#include "rkbase/store/db.h"
#include "rkbase/store/game.h"
#include "rkbase/store/layout.h"
#include "rkbase/walk/walker.h"
#include "rkopening/book_builder.h"
#include "rkopening/book_file.h"
#include "rkopening/settings.h"

namespace {

constexpr int status_failed = 255;

// Everything a run holds, released together whatever the outcome.
struct book_run {
  log_sink* log = nullptr;
  const opening_options* options = nullptr;
  game_db* db = nullptr;
  char* book_name = nullptr;
  file_handle* book = nullptr;  // the new book, at book_path
  std::string book_path;        // the new book while it is written; "" once in place
  std::string book_target;      // the real file it replaces
  game_rec* game = nullptr;
  book_builder builder;
};

// The real file a book named book_name replaces: a symbolic link is
// followed, so that a linked book is replaced where it lies.
std::string real_book_path(const char* book_name) {
  std::string target = book_name;
  if (char* real = realpath(book_name, nullptr)) {
    target = real;
    std::free(real);
  }
  return target;
}

// Where the new book is written: beside its target, hidden, named after it
// and after this run (".NAME.fbk.<pid>.new"), so that two runs building the
// same book at once never write one file; each renames its own whole book.
std::string new_book_path(const std::string& target) {
  const auto dir_len = static_cast<std::size_t>(name_dir_len(target.c_str()));
  return target.substr(0, dir_len) + "." + target.substr(dir_len) + "." +
         std::to_string(static_cast<long>(getpid())) + ".new";
}

// Syncs the complete new book and renames it over the old one. 0, or -1
// after a message (the new book is then removed by release).
int put_book_in_place(book_run& run) {
  if (file_sync(run.book) != 0) return -1;
  const int closed = file_close(run.book);
  run.book = nullptr;
  if (closed != 0) return -1;
  const std::string& target = run.book_target;
  if (rename(run.book_path.c_str(), target.c_str()) != 0) {
    log_msg(*run.log, "Couldn't create book file \"%s\"", run.book_name);
    return -1;
  }
  run.book_path.clear();
  return file_sync_dir(*run.log, target.c_str());
}

void release(book_run& run) {
  book_builder_free(run.builder);
  game_free(run.game);
  std::free(run.book_name);
  if (run.book != nullptr) file_close(run.book);
  // A new book that did not take the old one's place is removed.
  if (!run.book_path.empty()) unlink(run.book_path.c_str());
  db_close(run.db);
}

// Reads the games first..last into the tree. Returns 0 (also when memory ran
// out while adding moves) or status_failed.
int read_games(book_run& run, uint32_t first, uint32_t last) {
  const opening_options* options = run.options;
  const bool show_progress = options->quiet <= 0 && options->verbose <= 0;
  progress_state progress;
  walker w(*run.log);
  for (uint32_t n = first;; ++n) {
    game_rec* g = run.game;
    g->number = n;
    if (game_read(run.db, g) == 0 && !(g->header[hb_flags] & (hf_start | hf_deleted))) {
      if (options->verbose > 0)
        log_out(*run.log, "[%lu/%lu]\n", static_cast<unsigned long>(n),
                static_cast<unsigned long>(last));
      if (book_add_game(run.builder, w, g) != 0) {
        game_clear(g);
        // A node that could not be allocated ends the reading but keeps the
        // book collected so far; a defect in the move data or an overflow of
        // the position stack fails the run.
        return run.builder.memory_short ? 0 : status_failed;
      }
      if (options->verbose > 0) log_out(*run.log, "\n");
      if (show_progress)
        progress_show(*run.log, &progress,
                      percent_of(uint64_t{n} - first + 1, uint64_t{last} - first + 1));
    }
    game_clear(g);
    if (n == last) return 0;
  }
}

// Names only the file this run made: the classification files Fritz also
// reads come from elsewhere.
void print_advice(log_sink& sink, const char* name) {
  log_out(sink, "Don't forget to copy %s.fbk into the Fritz books directory\n", name);
}

}  // namespace

int build_book(log_sink& sink, const opening_options* options, const char* name, trans_mode search,
               book_report* report) {
  if (report != nullptr) *report = book_report{};
  book_run run;
  run.log = &sink;
  run.options = options;
  run.db = db_open(sink, name, db_mode::read_only);
  if (run.db == nullptr) return 1;
  uint32_t first = options->first, last = options->last;
  const uint32_t selected = range_clamp(&first, &last, run.db->count);

  run.book_name = name_with_ext(sink, name, ".fbk");
  if (run.book_name == nullptr) {
    release(run);
    return status_failed;
  }
  if (db_owns_file(run.db, run.book_name)) {
    log_msg(sink, "refusing to write \"%s\": it is a file of database %s", run.book_name, name);
    release(run);
    return status_failed;
  }
  // The new book is written beside the old one and takes its name only when
  // complete, so a failed or killed run leaves the old book as it was.
  run.book_target = real_book_path(run.book_name);
  run.book_path = new_book_path(run.book_target);
  // Only a regular file is ever replaced by a book (a device or FIFO the name
  // leads to stays what it is).
  struct stat st;
  if (stat(run.book_name, &st) == 0 && !S_ISREG(st.st_mode)) {
    log_msg(sink, "Couldn't create book file \"%s\"", run.book_name);
    run.book_path.clear();
    release(run);
    return status_failed;
  }
  {
    log_silence silence(sink);
    run.book = file_open(sink, run.book_path.c_str(), "w+b");
  }
  if (run.book == nullptr) {
    log_msg(sink, "Couldn't create book file \"%s\"", run.book_name);
    release(run);
    return status_failed;
  }

  run.game = game_new(sink);
  if (run.game == nullptr || book_builder_init(run.builder, sink, options, search) != 0) {
    release(run);
    return status_failed;
  }

  int status = selected != 0 ? read_games(run, first, last) : 0;
  if (status == 0 && book_write(run.book, run.builder.root.child, options->eliminate != 0) != 0)
    status = status_failed;
  if (status == 0 && put_book_in_place(run) != 0) status = status_failed;
  release(run);
  if (report != nullptr) {
    report->memory_short = run.builder.memory_short;
    report->may_overflow = trans_index_may_overflow(run.builder.index);
    report->mismatches = run.builder.index.mismatches;
  }
  if (status == 0 && options->quiet <= 0) print_advice(sink, name);
  return status;
}
