/*
 * Writes the header of one exported game. write_game_header first cuts the round and the annotator
 * out of the stored players and source texts and tidies both texts. It then passes them to
 * write_cb_header for "cb", or to write_pgn_header otherwise, so both writers read the texts with
 * those parts removed. Both writers split the players text into White and Black through
 * split_names. A flagged start position follows, and only the PGN formats end the header with a
 * blank line.
 */
#include "rktext/export_header.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "rkbase/runtime/tidy.h"
#include "rkbase/store/game.h"
#include "rkbase/walk/players.h"
#include "rkbase/walk/translate.h"
#include "rktext/fen_write.h"
#include "rktext/options.h"
#include "rktext/tag_value.h"

namespace {

// White's and Black's names, split in the translated players text.
struct player_names {
  // Holds the translated characters that split_players is given; the names are used only while
  // this struct lives.
  translated_text text;
  char* white;
  char* black;
};

// With no players text both names stay null: the "cb" line then omits them, and PGN writes "?".
void split_names(const game_rec* g, text_set set, player_names* names) {
  names->white = names->black = nullptr;
  if (g->players_len == 0) return;
  names->text = translate_cstring(g->players, set);
  split_players(names->text.chars.data(), &names->white, &names->black);
}

// First line "White (elo) - Black (elo) (round)    [ECO]", for example "Aldo,J (2345) - Berg,A (3)
// [B17]"; second line source and year, "Town, 1994". With neither a source nor a year the second
// line is empty.
void write_cb_header(const game_rec* g, const char* round, text_set set, std::FILE* out) {
  player_names names;
  split_names(g, set, &names);
  if (names.white != nullptr) std::fputs(names.white, out);
  if (g->white_elo != 0) std::fprintf(out, " (%d)", g->white_elo);
  // The " - " between the names appears only when both names are present.
  if (names.white != nullptr && names.black != nullptr) std::fputs(" - ", out);
  if (names.black != nullptr) std::fputs(names.black, out);
  if (g->black_elo != 0) std::fprintf(out, " (%d)", g->black_elo);
  if (round != nullptr) std::fprintf(out, " (%s)", round);
  if (g->eco_letter != 0) std::fprintf(out, "    [%c%02d]", g->eco_letter, g->eco_number);
  std::fputc('\n', out);
  if (g->source_len != 0) std::fputs(translate_cstring(g->source, set).c_str(), out);
  if (g->year != 0) std::fprintf(out, "%s%d", g->source_len != 0 ? ", " : "", g->year);
  std::fputc('\n', out);
}

void write_name_tag(const char* tag, char* value, std::FILE* out) {
  // Large enough for "[White \"" and "[Black \"", the only tags this is called with.
  char prefix[16];
  std::snprintf(prefix, sizeof prefix, "[%s \"", tag);
  if (value != nullptr)
    write_tag_value(out, prefix, value, "\"]\n", true);
  else
    std::fprintf(out, "[%s \"?\"]\n", tag);
}

// Event is always "?" and Date holds only the year. Elo, ECO and Annotator tags are written only
// when they are set.
void write_pgn_header(const game_rec* g, const char* round, char* annotator, text_set set,
                      std::FILE* out) {
  std::fputs("[Event \"?\"]\n", out);
  if (g->source_len != 0) {
    translated_text site = translate_cstring(g->source, set);
    write_tag_value(out, "[Site \"", site.chars.data(), "\"]\n", false);
  } else {
    std::fputs("[Site \"?\"]\n", out);
  }
  if (g->year != 0)
    std::fprintf(out, "[Date \"%d.??.??\"]\n", g->year);
  else
    std::fputs("[Date \"????.??.??\"]\n", out);
  player_names names;
  split_names(g, set, &names);
  std::fprintf(out, "[Round \"%s\"]\n", round != nullptr ? round : "?");
  write_name_tag("White", names.white, out);
  write_name_tag("Black", names.black, out);
  std::fprintf(out, "[Result \"%s\"]\n", pgn_result_text(g->header[hb_result]));
  if (g->eco_letter != 0) std::fprintf(out, "[ECO \"%c%02d\"]\n", g->eco_letter, g->eco_number);
  if (g->white_elo != 0) std::fprintf(out, "[WhiteElo \"%d\"]\n", g->white_elo);
  if (g->black_elo != 0) std::fprintf(out, "[BlackElo \"%d\"]\n", g->black_elo);
  if (annotator != nullptr) {
    // The annotator is cut out of the stored source text, so like every other
    // stored text it is written translated into plain characters.
    translated_text name = translate_cstring(annotator, set);
    write_tag_value(out, "[Annotator \"", name.chars.data(), "\"]\n", true);
  }
}

}  // namespace

const char* pgn_result_text(int code) {
  switch (code) {
    case 0:
      return "0-1";
    case 1:
      return "1/2-1/2";
    case 2:
      return "1-0";
    default:
      return "*";
  }
}

void write_game_header(log_sink& sink, game_rec* g, int format, text_set set, std::FILE* out) {
  char* round = nullptr;
  char* annotator = nullptr;
  // The players text is searched first; the source text is searched only when it gave no round.
  if (g->players_len != 0) round = take_round(sink, g->players);
  if (round == nullptr && g->source_len != 0) round = take_round(sink, g->source);
  if (g->source_len != 0) annotator = take_annotator(sink, g->source);
  if (g->players_len != 0) tidy_spaces(g->players);
  if (g->source_len != 0) tidy_spaces(g->source);

  if (format == format_cb)
    write_cb_header(g, round, set, out);
  else
    write_pgn_header(g, round, annotator, set, out);
  // The start position comes after the tags or header lines in both formats, and before PGN's
  // blank line.
  if (g->header[hb_flags] & hf_start) write_start_position(g, format, out);
  // "cb" puts its movetext directly under the header lines.
  if (format != format_cb) std::fputc('\n', out);
  // Both stay null when nothing was taken, and freeing null does nothing.
  std::free(round);
  std::free(annotator);
}
