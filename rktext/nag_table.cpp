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

struct nag_name {
  int nag;
  const char* name;
};

// NAGs beyond 139 in common use, with the meanings their writers give them.
// clang-format off
constexpr nag_name nag_extension_names[] = {
    {140, "with the idea"},        {141, "aimed against"},
    {142, "better is"},            {143, "worse is"},
    {144, "equivalent is"},        {145, "editorial comment"},
    {146, "novelty"},              {220, "diagram"},
    {221, "diagram from Black's side"},
    {238, "space advantage"},      {239, "file"},
    {240, "diagonal"},             {241, "centre"},
    {242, "kingside"},             {243, "queenside"},
    {244, "weak point"},           {245, "ending"},
    {246, "bishop pair"},          {247, "bishops of opposite colour"},
    {248, "bishops of the same colour"}, {249, "united pawns"},
    {250, "separated pawns"},      {251, "doubled pawns"},
    {252, "passed pawn"},          {253, "pawn majority"},
    {254, "with"},                 {255, "without"},
};
// clang-format on

}  // namespace

nag_fate nag_import_fate(int n) {
  const nag_entry& e = nag_table[static_cast<std::size_t>(n)];
  if (e.kind == symbol_none) return nag_fate::dropped;
  return nag_of_symbol(e.kind, e.code) == n ? nag_fate::stored : nag_fate::folded;
}

const char* nag_extension_name(int n) {
  for (const nag_name& e : nag_extension_names)
    if (e.nag == n) return e.name;
  return nullptr;
}

int nag_of_symbol(int kind, int code) {
  if (kind <= symbol_none || kind >= kinds || code < 0 || code >= codes) return 0;
  return lowest_nags[kind][code];
}
