#include "rktext/nag_table.h"

namespace {

// The lowest NAG of every kind and code, made once from nag_table: the export
// looks up three symbols for every move it writes.
constexpr int kinds = 4;  // symbol_none .. symbol_prefix
constexpr int codes = 256;

constexpr std::array<std::array<uint8_t, codes>, kinds> make_lowest_nags() {
  std::array<std::array<uint8_t, codes>, kinds> t{};
  // From the highest NAG down, so that the lowest one is left standing.
  for (int n = nag_count - 1; n >= 1; --n)
    t[nag_table[n].kind][nag_table[n].code] = static_cast<uint8_t>(n);
  return t;
}
constexpr auto lowest_nags = make_lowest_nags();
static_assert(lowest_nags[symbol_move_eval][1] == 1 && lowest_nags[symbol_position_eval][1] == 18);

}  // namespace

int nag_of_symbol(int kind, int code) {
  if (kind <= symbol_none || kind >= kinds || code < 0 || code >= codes) return 0;
  return lowest_nags[kind][code];
}
