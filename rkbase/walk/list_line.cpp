#include "rkbase/walk/list_line.h"

#include <cstdio>

#include "rkbase/store/game.h"
#include "rkbase/store/layout.h"
#include "rkbase/walk/symbols.h"

namespace {

// The first width bytes of text, padded with blanks to exactly width.
void column(const char* text, int width, char* out) {
  std::snprintf(out, static_cast<std::size_t>(width) + 1, "%-*.*s", width, width, text);
}

}  // namespace

int format_list_line(const game_rec* g, char* out, std::size_t size) {
  char players[players_width + 1];
  char source[source_width + 1];
  column(g->players, players_width, players);
  column(g->source, source_width, source);
  char eco[8] = "   ";
  if (g->eco_letter != 0) std::snprintf(eco, sizeof eco, "%c%02d", g->eco_letter, g->eco_number);
  char year[8] = "    ";
  if (g->year != 0) std::snprintf(year, sizeof year, "%d", g->year);
  const char mark = (g->header[hb_flags] & hf_start) != 0 ? 'p' : ' ';
  return std::snprintf(out, size, "%-5lu %s %s %s %s %4s %3d %c",
                       static_cast<unsigned long>(g->number), players, source, eco, year,
                       result_text(g->header[hb_result]), g->move_count, mark);
}
