/*
 * Turns the finder's option texts into header_criteria values and tests a game record against
 * them. Each parser checks the whole text and writes *r only on success, so a refused option
 * leaves *r as it was. header_matches tries the numeric header criteria first, then the result,
 * then folded-text searches of the source and players, returning false at the first that fails.
 */
#include "rkfind/criteria.h"

#include <cstring>
#include <string_view>

#include "rkbase/store/game.h"
#include "rkbase/store/layout.h"
#include "rkbase/walk/players.h"
#include "rkbase/walk/symbols.h"
#include "rkbase/walk/text_fold.h"

namespace {

// Six digits, the most read_number accepts, so an open upper end covers every number that can be
// typed.
constexpr int32_t range_number_max = 999999;

// Reads the digits at *p (at least one, at most six) into *value.
bool read_number(const char** p, int32_t* value) {
  int32_t v = 0;
  int digits = 0;
  for (; **p >= '0' && **p <= '9'; ++*p) {
    // A seventh digit fails the read, which keeps v within range_number_max and free of overflow.
    if (++digits > 6) return false;
    v = v * 10 + (**p - '0');
  }
  *value = v;
  // No digit at all, as at a letter, is a failure; otherwise *p is left at the first non-digit for
  // the caller to check.
  return digits > 0;
}

// Reads "A00".."E99" at p into the ECO number.
bool read_eco(const char* p, int32_t* value) {
  // Clearing bit 0x20 turns a lowercase letter into its capital, so "c42" reads as "C42"; callers
  // check the length first, so p[1] and p[2] exist.
  const char letter = static_cast<char>(p[0] & ~0x20);
  if (letter < 'A' || letter > 'E') return false;
  // C42 gives 2 * eco_per_letter + 42 + 1, the formula header_matches applies to a stored code.
  if (p[1] < '0' || p[1] > '9' || p[2] < '0' || p[2] > '9') return false;
  *value = (letter - 'A') * eco_per_letter + (p[1] - '0') * 10 + (p[2] - '0') + 1;
  return true;
}

// The result text without the blank that ends an evaluation symbol.
std::string_view trimmed(const char* text) {
  std::string_view t = text;
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  return t;
}

bool in(const number_range& r, int32_t v) { return v >= r.low && v <= r.high; }

// True when the folded pattern occurs in the stored text.
bool contains(const std::string& pattern, const char* text) {
  // An empty pattern is a criterion not given, so it matches every text.
  if (pattern.empty()) return true;
  const std::size_t n = std::strlen(text);
  char folded[fold_growth * (text_max_read + 1) + 1];
  // A longer text could overrun folded, so it counts as no match instead of being folded.
  if (n > text_max_read + 1) return false;
  const std::size_t len = fold_stored(text, n, folded);
  return std::string_view(folded, len).find(pattern) != std::string_view::npos;
}

}  // namespace

int parse_number_range(const char* text, number_range* r) {
  // Starting with the widest bounds lets "-1900" keep low 0 and "1996-" keep high at
  // range_number_max.
  number_range v{true, 0, range_number_max};
  const char* p = text;
  if (*p != '-' && !read_number(&p, &v.low)) return -1;
  if (*p == '\0') {
    v.high = v.low;
  } else {
    if (*p++ != '-') return -1;
    if (*p != '\0' && !read_number(&p, &v.high)) return -1;
    // "1-2-3" fails here because the second '-' is left unread.
    if (*p != '\0' || p == text + 1) return -1;  // "-" alone names nothing
  }
  // "1990-1980" is refused, so only a non-empty range is stored.
  if (v.low > v.high) return -1;
  *r = v;
  return 0;
}

int parse_eco_range(const char* text, number_range* r) {
  number_range v{true, 0, 0};
  const std::size_t n = std::strlen(text);
  // The length test also guarantees that read_eco's three characters exist.
  if (n == 3) {
    if (!read_eco(text, &v.low)) return -1;
    v.high = v.low;
  } else if (n == 7 && text[3] == '-') {
    if (!read_eco(text, &v.low) || !read_eco(text + 4, &v.high) || v.low > v.high) return -1;
  } else {
    return -1;
  }
  *r = v;
  return 0;
}

int parse_result(const char* text) {
  const std::string_view t = text;
  if (t == "1/2-1/2") return 1;
  if (t == "*") return result_unfinished;
  // Codes 0..2 are the results; evaluation results keep their symbol in
  // bits 2 to 5, and result_text shows every code's text.
  for (int code = 0; code < 64; code += code < 2 ? 1 : (code == 2 ? 2 : 4)) {
    const std::string_view shown = trimmed(result_text(code));
    // Empty texts are skipped, so an empty "-R" value names no code; the first matching code wins.
    if (!shown.empty() && shown == t) return code;
  }
  return -1;
}

int parse_pattern(log_sink& sink, const char* typed, std::string* folded) {
  const std::size_t n = std::strlen(typed);
  if (n == 0) return -1;
  std::string out(fold_growth * 2 * n + 1, '\0');
  const int len = fold_pattern(sink, typed, out.data(), out.size());
  // Kept apart from -1, with *folded untouched, so the caller can tell the two cases apart.
  if (len == fold_unstorable) return pattern_unstorable;
  if (len <= 0) return -1;
  out.resize(static_cast<std::size_t>(len));
  *folded = out;
  return 0;
}

bool header_matches(const header_criteria& c, const game_rec* g) {
  if (c.matches_nothing) return false;
  // Year 0 means no year, so even "-1900" never selects such a game.
  if (c.year.active && (g->year == 0 || !in(c.year, g->year))) return false;
  if (c.eco.active) {
    if (g->eco_letter == 0) return false;
    if (!in(c.eco, (g->eco_letter - 'A') * eco_per_letter + g->eco_number + 1)) return false;
  }
  // A rating of 0 counts as missing; both ratings must be present and in range.
  if (c.rating.active && (g->white_elo == 0 || g->black_elo == 0 || !in(c.rating, g->white_elo) ||
                          !in(c.rating, g->black_elo)))
    return false;
  if (c.moves.active && !in(c.moves, g->move_count)) return false;
  if (c.result == result_unfinished) {
    // Bytes 0 to 2 are the three results; only a higher byte, an evaluation, counts as "*".
    if (g->header[hb_result] <= 2) return false;
  } else if (c.result >= 0 &&
             std::strcmp(result_text(g->header[hb_result]), result_text(c.result)) != 0) {
    // By text: a stored evaluation may carry bits its text does not show.
    return false;
  }
  if (!contains(c.source, g->source)) return false;
  if (c.player.empty() && c.white.empty() && c.black.empty()) return true;
  char players[sizeof g->players];
  std::memcpy(players, g->players, sizeof players);
  // The stored field may fill every byte, so the copy is terminated before it is split.
  players[sizeof players - 1] = '\0';
  char* white = nullptr;
  char* black = nullptr;
  split_players(players, &white, &black);
  // A side that is not found becomes an empty text, which no given pattern occurs in.
  const char* w = white != nullptr ? white : "";
  const char* b = black != nullptr ? black : "";
  if (!c.white.empty() && !contains(c.white, w)) return false;
  if (!c.black.empty() && !contains(c.black, b)) return false;
  // The pattern must occur within one side, never across the divider between the two.
  return c.player.empty() || contains(c.player, w) || contains(c.player, b);
}
