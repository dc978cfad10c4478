#include "rktext/import_threads.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "rkbase/runtime/log.h"
#include "rkbase/runtime/ordered_work.h"
#include "rkbase/store/game.h"
#include "rktext/import.h"
#include "rktext/import_game.h"
#include "rktext/import_outcome.h"
#include "rktext/parse_game.h"
#include "rktext/pgn_importer.h"
#include "rktext/pgn_scan.h"

namespace {

// Where no seam comes within chunk_limit bytes, the rest of the file is parsed
// on one thread.
constexpr std::size_t chunk_target = import_chunk_bytes;
constexpr std::size_t chunk_limit = 4 * 1024 * 1024;
constexpr std::size_t read_size = 64 * 1024;
constexpr int slots_per_thread = 2;

// give's results that stop the run.
constexpr int give_end = 1;        // the run ended (job.result says how)
constexpr int give_fall_back = 2;  // the chunk's parse is not a single thread's

// One parse_game call of a chunk, as the writing thread needs it.
struct parsed_call {
  parse_outcome outcome{};
  bool end_seen = false;  // pgn_scan_end_seen after the call
  bool at_end = false;    // pgn_scan_end_returned after the call
  bool progress = false;  // the call reached the point of a progress line
  game_rec rec{};         // a game parsed whole, without its data
  std::size_t data_at = 0;  // its move data and then its comment data in chunk.data
  log_capture messages;
};

struct chunk {
  std::vector<char> text;
  uint32_t first_line = 1;
  bool file_start = false;
  bool last = false;         // the input ends behind text
  bool read_failed = false;  // last, and the read behind text failed
  bool at_seam = true;    // text ends at a seam, or at the input's end
  uint64_t sequence = 0;  // order in the file
  bool held = false;      // taken and not given: its bytes are still to be imported
  // The parse, with the slot's own importer, made when the slot is first
  // parsed and kept for the run.
  importer_ptr importer;
  bool parsed = false;        // the chunk was parsed (it had a place to end and buffers)
  bool at_run_start = false;  // parse_at_run_start after the last call
  std::vector<parsed_call> calls;
  std::vector<uint8_t> data;
};

struct import_job {
  log_sink* log = nullptr;  // the run's: the program's thread prints here
  const text_options* options = nullptr;
  const text_run* run = nullptr;
  import_state* state = nullptr;
  pgn_importer* own = nullptr;  // the program thread's importer: the fall-back reads with it
  std::vector<chunk> chunks;
  // The reader, in take (one call at a time).
  std::vector<char> pending;  // read behind the last chunk's end
  uint32_t next_line = 1;     // line number of pending's first character
  bool at_file_start = true;
  bool input_over = false;  // the stream has no more to give
  bool read_failed = false;
  bool all_taken = false;
  uint64_t next_sequence = 0;
  // The writer.
  int result = settle_end;
  uint64_t fall_back_from = 0;
};

import_job& job_of(void* context) { return *static_cast<import_job*>(context); }

// The first seam at or behind from: a place just behind a line feed where a
// "[" begins the line and the line before does not begin with "[", as the
// first tag line of a game stands. 0 when there is none before size - 1 (the
// character behind a line feed must have been read).
std::size_t find_seam(const char* t, std::size_t size, std::size_t from) {
  for (std::size_t i = from; i + 1 < size; ++i) {
    const void* lf = std::memchr(t + i, '\n', size - 1 - i);
    if (lf == nullptr) return 0;
    i = static_cast<std::size_t>(static_cast<const char*>(lf) - t);
    if (t[i + 1] != '[') continue;
    std::size_t start = i;
    while (start > 0 && t[start - 1] != '\n') --start;
    if (t[start] != '[') return i + 1;
  }
  return 0;
}

// Reads more of the input behind c's text.
void read_more(import_job& j, chunk& c) {
  const std::size_t old = c.text.size();
  c.text.resize(old + read_size);
  const std::size_t n = std::fread(c.text.data() + old, 1, read_size, j.run->text);
  c.text.resize(old + n);
  if (n < read_size) {
    j.input_over = true;
    j.read_failed = std::ferror(j.run->text) != 0;
  }
}

int take_chunk(void* context, int slot) {
  import_job& j = job_of(context);
  if (j.all_taken) return 0;
  chunk& c = j.chunks[static_cast<std::size_t>(slot)];
  c.text.swap(j.pending);
  j.pending.clear();
  c.first_line = j.next_line;
  c.file_start = j.at_file_start;
  j.at_file_start = false;
  c.sequence = j.next_sequence++;
  c.held = true;
  c.last = false;
  c.at_seam = true;
  std::size_t searched = chunk_target - 1;
  for (;;) {
    if (c.text.size() > searched) {
      if (std::size_t seam = find_seam(c.text.data(), c.text.size(), searched)) {
        j.pending.assign(c.text.begin() + static_cast<std::ptrdiff_t>(seam), c.text.end());
        c.text.resize(seam);
        break;
      }
      searched = c.text.size() - 1;
    }
    if (j.input_over) {
      c.last = true;
      break;
    }
    if (c.text.size() >= chunk_limit) {
      c.at_seam = false;
      break;
    }
    read_more(j, c);
  }
  // A chunk without a seam, or one the read failed behind, is imported on the
  // program's thread with the rest of the input: nothing is taken behind it.
  if (c.last || !c.at_seam) j.all_taken = true;
  c.read_failed = c.last && j.read_failed;
  j.next_line += static_cast<uint32_t>(std::count(c.text.begin(), c.text.end(), '\n'));
  return 1;
}

// Parses the chunk's games as a run starting at its first byte does.
void parse_chunk(void* context, int slot) {
  import_job& j = job_of(context);
  const text_options& o = *j.options;
  chunk& c = j.chunks[static_cast<std::size_t>(slot)];
  c.parsed = false;
  c.calls.clear();
  c.data.clear();
  if (!c.at_seam || c.read_failed) return;
  if (c.importer == nullptr) {
    // A worker prints nothing: the chunk is then parsed on the program's
    // thread, which reports what it finds there.
    log_capture dropped;
    log_sink dropping = capture_sink(&dropped);
    c.importer.reset(importer_new(dropping));
    if (c.importer == nullptr) return;
  }
  pgn_importer& im = *c.importer;
  import_game& game = im.game;
  pgn_source source;
  source.text = c.text.data();
  source.size = c.text.size();
  source.first_line = c.first_line;
  source.file_start = c.file_start;
  pgn_scan_start_source(im.scan, source, o.text_name, o.lenient);
  parse_begin(im.carry);
  import_progress progress;
  progress.deferred = true;
  for (;;) {
    reset_game(game);
    parsed_call& call = c.calls.emplace_back();
    progress.reached = false;
    int r;
    {
      // The parse's messages are kept with the call until the program's
      // thread prints them.
      log_sink messages = capture_sink(&call.messages);
      r = parse_game(messages, im, o, progress);
    }
    call.outcome = outcome_of(game, r);
    call.end_seen = pgn_scan_end_seen(im.scan);
    call.at_end = pgn_scan_end_returned(im.scan);
    call.progress = progress.reached;
    if (r == 0) {
      finish_record(game);
      call.rec = *game.rec;
      call.rec.moves = nullptr;
      call.rec.comments = nullptr;
      call.data_at = c.data.size();
      c.data.insert(c.data.end(), game.moves, game.moves + call.rec.moves_len);
      c.data.insert(c.data.end(), game.comments, game.comments + call.rec.comments_len);
    }
    if (r == 1 || r == parse_too_long || r == parse_read_error) break;
    if (r == -1 && !o.ignore_errors) break;
  }
  c.at_run_start = parse_at_run_start(im.carry);
  pgn_scan_end(im.scan);
  c.parsed = true;
}

// Whether the chunk's parse is the one a single thread makes of these bytes
// (its start was checked with the chunk before).
bool parse_holds(const chunk& c) {
  if (!c.parsed) return false;
  // At the end of the input every look is the one a single thread makes.
  if (c.last) return true;
  const std::size_t count = c.calls.size();
  const parsed_call& final_call = c.calls[count - 1];
  if (final_call.end_seen) return false;
  // A run that stops inside the chunk ends as a single thread's does, unless
  // the chunk's end made it stop.
  if (final_call.outcome.result != 1) return !final_call.at_end;
  // The chunk's end lies between two games: the call that met it had taken
  // nothing (a game the end cut short, in a variation or not, would have gone
  // on in a longer input), and the next chunk begins where a single thread
  // would be, at a line's start with nothing left over.
  if (count > 1 && c.calls[count - 2].at_end) return false;
  return !final_call.outcome.header_seen && c.at_run_start && !final_call.progress &&
         final_call.messages.messages.empty();
}

int give_chunk(void* context, int slot) {
  import_job& j = job_of(context);
  chunk& c = j.chunks[static_cast<std::size_t>(slot)];
  if (!parse_holds(c)) {
    j.fall_back_from = c.sequence;
    return give_fall_back;
  }
  c.held = false;
  import_state& state = *j.state;
  const std::size_t count = c.calls.size();
  for (std::size_t i = 0; i < count; ++i) {
    parsed_call& call = c.calls[i];
    // The call that met the chunk's end goes on in the next chunk.
    if (i + 1 == count && !c.last && call.outcome.result == 1) break;
    if (call.progress) show_progress(*j.log, *j.options, state.progress);
    log_replay(*j.log, &call.messages, nullptr, nullptr);
    if (call.outcome.result == 0) {
      call.rec.moves = c.data.data() + call.data_at;
      call.rec.comments = call.rec.moves + call.rec.moves_len;
    }
    const int r = settle_game(*j.options, j.run->db, state, call.outcome, &call.rec);
    if (r != settle_next) {
      j.result = r;
      return give_end;
    }
  }
  return 0;
}

// Parses, on this thread, the chunks not imported yet and the rest of the
// input behind them.
int fall_back(import_job& j) {
  std::vector<const chunk*> held;
  for (const chunk& c : j.chunks)
    if (c.held && c.sequence >= j.fall_back_from) held.push_back(&c);
  std::sort(held.begin(), held.end(),
            [](const chunk* a, const chunk* b) { return a->sequence < b->sequence; });
  std::vector<char> rest;
  for (const chunk* c : held) rest.insert(rest.end(), c->text.begin(), c->text.end());
  rest.insert(rest.end(), j.pending.begin(), j.pending.end());
  pgn_source source;
  source.text = rest.data();
  source.size = rest.size();
  // A failed read is met again, at its place.
  source.rest = j.input_over && !j.read_failed ? nullptr : j.run->text;
  source.first_line = held.empty() ? j.next_line : held.front()->first_line;
  source.file_start = !held.empty() && held.front()->file_start;
  pgn_scan_start_source(j.own->scan, source, j.options->text_name, j.options->lenient);
  return import_sequential(*j.log, *j.own, *j.options, j.run->db, *j.state);
}

}  // namespace

int import_threaded(log_sink& sink, const text_options& o, const text_run& run,
                    import_state& state, pgn_importer& own) {
  import_job j;
  j.log = &sink;
  j.options = &o;
  j.run = &run;
  j.state = &state;
  j.own = &own;
  j.chunks.resize(static_cast<std::size_t>(o.threads * slots_per_thread));
  ordered_work steps;
  steps.context = &j;
  steps.take = take_chunk;
  steps.work = parse_chunk;
  steps.give = give_chunk;
  const int r = run_ordered_work(steps, o.threads, static_cast<int>(j.chunks.size()));
  if (r == give_fall_back) return fall_back(j);
  return r == give_end ? j.result : settle_end;
}
