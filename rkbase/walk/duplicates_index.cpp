#include "rkbase/walk/duplicates_index.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "rkbase/runtime/alloc.h"
#include "rkbase/runtime/log.h"
#include "rkbase/store/db.h"
#include "rkbase/store/game.h"
#include "rkbase/store/header_codec.h"
#include "rkbase/store/layout.h"
#include "rkbase/store/move_data.h"
#include "rkbase/walk/duplicate_report.h"
#include "rkbase/walk/walker.h"

namespace {

// The main lines while the index is built; released once it stands.
struct main_lines {
  uint8_t* bytes;  // all main lines one after another
  std::size_t used;
  std::size_t size;
  uint32_t* at;   // per game: offset of its main line in bytes
  uint16_t* len;  // per game: its length
};

// Makes room for n more bytes; false when memory is short or the offsets
// would not fit 32 bits.
bool reserve(log_sink& sink, main_lines* m, std::size_t n) {
  if (m->used + n <= m->size) return true;
  std::size_t size = std::max(m->size * 2, m->used + n);
  if (size > UINT32_MAX) size = UINT32_MAX;
  if (m->used + n > size) return false;
  auto* bytes = static_cast<uint8_t*>(xalloc(sink, size));
  if (bytes == nullptr) return false;
  if (m->used > 0) std::memcpy(bytes, m->bytes, m->used);
  std::free(m->bytes);
  m->bytes = bytes;
  m->size = size;
  return true;
}

// Byte order of the main lines, a line before its continuations; equal lines
// by game number, so that each group lists its games in the order of the search.
bool line_less(const main_lines& m, uint32_t i, uint32_t j) {
  const int n = std::min(m.len[i], m.len[j]);
  const int c = std::memcmp(m.bytes + m.at[i], m.bytes + m.at[j], n);
  if (c != 0) return c < 0;
  if (m.len[i] != m.len[j]) return m.len[i] < m.len[j];
  return i < j;
}

// True when game i's main line is the start of game j's (or equals it).
bool line_starts(const main_lines& m, uint32_t i, uint32_t j) {
  return m.len[i] <= m.len[j] && std::memcmp(m.bytes + m.at[i], m.bytes + m.at[j], m.len[i]) == 0;
}

// Reads every game of the range and keeps its record and main line.
// False when memory is short.
bool read_games(dup_index* x, main_lines* m, game_db* db) {
  game_rec* g = game_new(*db->log);
  if (g == nullptr) return false;
  bool ok = true;
  for (uint32_t i = 0; i < x->count && ok; ++i) {
    game_clear(g);
    g->number = x->first + i;
    dup_game& d = x->games[i];
    d.group = dup_no_group;
    if (game_read_header(db, g) != 0) continue;
    if (game_read_body(db, g) != 0) {
      // A game left unread for want of memory would be missing from the
      // search; only games that cannot be read at all are passed over.
      ok = !(g->moves == nullptr && g->moves_len != 0) &&
           !(g->comments == nullptr && g->comments_len != 0);
      continue;
    }
    d.state = dup_readable;
    d.moves_len = g->moves_len;
    d.year = g->header[hb_year];
    d.flags = g->header[hb_flags];
    d.move_count = g->header[hb_move_count];
    d.eco = static_cast<uint16_t>(header_eco(g->header));
    if (g->moves_len == 0) continue;
    if (std::memchr(g->moves, md_variation_start, g->moves_len) != nullptr)
      d.state |= dup_variations;
    if (!reserve(*db->log, m, g->moves_len)) {
      ok = false;
      break;
    }
    m->at[i] = static_cast<uint32_t>(m->used);
    m->len[i] = static_cast<uint16_t>(dup_main_line(g->moves, g->moves_len, m->bytes + m->used));
    m->used += m->len[i];
    ++x->sorted;
  }
  game_free(g);
  return ok;
}

// Sorts the games with move data by main line and links the groups of equal
// lines: each to the group of its longest shorter start (up), and to the end
// of the groups that continue it (block_end). Uses found as the stack of the
// groups whose lines are starts of the current one.
void link_groups(dup_index* x, const main_lines& m) {
  uint32_t k = 0;
  for (uint32_t i = 0; i < x->count; ++i)
    if ((x->games[i].state & dup_readable) != 0 && x->games[i].moves_len != 0) x->order[k++] = i;
  std::sort(x->order, x->order + x->sorted,
            [&m](uint32_t i, uint32_t j) { return line_less(m, i, j); });

  uint32_t* stack = x->found;
  uint32_t depth = 0;
  uint32_t group = dup_no_group;
  for (uint32_t p = 0; p < x->sorted; ++p) {
    const uint32_t i = x->order[p];
    if (group != dup_no_group && m.len[i] == m.len[x->order[group]] &&
        line_starts(m, x->order[group], i)) {
      x->games[i].group = group;
      continue;
    }
    if (group != dup_no_group) x->group_end[group] = p;
    // Lines sort before their continuations, so the groups whose lines start
    // this one are still on the stack, below those that do not.
    while (depth > 0 && !line_starts(m, x->order[stack[depth - 1]], i))
      x->block_end[stack[--depth]] = p;
    x->up[p] = depth > 0 ? stack[depth - 1] : dup_no_group;
    stack[depth++] = p;
    group = p;
    x->games[i].group = p;
  }
  if (group != dup_no_group) x->group_end[group] = x->sorted;
  while (depth > 0) x->block_end[stack[--depth]] = x->sorted;

  for (uint32_t p = 0; p < x->sorted; ++p)
    x->block_max[p / dup_block] = std::max(x->block_max[p / dup_block], x->order[p]);
}

// Adds to x->found (from *n on) the games of sorted positions from..to - 1
// that come after game index a and pass the screen of game ga (when screen).
void collect(dup_index* x, uint32_t from, uint32_t to, uint32_t a, const dup_game& ga, bool screen,
             uint32_t* n) {
  for (uint32_t p = from; p < to;) {
    // Whole blocks of earlier games are passed over at once.
    if (p % dup_block == 0 && to - p >= dup_block && x->block_max[p / dup_block] <= a) {
      p += dup_block;
      continue;
    }
    const uint32_t c = x->order[p++];
    if (c <= a) continue;
    const dup_game& gc = x->games[c];
    // A set-up game is never a duplicate (match_duplicate).
    if ((gc.flags & hf_start) != 0) continue;
    if (screen && !dup_screen_passes({gc.flags, gc.eco, gc.year}, {ga.flags, ga.eco, ga.year}))
      continue;
    x->found[(*n)++] = c;
  }
}

}  // namespace

int dup_main_line(const uint8_t* moves, int len, uint8_t* out) {
  int n = 0;
  for (int b; (b = next_main_line_move(&moves, &len)) >= 0;) out[n++] = static_cast<uint8_t>(b);
  return n;
}

dup_index* dup_index_build(game_db* db, uint32_t first, uint32_t last) {
  // Nothing is printed: messages about the games are the checker's to give, and
  // a shortage of memory only means the search goes on without the index.
  log_sink& sink = *db->log;
  log_silence silence(sink);
  auto* x = static_cast<dup_index*>(xalloc(sink, sizeof(dup_index)));
  main_lines m{};
  bool ok = x != nullptr;
  if (ok) {
    x->first = first;
    x->count = last - first + 1;
    x->games = static_cast<dup_game*>(xalloc(sink, std::size_t{x->count} * sizeof(dup_game)));
    m.at = static_cast<uint32_t*>(xalloc(sink, std::size_t{x->count} * sizeof(uint32_t)));
    m.len = static_cast<uint16_t*>(xalloc(sink, std::size_t{x->count} * sizeof(uint16_t)));
    ok = x->games != nullptr && m.at != nullptr && m.len != nullptr && reserve(sink, &m, 1) &&
         read_games(x, &m, db);
  }
  if (ok) {
    const std::size_t n = std::max<uint32_t>(x->sorted, 1);
    x->order = static_cast<uint32_t*>(xalloc(sink, n * sizeof(uint32_t)));
    x->up = static_cast<uint32_t*>(xalloc(sink, n * sizeof(uint32_t)));
    x->group_end = static_cast<uint32_t*>(xalloc(sink, n * sizeof(uint32_t)));
    x->block_end = static_cast<uint32_t*>(xalloc(sink, n * sizeof(uint32_t)));
    x->found = static_cast<uint32_t*>(xalloc(sink, n * sizeof(uint32_t)));
    x->block_max =
        static_cast<uint32_t*>(xalloc(sink, (n + dup_block - 1) / dup_block * sizeof(uint32_t)));
    ok = x->order != nullptr && x->up != nullptr && x->group_end != nullptr &&
         x->block_end != nullptr && x->found != nullptr && x->block_max != nullptr;
  }
  if (ok) link_groups(x, m);
  std::free(m.bytes);
  std::free(m.at);
  std::free(m.len);
  if (!ok) {
    dup_index_free(x);
    x = nullptr;
  }
  return x;
}

void dup_index_free(dup_index* x) {
  if (x == nullptr) return;
  std::free(x->games);
  std::free(x->order);
  std::free(x->up);
  std::free(x->group_end);
  std::free(x->block_end);
  std::free(x->block_max);
  std::free(x->found);
  std::free(x);
}

int dup_index_pairs(dup_index* x, const game_rec* a, dup_pair_fn pair, void* context) {
  if (a->number < x->first || a->number - x->first >= x->count) return -1;
  const uint32_t ia = a->number - x->first;
  const dup_game& ga = x->games[ia];
  if ((ga.state & dup_readable) == 0 || ga.moves_len != a->moves_len ||
      ga.flags != a->header[hb_flags] || ga.year != a->header[hb_year] ||
      ga.move_count != a->header[hb_move_count])
    return -1;
  if (ga.moves_len == 0) return 0;

  // The screen applies when game a has an ECO code: its header code, since a
  // has no start position.
  const bool screen = a->eco_letter != 0;
  uint32_t n = 0;
  for (uint32_t g = x->up[ga.group]; g != dup_no_group; g = x->up[g])
    collect(x, g, x->group_end[g], ia, ga, screen, &n);
  collect(x, ga.group, x->block_end[ga.group], ia, ga, screen, &n);
  std::sort(x->found, x->found + n);

  const duplicate_side side_a{a->number, ga.move_count, (ga.state & dup_variations) != 0,
                              ga.moves_len};
  for (uint32_t k = 0; k < n; ++k) {
    const dup_game& gb = x->games[x->found[k]];
    pair(side_a,
         {x->first + x->found[k], gb.move_count, (gb.state & dup_variations) != 0, gb.moves_len},
         context);
  }
  return static_cast<int>(n);
}

int dup_index_report(std::FILE* out, dup_index* x, const game_rec* a) {
  const int n = dup_index_pairs(
      x, a,
      [](const duplicate_side& sa, const duplicate_side& sb, void* context) {
        write_duplicate(static_cast<std::FILE*>(context), sa, sb);
      },
      out);
  // One flush for the game's lines: nothing else is written between them.
  if (n > 0) std::fflush(out);
  return n;
}
