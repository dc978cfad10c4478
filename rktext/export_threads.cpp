#include "rktext/export_threads.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "rkbase/cli/program.h"
#include "rkbase/runtime/log.h"
#include "rkbase/runtime/ordered_work.h"
#include "rkbase/store/game.h"
#include "rktext/export.h"

namespace {

constexpr int games_per_thread = 4;

// One game in flight.
struct export_slot {
  game_rec* game = nullptr;
  uint32_t number = 0;
  bool readable = false;     // game_read succeeded: the game has a text
  std::FILE* text = nullptr;  // memory stream the game's text is written to
  char* text_data = nullptr;  // its bytes, valid after a flush
  std::size_t text_size = 0;
  long length = 0;            // bytes of this game's text
  log_capture messages;       // made while reading and writing the game
};

struct export_job {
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

int take_game(void* context, int slot) {
  export_job& e = job_of(context);
  if (e.read_all) return 0;
  export_slot& s = e.slots[static_cast<std::size_t>(slot)];
  s.number = e.next;
  s.game->number = e.next;
  // A read message comes before any of the game's text.
  s.messages.beside = nullptr;
  log_capture_begin(&s.messages);
  s.readable = game_read(e.run->db, s.game) == 0;
  log_capture_end();
  if (e.next == e.options->last_game)
    e.read_all = true;
  else
    ++e.next;
  return 1;
}

void make_text(void* context, int slot) {
  export_job& e = job_of(context);
  export_slot& s = e.slots[static_cast<std::size_t>(slot)];
  // The stream keeps its buffer from game to game; the new text overwrites
  // the last one from its start.
  if (std::fseek(s.text, 0, SEEK_SET) == 0 && s.readable) {
    s.messages.beside = s.text;
    log_capture_begin(&s.messages);
    export_game(s.game, *e.options, s.text);
    log_capture_end();
  }
  s.length = std::fflush(s.text) == 0 ? std::ftell(s.text) : -1;
  game_clear(s.game);
}

// Writes the text of the slot being written up to position mark.
void write_up_to(void* context, long mark) {
  export_job& e = job_of(context);
  if (mark <= e.written) return;
  std::fwrite(e.writing->text_data + e.written, 1, static_cast<std::size_t>(mark - e.written),
              e.run->text);
  e.written = mark;
}

int write_game(void* context, int slot) {
  export_job& e = job_of(context);
  export_slot& s = e.slots[static_cast<std::size_t>(slot)];
  if (s.length < 0 || std::ferror(s.text) != 0) {
    log_msg("memory exhausted");
    return 1;
  }
  e.writing = &s;
  e.written = 0;
  log_replay(&s.messages, write_up_to, &e);
  write_up_to(&e, s.length);
  const text_options& o = *e.options;
  if (!o.quiet)
    progress_show(&e.progress, percent_of(s.number - o.first_game + 1,
                                          o.last_game - o.first_game + 1));
  return 0;
}

void release(export_job& e) {
  for (export_slot& s : e.slots) {
    game_free(s.game);
    if (s.text != nullptr) std::fclose(s.text);
    std::free(s.text_data);
  }
}

}  // namespace

int export_games_threaded(const text_options& o, const text_run& run) {
  export_job e;
  e.options = &o;
  e.run = &run;
  e.next = o.first_game;
  // More threads than games would only wait.
  const uint32_t games = o.last_game - o.first_game + 1;
  const int threads = games < static_cast<uint32_t>(o.threads) ? static_cast<int>(games) : o.threads;
  e.slots.resize(static_cast<std::size_t>(threads * games_per_thread));
  bool ready = true;
  for (export_slot& s : e.slots) {
    s.game = game_new();
    if (s.game == nullptr) {
      ready = false;
      break;
    }
    s.text = open_memstream(&s.text_data, &s.text_size);
    if (s.text == nullptr) {
      log_msg("memory exhausted");
      ready = false;
      break;
    }
  }
  int status = 1;
  if (ready) {
    ordered_work steps;
    steps.context = &e;
    steps.take = take_game;
    steps.work = make_text;
    steps.give = write_game;
    status = run_ordered_work(steps, threads, static_cast<int>(e.slots.size())) == 0 ? 0 : 1;
  }
  release(e);
  return status;
}
