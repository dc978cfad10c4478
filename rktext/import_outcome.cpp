#include "rktext/import_outcome.h"

#include <cstdio>

#include "rkbase/runtime/log.h"
#include "rkbase/store/append.h"
#include "rkbase/store/game.h"
#include "rktext/comment_layout.h"
#include "rktext/import_tags.h"
#include "rktext/parse_game.h"

namespace {

void count_cuts(import_totals& totals, const parse_outcome& g) {
  if (g.comment_cut) ++totals.games_with_comment_cut;
  totals.texts_cut += static_cast<uint32_t>(g.texts_cut);
  totals.lines_cut += static_cast<uint32_t>(g.lines_cut);
  totals.null_cuts += static_cast<uint32_t>(g.null_cuts);
  totals.nags_folded += static_cast<uint32_t>(g.nags_folded);
  totals.nags_dropped += static_cast<uint32_t>(g.nags_dropped);
  totals.texts_transliterated += static_cast<uint32_t>(g.texts_transliterated);
}

const char* plural(uint32_t n) { return n == 1 ? "" : "s"; }

// Appends one kind of cut, "<count> <what>", to the line of n bytes so far,
// after the separator its place calls for; nothing when count is 0.
void add_cut(char* line, std::size_t size, int& n, uint32_t count, const char* what) {
  if (count == 0 || n <= 0 || static_cast<std::size_t>(n) >= size) return;
  const char* separator = line[n - 1] == ':' ? " " : ", ";
  n += std::snprintf(line + n, size - static_cast<std::size_t>(n), "%s%u %s", separator,
                     static_cast<unsigned>(count), what);
}

// The line "cut to fit the database: ..." counting each kind of cut that
// occurred, into line; false when nothing was cut.
bool cut_line(const import_totals& t, char* line, std::size_t size) {
  const uint32_t kinds[] = {t.games_with_comment_cut,
                            t.texts_cut,
                            t.lines_cut,
                            t.null_cuts,
                            t.nags_folded,
                            t.nags_dropped};
  bool any = false;
  for (uint32_t k : kinds) any = any || k > 0;
  if (!any) return false;
  char what[128];
  int n = std::snprintf(line, size, "cut to fit the database:");
  std::snprintf(what, sizeof what, "game%s with comments over %d lines of %d characters",
                plural(t.games_with_comment_cut), comment_max_lines, comment_line_width);
  add_cut(line, size, n, t.games_with_comment_cut, what);
  std::snprintf(what, sizeof what, "text%s over %d characters", plural(t.texts_cut), text_limit);
  add_cut(line, size, n, t.texts_cut, what);
  std::snprintf(what, sizeof what, "line%s over 180 moves", plural(t.lines_cut));
  add_cut(line, size, n, t.lines_cut, what);
  std::snprintf(what, sizeof what, "line%s at a null move", plural(t.null_cuts));
  add_cut(line, size, n, t.null_cuts, what);
  add_cut(line, size, n, t.nags_folded,
          t.nags_folded == 1 ? "NAG folded into another" : "NAGs folded into others");
  add_cut(line, size, n, t.nags_dropped, t.nags_dropped == 1 ? "NAG dropped" : "NAGs dropped");
  return true;
}

}  // namespace

int settle_game(const text_options& o, game_db* database, import_state& state,
                const parse_outcome& outcome, game_rec* rec) {
  int r = outcome.result;
  if (r == parse_too_long || r == parse_read_error) return r;
  import_progress& progress = state.progress;
  if (r == 0 || (r == -1 && o.ignore_errors)) ++progress.ordinal;
  const bool in_range = progress.ordinal >= o.first_game && progress.ordinal <= o.last_game;
  if (r == 0 && in_range) {
    // A game that cannot be written leaves neither the index nor the count
    // describing any of its bytes; the next game would be written where it
    // began.
    if (o.test_mode || db_append_game(database, rec, append_count::each_game) == 0) {
      ++state.totals.stored;
      count_cuts(state.totals, outcome);
      if ((rec->header[hb_flags] & hf_start) != 0 && rec->eco_letter != 0)
        ++state.totals.eco_dropped;
    } else {
      // The database takes no more (a full disk, the 4 GiB limit): the run
      // ends here, -I or not, rather than fill gaps with later, smaller games.
      state.write_failed = true;
      state.stopped_at = progress.ordinal;
      return settle_end;
    }
  }
  // A game the end of the file cut short is not stored either.
  if (r == 1 && outcome.header_seen && o.ignore_errors) ++state.totals.skipped;
  // With -I a failing game counts as skipped, and the run goes on.
  if (r == -1 && o.ignore_errors) {
    ++state.totals.skipped;
    r = 0;
  }
  if (r == -1) {
    state.stopped = true;
    state.stopped_at = progress.ordinal + 1;
  }
  return r == 0 ? settle_next : settle_end;
}

void print_scan_stop(log_sink& sink, int result) {
  log_out(sink, "%s\n",
          result == parse_too_long ? "fatal error - scanner input buffer overflow"
                                   : "read() in flex scanner failed");
}

// The closing lines: the ordinal of the last game read, then what was cut
// (each kind that occurred), then what became of the games: with -I how many
// were stored and skipped, without it, after a failing game, that the rest of
// the file was not read. With -q only the line of what was cut, as a warning
// on standard error: a cut is never silent, and quiet output stays clean.
void print_summary(log_sink& sink, const text_options& o, const import_state& state) {
  const uint32_t ordinal = state.progress.ordinal;
  const import_totals& t = state.totals;
  char cuts[512];
  const bool cut = cut_line(t, cuts, sizeof cuts);
  if (o.quiet) {
    if (cut) {
      log_sink errors = sink;
      errors.stream = stderr;
      log_out(errors, "warning: %s\n", cuts);
    }
    return;
  }
  log_out(sink, "game: %u\n", static_cast<unsigned>(ordinal));
  if (cut) log_out(sink, "%s\n", cuts);
  if (t.eco_dropped > 0)
    log_out(sink, "ECO codes of %u set-up game%s cannot be stored\n",
            static_cast<unsigned>(t.eco_dropped), plural(t.eco_dropped));
  if (t.texts_transliterated > 0)
    log_out(sink, "%u text%s transliterated to Latin letters\n",
            static_cast<unsigned>(t.texts_transliterated), plural(t.texts_transliterated));
  const char* verb = o.test_mode ? "would be stored" : "stored";
  if (state.write_failed)
    log_out(sink, "import stopped at game %u: %u game%s %s, the rest of %s not read\n",
            static_cast<unsigned>(state.stopped_at), static_cast<unsigned>(t.stored),
            plural(t.stored), verb, o.text_name);
  else if (o.ignore_errors)
    log_out(sink, "%u game%s %s, %u skipped\n", static_cast<unsigned>(t.stored), plural(t.stored),
            verb, static_cast<unsigned>(t.skipped));
  else if (state.stopped)
    log_out(sink, "import stopped at game %u: %u game%s %s, the rest of %s not read\n",
            static_cast<unsigned>(state.stopped_at), static_cast<unsigned>(t.stored),
            plural(t.stored), verb, o.text_name);
}

int import_status(const import_state& state) { return state.write_failed || state.stopped ? 1 : 0; }
