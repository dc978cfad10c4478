// The reader of one PGN input: its scanner, the game being built from it, and
// what one game leaves for the next. Every piece of the import's state lives
// in it, so that several inputs can be read at once (the threaded import
// gives each chunk in flight an importer of its own).
#pragma once

#include <memory>

#include "rkbase/walk/stored_text.h"
#include "rktext/import_game.h"
#include "rktext/parse_game.h"
#include "rktext/pgn_scan.h"

struct pgn_importer {
  pgn_scanner scan;  // the input, its line number and look-ahead
  import_game game;  // the game being built; its record and buffers are the importer's
  parse_carry carry;
  // Room for a comment token's text in the stored character set: a comment
  // of the scanner's longest token fits whole.
  char comment_text[stored_text_growth * pgn_token_limit];
};

// Makes an importer with its game's record and buffers (game_buffers_new),
// its scanner not started. The caller owns it and releases it with
// importer_free. null after "memory exhausted" on sink (nothing is left
// allocated).
pgn_importer* importer_new(log_sink& sink);

// Releases the importer, its game's buffers and saved values and whatever its
// scanner holds. A null importer is ignored.
void importer_free(pgn_importer* importer);

// An importer owned by a scope: released with it.
struct importer_release {
  void operator()(pgn_importer* importer) const { importer_free(importer); }
};
using importer_ptr = std::unique_ptr<pgn_importer, importer_release>;

// The place the importer's scanner stands on, for a message about it.
inline pgn_place importer_place(const pgn_importer& importer) {
  return pgn_scan_place(importer.scan);
}
