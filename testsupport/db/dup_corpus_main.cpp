// rkverify_dup_corpus: writes a generated database for timing the duplicate
// search (rkverify -d) against the plain check. A test tool, built with the tests.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "testsupport/db/dup_corpus.h"

int main(int argc, char* argv[]) {
  if (argc < 3 || argc > 5 ||
      (argc == 5 && std::strcmp(argv[4], "legal") != 0 && std::strcmp(argv[4], "dense") != 0)) {
    std::puts("usage: rkverify_dup_corpus name games [seed [legal|dense]]");
    return 1;
  }
  dup_corpus_options o;
  o.games = static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10));
  o.seed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1;
  o.legal = argc < 5 || std::strcmp(argv[4], "legal") == 0;
  o.damaged_per_mille = o.legal ? 0 : 20;
  const std::string problem = write_dup_corpus(argv[1], o);
  if (!problem.empty()) {
    std::printf("%s\n", problem.c_str());
    return 1;
  }
  return 0;
}
