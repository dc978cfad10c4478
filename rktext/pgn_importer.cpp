#include "rktext/pgn_importer.h"

#include <cstdlib>
#include <new>

#include "rkbase/runtime/alloc.h"

pgn_importer* importer_new(log_sink& sink) {
  // The importer is large (the scanner's buffer is inside it): it lives on
  // the heap, taken from the system's one allocator like the game's buffers.
  void* memory = xalloc(sink, sizeof(pgn_importer));
  if (memory == nullptr) return nullptr;
  auto* importer = new (memory) pgn_importer{};
  if (game_buffers_new(sink, importer->game) != 0) {
    importer->~pgn_importer();
    std::free(memory);
    return nullptr;
  }
  return importer;
}

void importer_free(pgn_importer* importer) {
  if (importer == nullptr) return;
  game_buffers_free(importer->game);
  importer->~pgn_importer();
  std::free(importer);
}
