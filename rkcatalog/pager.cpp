/*
 * Prints the paging prompt and reads one reply line; Q or end of input stops the listing.
 */
#include "rkcatalog/pager.h"

#include "rkbase/runtime/log.h"

int pager_prompt(log_sink& sink, std::FILE* in) {
  log_out(sink, "[Hit <CR> to continue, or Q<CR> to quit]");
  int last = '\n';
  for (int c; (c = std::fgetc(in)) != '\n'; last = c) {
    if (c == EOF) return 1;
  }
  return last == 'q' || last == 'Q' ? 1 : 0;
}
