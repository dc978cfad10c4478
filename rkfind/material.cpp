#include "rkfind/material.h"

#include <string_view>

#include "rkbase/chess/make_move.h"
#include "rkbase/chess/movegen.h"
#include "rkbase/chess/position.h"
#include "rkbase/runtime/log.h"
#include "rkbase/store/game.h"
#include "rkbase/walk/walker.h"
#include "rkfind/open_lines.h"

namespace {

constexpr uint8_t colours[] = {0, black_flag};
constexpr uint8_t pieces_but_king[] = {queen, knight, bishop, rook, pawn};
// Moves that change the material; every other move leaves it as it was.
constexpr int material_moves = move_capture | move_promotion;

bool is_separator(char c) { return c == ' ' || c == ',' || c == '\t'; }

// The square value of a piece letter, or -1 for any other character.
int piece_value(char letter) {
  const int v = piece_code(static_cast<unsigned char>(letter));
  return (v & 7) >= king && (v & 7) <= pawn && v < 16 ? v : -1;
}

// Reads the digits at *p (at least one, at most max_digits) into *value.
bool read_number(std::string_view* p, int max_digits, int* value) {
  int v = 0;
  int digits = 0;
  while (!p->empty() && p->front() >= '0' && p->front() <= '9') {
    if (++digits > max_digits) return false;
    v = v * 10 + (p->front() - '0');
    p->remove_prefix(1);
  }
  *value = v;
  return digits > 0;
}

bool read_count(std::string_view* p, int* value) {
  return read_number(p, 2, value) && *value <= material_count_max;
}

// Reads "/N" at the end of text, when there, into *plies and cuts it off.
bool read_plies(std::string_view* text, int* plies) {
  const std::size_t slash = text->rfind('/');
  if (slash == std::string_view::npos) return true;
  std::string_view n = text->substr(slash + 1);
  *text = text->substr(0, slash);
  return read_number(&n, 6, plies) && n.empty() && *plies >= 1;
}

// A signature: every count fixed by its letters.
bool read_signature(std::string_view text, material_query* s) {
  material_counts c{};
  bool any = false;
  for (const char ch : text) {
    if (is_separator(ch)) continue;
    const int v = piece_value(ch);
    if (v < 0 || ++c[static_cast<std::size_t>(v)] > material_count_max) return false;
    any = true;
  }
  for (const uint8_t side : colours) {
    const std::size_t k = king | side;
    if (c[k] > 1) return false;
    c[k] = 1;
  }
  if (!any) return false;
  s->low = c;
  s->high = c;
  return true;
}

// One constraint "Xop" narrowing X's range in *s.
bool read_constraint(std::string_view t, material_query* s) {
  if (t.empty()) return false;
  const int v = piece_value(t.front());
  if (v < 0) return false;
  t.remove_prefix(1);
  int low = 0;
  int high = 255;
  int n = 0;
  if (t.starts_with(">=") || t.starts_with("<=")) {
    const bool at_least = t.front() == '>';
    t.remove_prefix(2);
    if (!read_count(&t, &n)) return false;
    (at_least ? low : high) = n;
  } else if (t.starts_with(">") || t.starts_with("<")) {
    const bool more = t.front() == '>';
    t.remove_prefix(1);
    if (!read_count(&t, &n)) return false;
    if (more) {
      low = n + 1;
    } else {
      if (n == 0) return false;  // fewer than none
      high = n - 1;
    }
  } else if (t.starts_with("=")) {
    // A range as the other criteria take them: "n", "n-m", "n-" or "-m".
    t.remove_prefix(1);
    const bool from_none = t.starts_with("-");
    if (!from_none) {
      if (!read_count(&t, &low)) return false;
      high = low;
    }
    if (t.starts_with("-")) {
      t.remove_prefix(1);
      high = 255;
      if (!t.empty() && !read_count(&t, &high)) return false;
      if (from_none && high == 255) return false;  // "-" alone names nothing
    }
  } else {
    return false;
  }
  if (!t.empty()) return false;
  uint8_t& lo = s->low[static_cast<std::size_t>(v)];
  uint8_t& hi = s->high[static_cast<std::size_t>(v)];
  if (low > lo) lo = static_cast<uint8_t>(low);
  if (high < hi) hi = static_cast<uint8_t>(high);
  return true;
}

bool read_constraints(std::string_view text, material_query* s) {
  bool any = false;
  while (!text.empty()) {
    if (is_separator(text.front())) {
      text.remove_prefix(1);
      continue;
    }
    std::size_t end = 0;
    while (end < text.size() && !is_separator(text[end])) ++end;
    if (!read_constraint(text.substr(0, end), s)) return false;
    text.remove_prefix(end);
    any = true;
  }
  if (!any) return false;
  for (std::size_t i = 0; i < s->low.size(); ++i)
    if (s->low[i] > s->high[i] || s->low[i] > material_count_max) return false;
  return true;
}

// False when no position after this one on the same line can have the
// material of s: pawns never come back, a piece of a kind only through a
// promotion, and no move adds to a side's pieces.
bool still_reachable(const material_query& s, const material_counts& c) {
  for (const uint8_t side : colours) {
    const std::size_t p = pawn | side;
    if (c[p] < s.low[p]) return false;
    int have = 0;
    int need = 0;
    for (const uint8_t kind : pieces_but_king) {
      const std::size_t i = kind | side;
      if (c[i] + c[p] < s.low[i]) return false;
      have += c[i];
      need += s.low[i];
    }
    if (have < need) return false;
  }
  return true;
}

int main_line_has(const material_query& s, const game_rec* g, log_sink& log) {
  position p{g->start_board, g->ep_file};
  material_counts c = material_count(p.squares);
  int run = material_matches(s, c) ? 1 : 0;
  if (run >= s.plies) return 1;
  if (!still_reachable(s, c)) return 0;
  move_list_t list;
  int ply = g->start_ply;
  const uint8_t* data = g->moves;
  int remaining = g->moves_len;
  for (int m; (m = next_main_line_move(&data, &remaining)) >= 0; ++ply) {
    const int pos = m - 1;
    gen_moves_prefix(p, (ply & 1) != 0 ? 0 : 1, pos + 1, -1, list, log);
    if (pos < 0 || pos >= list.count || move_off_board(list.entries[pos])) {
      log_msg(log, "game %lu (h=%d, v=%d): move number (%d) out of range",
              static_cast<unsigned long>(g->number), ply, 0, pos);
      return -1;
    }
    if ((make_move(p, list.entries[pos]).flags & material_moves) == 0) {
      // The material is as before: a run goes on, no run starts.
      if (run > 0 && ++run >= s.plies) return 1;
      continue;
    }
    c = material_count(p.squares);
    run = material_matches(s, c) ? run + 1 : 0;
    if (run >= s.plies) return 1;
    if (!still_reachable(s, c)) return 0;
  }
  return 0;
}

// The walk step of a search with variations, for the move just made at ply
// (-1 and -2 at a variation's start and end): 1 when the run of the line
// reaches the positions asked for.
int walk_step(material_search& s, const walker& w, int ply) {
  if (follow_line_event(s.open_lines, ply)) return 0;
  material_run& line = s.open_lines.back();
  line.before = line.now;
  // A run is under way exactly when the position before the move had the material.
  bool matched = line.now > 0;
  if ((w.effects().flags & material_moves) != 0)
    matched = material_matches(s.query, material_count(w.pos().squares));
  line.now = matched ? line.now + 1 : 0;
  return line.now >= s.query.plies ? 1 : 0;
}

int all_lines_have(material_search& s, walker& w, const game_rec* g) {
  const int run = material_matches(s.query, material_count(g->start_board)) ? 1 : 0;
  if (run >= s.query.plies) return 1;
  s.open_lines.assign(1, material_run{run, run});
  return w.walk(g, [&s](walker& wk, int ply) { return walk_step(s, wk, ply); });
}

}  // namespace

int material_parse(const char* text, material_query* out) {
  material_query s;
  std::string_view body = text;
  if (!read_plies(&body, &s.plies)) return -1;
  const bool constraints = body.find_first_of("=<>") != std::string_view::npos;
  if (!(constraints ? read_constraints(body, &s) : read_signature(body, &s))) return -1;
  *out = s;
  return 0;
}

material_counts material_count(const board& b) {
  material_counts c{};
  for (const uint8_t v : b)
    if (v != empty) ++c[v & 15];
  return c;
}

bool material_matches(const material_query& s, const material_counts& c) {
  for (std::size_t i = 0; i < c.size(); ++i)
    if (c[i] < s.low[i] || c[i] > s.high[i]) return false;
  return true;
}

int game_has_material(material_search& s, walker& w, const game_rec* g) {
  return s.variations ? all_lines_have(s, w, g) : main_line_has(s.query, g, w.log());
}
