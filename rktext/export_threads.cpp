#include "rktext/export_threads.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "rkbase/cli/program.h"
#include "rkbase/runtime/log.h"
#include "rkbase/runtime/ordered_work.h"
#include "rkbase/store/db.h"
#include "rkbase/store/game.h"
#include "rktext/export.h"

namespace {

// Games in flight: each slot holds a batch of games, so that the threads meet
// once per batch rather than once per game.
constexpr int slots_per_thread = 4;
constexpr int games_per_slot = 16;

// One game of a batch.
struct batch_game {
  game_rec* rec = nullptr;
  uint32_t number = 0;
  bool readable = false;  // game_read succeeded: the game has a text
  long text_end = 0;      // position in the batch's text where this game's text ends
  log_capture messages;   // made while reading and writing the game
};

// One slot: a batch of games and their texts, one after another.
struct export_slot {
  std::array<batch_game, games_per_slot> games;
  int count = 0;              // games of the batch
  std::FILE* text = nullptr;  // memory stream the texts are written to
  char* text_data = nullptr;  // its bytes, valid after a flush
  std::size_t text_size = 0;
  bool text_failed = false;  // a text could not be kept in memory
  // The slot's exporter, whose messages go to log: to the capture of the
  // game being written.
  log_sink log;
  std::unique_ptr<text_exporter> exporter;
};

struct export_job {
  log_sink* log = nullptr;  // the run's: the program's thread prints here
  // What the database reports to while the run lasts: a read's messages are
  // kept in the capture of the game read (take_games, one call at a time).
  log_sink reader;
  const text_options* options = nullptr;
  const text_run* run = nullptr;
  std::vector<export_slot> slots;
  uint32_t next = 0;  // number of the next game to read
  bool read_all = false;
  progress_state progress;
  // The slot being written and how much of its text is in the file.
  const export_slot* writing = nullptr;
  long written = 0;
};

export_job& job_of(void* context) { return *static_cast<export_job*>(context); }

int take_games(void* context, int slot) {
  export_job& e = job_of(context);
  export_slot& s = e.slots[static_cast<std::size_t>(slot)];
  s.count = 0;
  while (!e.read_all && s.count < games_per_slot) {
    batch_game& b = s.games[static_cast<std::size_t>(s.count++)];
    b.number = e.next;
    b.rec->number = e.next;
    // A read message is marked 0, so it is printed before any of its game's
    // text, after the text of the game before it.
    b.messages.beside = nullptr;
    e.reader.capture = &b.messages;
    b.readable = game_read(e.run->db, b.rec) == 0;
    if (e.next == e.options->last_game)
      e.read_all = true;
    else
      ++e.next;
  }
  return s.count > 0 ? 1 : 0;
}

void make_texts(void* context, int slot) {
  export_job& e = job_of(context);
  export_slot& s = e.slots[static_cast<std::size_t>(slot)];
  // The stream keeps its buffer from batch to batch; the new texts overwrite
  // the last ones from the start.
  s.text_failed = std::fseek(s.text, 0, SEEK_SET) != 0;
  for (int i = 0; i < s.count; ++i) {
    batch_game& b = s.games[static_cast<std::size_t>(i)];
    if (b.readable && !s.text_failed) {
      b.messages.beside = s.text;
      s.log = capture_sink(&b.messages);
      export_game(*s.exporter, b.rec, s.text);
    }
    b.text_end = std::ftell(s.text);
    game_clear(b.rec);
  }
  if (std::fflush(s.text) != 0 || std::ferror(s.text) != 0) s.text_failed = true;
}

// Writes the text of the slot being written up to position mark.
void write_up_to(void* context, long mark) {
  export_job& e = job_of(context);
  if (mark <= e.written) return;
  std::fwrite(e.writing->text_data + e.written, 1, static_cast<std::size_t>(mark - e.written),
              e.run->text);
  e.written = mark;
}

int write_texts(void* context, int slot) {
  export_job& e = job_of(context);
  export_slot& s = e.slots[static_cast<std::size_t>(slot)];
  if (s.text_failed) {
    log_msg(*e.log, "memory exhausted");
    return 1;
  }
  e.writing = &s;
  e.written = 0;
  const text_options& o = *e.options;
  for (int i = 0; i < s.count; ++i) {
    batch_game& b = s.games[static_cast<std::size_t>(i)];
    log_replay(*e.log, &b.messages, write_up_to, &e);
    write_up_to(&e, b.text_end);
    if (!o.quiet)
      progress_show(*e.log, &e.progress,
                    percent_of(b.number - o.first_game + 1, o.last_game - o.first_game + 1));
  }
  return 0;
}

void release(export_job& e) {
  for (export_slot& s : e.slots) {
    for (batch_game& b : s.games) game_free(b.rec);
    if (s.text != nullptr) std::fclose(s.text);
    std::free(s.text_data);
  }
}

// Allocates the slots' records and streams; false after "memory exhausted".
bool allocate(export_job& e) {
  for (export_slot& s : e.slots) {
    for (batch_game& b : s.games)
      if ((b.rec = game_new(*e.log)) == nullptr) return false;
    s.text = open_memstream(&s.text_data, &s.text_size);
    if (s.text == nullptr) {
      log_msg(*e.log, "memory exhausted");
      return false;
    }
    s.exporter = std::make_unique<text_exporter>(*e.options, s.log);
  }
  return true;
}

}  // namespace

int export_games_threaded(log_sink& sink, const text_options& o, const text_run& run) {
  export_job e;
  e.log = &sink;
  e.options = &o;
  e.run = &run;
  e.next = o.first_game;
  // More threads than batches would only wait.
  const uint32_t batches = (o.last_game - o.first_game) / games_per_slot + 1;
  const int threads =
      batches < static_cast<uint32_t>(o.threads) ? static_cast<int>(batches) : o.threads;
  e.slots.resize(static_cast<std::size_t>(threads * slots_per_thread));
  int status = 1;
  if (allocate(e)) {
    ordered_work steps;
    steps.context = &e;
    steps.take = take_games;
    steps.work = make_texts;
    steps.give = write_texts;
    log_sink& was = *run.db->log;
    db_report_to(run.db, e.reader);
    status = run_ordered_work(steps, threads, static_cast<int>(e.slots.size())) == 0 ? 0 : 1;
    db_report_to(run.db, was);
  }
  release(e);
  return status;
}
