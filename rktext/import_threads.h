// The import with several threads. The file is read in chunks that end where
// a game's tag lines begin; the threads parse the chunks side by side, each
// from the state a run has at its start, keeping the records and messages in
// memory; the program's own thread writes the games and prints the messages
// in file order. A chunk's parse is used only when it is the parse a single
// thread makes: the chunk before it ended between two games, and no token
// was decided by looking at the chunk's end. From the first chunk where that
// fails, the rest of the file is parsed on the program's own thread.
#pragma once

#include <cstddef>

#include "rktext/options.h"
#include "rktext/text_run.h"

struct import_state;
struct log_sink;
struct pgn_importer;

// A chunk holds at least this many bytes, unless the input ends first, and
// ends at the first seam behind them: a line that begins with "[" behind one
// that does not, as a game's first tag line stands.
constexpr std::size_t import_chunk_bytes = 256 * 1024;

// import_sequential for the whole of run.text with options.threads worker
// threads (2..64): the same games written, the same messages and progress
// lines in the same order, the same state at the end. The chunks in flight
// (two per thread, 256 KiB or so each, each with an importer of its own, and
// what their games make) keep the memory in use flat. Where the parse of a
// chunk is not the one a single thread makes, the rest of the input is read
// with own, the caller's importer. Results as import_sequential. The messages
// are printed on sink (the workers keep theirs in sinks of their own until
// then).
int import_threaded(log_sink& sink, const text_options& options, const text_run& run,
                    import_state& state, pgn_importer& own);
