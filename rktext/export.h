// Text export: the -e half of rktext.
#pragma once

// Writes games first_game..last_game of the open database to text_file in the
// format of the settings ("pgn", "pgn_no_nag" or "cb"): for each game its
// header, its movetext and its result, then a blank line. A game that cannot
// be read is skipped (game_read has reported it) and the export goes on; a
// defect in a game's move data ends its movetext where it was found, and its
// result and blank line are still written. Unless quiet, prints the progress
// "%d%%\r" whenever the percentage changes.
// Returns 0 after the last selected game, 1 when the game record cannot be
// allocated (the program's exit status).
int export_games();
