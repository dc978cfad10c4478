#include <unistd.h>

#include <algorithm>
#include <cstdint>

#include "rkbase/cli/program.h"
#include "rkbase/runtime/file.h"
#include "rkbase/runtime/log.h"
#include "rkbase/store/append.h"
#include "rkbase/store/db.h"
#include "rkbase/store/index.h"
#include "rkbase/store/layout.h"
#include "rkjoin/merge.h"
#include "rkjoin/settings.h"
#include "rkjoin/source.h"

namespace {

// Index entries hold offset + game number + 1 in 32 bits.
constexpr uint64_t entry_limit = 0xFFFFFFFFu;

// Puts the output back as it was before a failed merge: its games file ends at
// the end of its last game and its index has its old size. The bytes cut off
// are described by no index entry, so no game of the output is touched. A
// failed cut is not reported: the index alone decides what the output holds.
void cut_back(game_db* out, uint32_t games_end, long index_size) {
  if (file_truncate(out->games, games_end) != 0) return;
  if (index_size >= 0 && file_truncate(out->index, index_size) != 0) return;
}

// Copies the source's games file from offset start to its end onto the output
// at its current position. Returns the number of bytes copied, or -1 after a
// read or write message.
int64_t copy_games(log_sink& sink, join_run* run, game_db* source, uint64_t total) {
  uint64_t copied = 0;
  while (copied < total) {
    std::size_t want =
        static_cast<std::size_t>(std::min<uint64_t>(join_block_size, total - copied));
    long got = file_read(source->games, run->buffer, want);
    if (got <= 0) return -1;
    if (file_write(run->output->games, run->buffer, static_cast<std::size_t>(got)) < got) return -1;
    copied += static_cast<uint64_t>(got);
    if (!run->options->quiet) log_progress(sink, "%d%%", percent_of(copied, total));
    // A file that ended early is judged by the caller against its index.
    if (static_cast<std::size_t>(got) < want) break;
  }
  return static_cast<int64_t>(copied);
}

// Appends the source's index entries 1..count+1 to the output's, rebased so that
// the source's first game lands at out_end. end is the source's entry count+1,
// already read and checked. The entries go in runs, one read and one write
// each, not one seek, read, seek and write per game.
bool rebase_index(game_db* out, game_db* source, uint32_t start, uint32_t end, uint32_t out_end) {
  const uint32_t c = out->count;
  const uint32_t last = source->count + 1;
  uint32_t offsets[index_run_entries];
  for (uint32_t first = 1; first <= last;) {
    const uint32_t n = std::min(index_run_entries, last - first + 1);
    // Entry count+1 is the end already read; the games before it are read here.
    const uint32_t games = first + n - 1 == last ? n - 1 : n;
    index_read_offsets(source, first, games, offsets);
    if (games < n) offsets[games] = end;
    for (uint32_t i = 0; i < n; ++i) offsets[i] = offsets[i] - start + out_end;
    if (index_write_offsets(out, c + first, n, offsets) != 0) return false;
    first += n;
  }
  return true;
}

// True when the source's entries 1..count+1 rise strictly, entry 1 at start and
// entry count+1 at end: then every game lies inside the bytes the copy takes
// and keeps its place relative to the others. An index sorted but not yet
// reorganised, or with entries swapped, names games before its first entry,
// which a copy from that entry would lose. Read in runs, like the rebase.
bool entries_in_file_order(game_db* source, uint32_t start, uint32_t end) {
  const uint32_t last = source->count + 1;
  uint32_t offsets[index_run_entries];
  uint32_t previous = start;
  for (uint32_t first = 1; first <= last;) {
    const uint32_t n = std::min(index_run_entries, last - first + 1);
    index_read_offsets(source, first, n, offsets);
    for (uint32_t i = 0; i < n; ++i) {
      if (offsets[i] == index_no_offset || (first + i > 1 && offsets[i] <= previous)) return false;
      previous = offsets[i];
    }
    first += n;
  }
  return previous == end;
}

int merge_open_source(log_sink& sink, join_run* run, game_db* source, const char* name) {
  game_db* out = run->output;
  const uint32_t c = out->count;
  const long index_size = file_size(out->index);
  uint32_t out_end = 0;
  if (db_append_begin(out, &out_end) != 0) return -1;

  const uint32_t start = index_game_offset(source, 1);
  const uint32_t end = index_game_offset(source, source->count + 1);
  if (start == index_no_offset || end == index_no_offset) return -1;
  if (file_seek(source->games, start) != 0) return -1;
  const uint64_t size = static_cast<uint64_t>(std::max(file_size(source->games), 0L));

  if (!run->options->quiet)
    log_out(sink, "merging %s (%lu games)\n", name, static_cast<unsigned long>(source->count));

  // The index must describe data that is really there, or the output would
  // point past its own end and the next game appended would land inside it.
  if (end < start) {
    log_msg(sink, "index file \"%s\" is damaged", source->index->name);
    return -1;
  }
  if (size < end) {
    log_msg(sink, "error reading file \"%s\" (EOF)", source->games->name);
    return -1;
  }
  const uint64_t total = size - start;
  // Offsets are 32-bit: an output that grew past them would wrap its end entry
  // back onto its own first games.
  if (out_end + total + c + source->count + 2 > entry_limit) {
    log_msg(sink, "error writing file \"%s\"", out->games->name);
    return -1;
  }

  int64_t copied = copy_games(sink, run, source, total);
  bool ok = copied >= 0;
  if (ok && static_cast<uint64_t>(copied) < end - start) {
    log_msg(sink, "error reading file \"%s\" (EOF)", source->games->name);
    ok = false;
  }
  ok = ok && rebase_index(out, source, start, end, out_end);
  if (ok) {
    out->count = c + source->count;
    ok = index_write_count(out) == 0;
  }
  if (!ok) {
    out->count = c;
    index_write_count(out);
    cut_back(out, out_end, index_size);
    return -1;
  }
  return 0;
}

}  // namespace

int merge_fast(log_sink& sink, join_run* run, const char* name) {
  int result = 0;
  game_db* source = open_source(sink, run, name, &result);
  if (source == nullptr) return result;
  const uint32_t start = index_game_offset(source, 1);
  const uint32_t end = index_game_offset(source, source->count + 1);
  if (source->count > 0 && start != index_no_offset && end != index_no_offset &&
      !entries_in_file_order(source, start, end)) {
    // A copy of the bytes would lose games or point entries at others: this
    // source goes game by game, each read and checked.
    log_msg(sink, "%s: its games are not stored in index order; merging them one by one", name);
    db_close(source);
    return merge_slow(sink, run, name);
  }
  result = merge_open_source(sink, run, source, name);
  db_close(source);
  return result;
}
