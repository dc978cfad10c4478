#include "rkbase/walk/list_line.h"

#include <cstdio>

#include "rkbase/store/game.h"
#include "rkbase/store/layout.h"
#include "rkbase/walk/symbols.h"
#include "rkbase/walk/translate.h"

namespace {

// Most bytes a character of the UTF-8 texts takes ("\u2A72", 3).
constexpr int utf8_char_bytes = 3;

// No text of the table holds a 4-byte character (lead byte 0xF0 and above).
constexpr bool utf8_chars_fit() {
  for (std::string_view text : char_table_utf8)
    for (char c : text)
      if (static_cast<unsigned char>(c) >= 0xF0) return false;
  return true;
}
static_assert(utf8_chars_fit());

// The first width bytes of text, padded with blanks to exactly width.
void column(const char* text, int width, char* out) {
  std::snprintf(out, static_cast<std::size_t>(width) + 1, "%-*.*s", width, width, text);
}

// The first width characters of the UTF-8 translation of the stored text,
// padded with blanks to exactly width characters. out holds
// width * utf8_char_bytes + 1 bytes.
void utf8_column(const char* stored, int width, char* out) {
  const translated_text translated = translate_cstring(stored, text_set::utf8);
  const char* text = translated.c_str();
  int used = 0;
  int chars = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    // A lead byte starts a character; continuation bytes (10xxxxxx) follow it.
    const bool lead = (static_cast<unsigned char>(*p) & 0xC0) != 0x80;
    if (lead && chars == width) break;
    if (lead) ++chars;
    out[used++] = *p;
  }
  for (; chars < width; ++chars) out[used++] = ' ';
  out[used] = '\0';
}

}  // namespace

int format_list_line(const game_rec* g, char* out, std::size_t size, bool utf8) {
  char players[players_width * utf8_char_bytes + 1];
  char source[source_width * utf8_char_bytes + 1];
  if (utf8) {
    utf8_column(g->players, players_width, players);
    utf8_column(g->source, source_width, source);
  } else {
    column(g->players, players_width, players);
    column(g->source, source_width, source);
  }
  char eco[8] = "   ";
  if (g->eco_letter != 0) std::snprintf(eco, sizeof eco, "%c%02d", g->eco_letter, g->eco_number);
  char year[8] = "    ";
  if (g->year != 0) std::snprintf(year, sizeof year, "%d", g->year);
  const char mark = (g->header[hb_flags] & hf_start) != 0 ? 'p' : ' ';
  return std::snprintf(out, size, "%-5lu %s %s %s %s %4s %3d %c",
                       static_cast<unsigned long>(g->number), players, source, eco, year,
                       result_text(g->header[hb_result]), g->move_count, mark);
}
