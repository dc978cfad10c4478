// One libFuzzer target: RK_FUZZ_ENTRY names the hostile-input function it
// drives. A broken contract aborts, so that libFuzzer keeps the input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "hostile/hostile_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string fault = RK_FUZZ_ENTRY(data, size);
  if (!fault.empty()) {
    std::fprintf(stderr, "broken contract: %s\n", fault.c_str());
    std::abort();
  }
  return 0;
}
