#include "rktext/import_tags.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "rkbase/runtime/alloc.h"
#include "rkbase/runtime/strings.h"
#include "rkbase/runtime/tidy.h"
#include "rkbase/store/game.h"
#include "rkbase/store/layout.h"
#include "rkbase/walk/stored_text.h"
#include "rktext/fen_read.h"
#include "rktext/import_game.h"
#include "rktext/pgn_scan.h"

namespace {

// Codes of the tags that have a meaning here.
constexpr int tag_code_event = 300;
constexpr int tag_code_site = 301;
constexpr int tag_code_date = 302;
constexpr int tag_code_round = 303;
constexpr int tag_code_white = 304;
constexpr int tag_code_black = 305;
constexpr int tag_code_result = 306;
constexpr int tag_code_white_elo = 309;
constexpr int tag_code_black_elo = 310;
constexpr int tag_code_utc_date = 329;
constexpr int tag_code_eco = 325;
constexpr int tag_code_fen = 332;
constexpr int tag_code_annotator = 334;

constexpr bool tag_is(int code, std::string_view name) {
  return pgn_tag_names[static_cast<std::size_t>(code - tok_tag_first)] == name;
}
static_assert(tag_is(tag_code_event, "Event") && tag_is(tag_code_site, "Site") &&
              tag_is(tag_code_date, "Date") && tag_is(tag_code_round, "Round") &&
              tag_is(tag_code_white, "White") && tag_is(tag_code_black, "Black") &&
              tag_is(tag_code_result, "Result") && tag_is(tag_code_white_elo, "WhiteElo") &&
              tag_is(tag_code_black_elo, "BlackElo") && tag_is(tag_code_eco, "ECO") &&
              tag_is(tag_code_utc_date, "UTCDate") && tag_is(tag_code_fen, "FEN") &&
              tag_is(tag_code_annotator, "Annotator"));

// The players text's White when only Black is known.
constexpr const char* unknown_name = "?";

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The number at the start of text: an optional sign, then digits; no digits
// give 0. Large values stop growing at limit instead of overflowing.
long leading_number(const char* text, long limit) {
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  long n = 0;
  for (; is_digit(*text); ++text)
    if (n < limit) n = n * 10 + (*text - '0');
  if (n > limit) n = limit;
  return negative ? -n : n;
}

// The first double quote from p on that is not escaped and that only blanks
// separate from a "]" (the value's closing quote in a well-formed tag line);
// null when there is none.
const char* closing_quote(const char* p) {
  for (; *p != '\0'; ++p) {
    if (*p == '\\' && (p[1] == '"' || p[1] == '\\')) {
      ++p;
      continue;
    }
    if (*p != '"') continue;
    const char* after = p + 1;
    while (*after == ' ' || *after == '\t') ++after;
    if (*after == ']') return p;
  }
  return nullptr;
}

// Unescapes the value after the line's first double quote in place and
// returns it; null after the message when there is no quote or no closing one.
// The value ends at the quote before the line's "]". A line broken by quotes
// inside its value ([White ""Socrates Expert""]) keeps the text between them,
// as other PGN readers do, without the quotes that close nothing; when no
// quote stands before a "]", the next quote closes the value.
char* tag_value(char* line, log_sink& log, const pgn_place& at) {
  char* q = std::strchr(line, '"');
  if (q == nullptr) {
    import_msg(log, at, "missing quotes in PGN header");
    return nullptr;
  }
  char* value = q + 1;
  const char* end = closing_quote(value);
  char* w = value;
  for (const char* r = value;; ++r) {
    if (*r == '\0') {
      import_msg(log, at, "unmatched quotes in PGN header");
      return nullptr;
    }
    if (*r == '"' && (end == nullptr || r == end)) break;
    if (*r == '"') continue;
    if (*r == '\\' && (r[1] == '"' || r[1] == '\\')) ++r;
    *w++ = *r;
  }
  *w = '\0';
  return value;
}

// Replaces the saved value by a copy of value in the stored character set,
// passed through tidy (may be null). -1 after "memory exhausted" on log.
int save(import_game& game, saved_tag which, const char* value, void (*tidy)(char*),
         log_sink& log) {
  // The whole value is converted before tidying and the text limits, so that
  // both see stored bytes; a value of the scanner's longest token fits.
  char text[stored_text_growth * pgn_token_limit];
  stored_text_notes notes;
  stored_from_text(value, text, sizeof text, &notes);
  char* copy = xstrdup(log, text);
  if (copy == nullptr) return -1;
  if (tidy) tidy(copy);
  std::free(game.saved[which]);
  game.saved[which] = copy;
  const unsigned bit = 1u << which;
  if (notes.transliterated > 0)
    game.saved_transliterated |= bit;
  else
    game.saved_transliterated &= ~bit;
  return 0;
}

int read_eco(const char* v, game_rec* g, log_sink& log, const pgn_place& at) {
  const char letter = static_cast<char>(v[0] & ~0x20);
  if (letter < 'A' || letter > 'E' || !is_digit(v[1]) || !is_digit(v[2])) {
    import_msg(log, at, "invalid ECO code");
    return -1;
  }
  int sub = 0;
  if (v[3] == '/' || v[3] == '_') {
    if (!is_digit(v[4]) || !is_digit(v[5])) {
      import_msg(log, at, "invalid ECO code");
      return -1;
    }
    sub = (v[4] - '0') * 10 + (v[5] - '0');
  }
  // Two digits make the number; a third one would make B123 read as C24.
  g->eco_letter = letter;
  g->eco_number = static_cast<uint8_t>((v[1] - '0') * 10 + (v[2] - '0'));
  g->eco_sub = static_cast<uint8_t>(sub);
  return 0;
}

// A rating: the number at the start of the value, 0 (none) when negative.
uint16_t rating(const char* v) {
  const long n = leading_number(v, 65535);
  return static_cast<uint16_t>(n < 0 ? 0 : n);
}

uint8_t result_code(const char* v) {
  if (std::strcmp(v, "0-1") == 0) return result_black_wins;
  if (std::strcmp(v, "1/2-1/2") == 0) return result_draw;
  if (std::strcmp(v, "1-0") == 0) return result_white_wins;
  return result_other;
}

// Removes the character at s, moving the rest of the text down.
void remove_at(char* s) { std::memmove(s, s + 1, std::strlen(s)); }

}  // namespace

void normalise_name(char* text) {
  replace_char(text, '-', '_');
  if (char* comma = std::strchr(text, ',')) {
    if (comma[1] == ' ') remove_at(comma + 1);
    if (comma > text && comma[-1] == ' ') remove_at(comma - 1);
  }
  const std::size_t n = std::strlen(text);
  if (n >= 3 && text[n - 1] == '.' && text[n - 2] >= 'A' && text[n - 2] <= 'Z' &&
      !is_letter(text[n - 3]))
    text[n - 1] = '\0';
  tidy_spaces(text);
}

int parse_tag(import_game& game, int code, char* line, log_sink& log, const pgn_place& at,
              bool lenient) {
  char* v = tag_value(line, log, at);
  if (v == nullptr) return -1;
  if (v[0] == '\0' || std::strcmp(v, "?") == 0) return 0;
  game_rec* g = game.rec;
  switch (code) {
    case tag_code_event:
      return save(game, tag_event, v, tidy_spaces, log);
    case tag_code_site:
      return save(game, tag_site, v, tidy_spaces, log);
    case tag_code_round:
      // "-" is PGN's round of a game played in none.
      if (std::strcmp(v, "-") == 0) return 0;
      return save(game, tag_round, v, nullptr, log);
    case tag_code_white:
      return save(game, tag_white, v, normalise_name, log);
    case tag_code_black:
      return save(game, tag_black, v, normalise_name, log);
    case tag_code_annotator:
      return save(game, tag_annotator, v, normalise_name, log);
    case tag_code_date:
      g->year = static_cast<int16_t>(leading_number(v, 32767));
      return 0;
    case tag_code_utc_date:
      game.utc_year = static_cast<int16_t>(leading_number(v, 32767));
      return 0;
    case tag_code_result:
      g->header[hb_result] = result_code(v);
      game.result_tag = true;
      return 0;
    case tag_code_white_elo:
      g->white_elo = rating(v);
      return 0;
    case tag_code_black_elo:
      g->black_elo = rating(v);
      return 0;
    case tag_code_eco:
      return read_eco(v, g, log, at);
    case tag_code_fen:
      return read_fen(v, g, &game.pos, log, at, lenient);
    default:
      return 0;
  }
}

bool append_text(char* field, uint16_t* length, const char* value, const char* separator,
                 char opening, char closing) {
  if (value == nullptr) return false;
  int n = *length;
  const int sep = n > 0 && separator ? static_cast<int>(std::strlen(separator)) : 0;
  const int open = opening ? 1 : 0;
  const int room = text_limit - n - sep - open;
  const int value_len = static_cast<int>(std::strlen(value));
  if (value_len == 0) return false;
  if (room < 1) return true;
  int take = value_len < room ? value_len : room;
  const bool cut = take < value_len;
  // A cut text never ends in blanks: the export tidies them away, and the
  // text read back from it would differ from the one stored.
  if (cut)
    while (take > 0 && value[take - 1] == ' ') --take;
  if (take == 0) return true;
  if (sep) {
    std::memcpy(field + n, separator, static_cast<std::size_t>(sep));
    n += sep;
  }
  if (open) field[n++] = opening;
  std::memcpy(field + n, value, static_cast<std::size_t>(take));
  n += take;
  bool closed = true;
  if (closing) {
    if (n < text_limit)
      field[n++] = closing;
    else
      closed = false;
  }
  field[n] = '\0';
  *length = static_cast<uint16_t>(n);
  return cut || !closed;
}

void finish_texts(import_game& game) {
  game_rec* g = game.rec;
  char** s = game.saved;
  g->players[0] = '\0';
  g->players_len = 0;
  bool players_cut = append_text(g->players, &g->players_len, s[tag_white], nullptr, 0, 0);
  // A players text without "-" is White's name alone to every reader, so a
  // known Black needs a White in front of it, the PGN mark of an unknown name.
  if (g->players_len == 0 && s[tag_black] != nullptr && s[tag_black][0] != '\0')
    players_cut |= append_text(g->players, &g->players_len, unknown_name, nullptr, 0, 0);
  players_cut |= append_text(g->players, &g->players_len, s[tag_black], "-", 0, 0);

  const char* event = s[tag_event];
  if (event && s[tag_site] && std::strncmp(s[tag_site], event, std::strlen(event)) == 0)
    event = nullptr;
  g->source[0] = '\0';
  g->source_len = 0;
  bool source_cut = append_text(g->source, &g->source_len, event, nullptr, 0, 0);
  source_cut |= append_text(g->source, &g->source_len, s[tag_site], ", ", 0, 0);
  source_cut |= append_text(g->source, &g->source_len, s[tag_round], " ", '(', ')');
  source_cut |= append_text(g->source, &g->source_len, s[tag_annotator], " ", '[', ']');
  game.texts_cut = (players_cut ? 1 : 0) + (source_cut ? 1 : 0);
  const unsigned players_tags = (1u << tag_white) | (1u << tag_black);
  unsigned source_tags = (1u << tag_site) | (1u << tag_round) | (1u << tag_annotator);
  if (event != nullptr) source_tags |= 1u << tag_event;
  const unsigned t = game.saved_transliterated;
  game.texts_transliterated += ((t & players_tags) != 0 ? 1 : 0) + ((t & source_tags) != 0 ? 1 : 0);
  for (char*& value : game.saved) {
    std::free(value);
    value = nullptr;
  }
  game.saved_transliterated = 0;
}
