// One line of the game listing.
#pragma once

#include <cstddef>

struct game_rec;

// Widths of the players and source columns: longer texts are cut, shorter ones
// padded with blanks.
inline constexpr int players_width = 25;
inline constexpr int source_width = 23;

// Formats the listing line of a game whose header and texts have been read
// (game_read_header), without a newline, into out (size bytes):
// "%-5lu %s %s %s %s %4s %3d %c" with the game number, the players and source
// columns, the ECO code ("B07", or three blanks), the year (or four blanks),
// the result text, the move count and 'p' for a game with a start position (a
// blank otherwise). Without utf8 the texts are printed as stored,
// untranslated, and the columns count bytes; with utf8 each text is
// translated to UTF-8 (translate_text) and the columns count characters,
// never cutting one.
// Returns the length snprintf gives (the line is cut when size is too small).
int format_list_line(const game_rec* g, char* out, std::size_t size, bool utf8 = false);
