#include "rktext/nag_table.h"

int nag_of_symbol(int kind, int code) {
  if (kind == symbol_none) return 0;
  for (int n = 1; n < nag_count; ++n)
    if (nag_table[n].kind == kind && nag_table[n].code == code) return n;
  return 0;
}
