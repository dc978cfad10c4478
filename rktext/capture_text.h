// Test helper: a stream in memory for the export's writers, and what was
// written to it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

struct captured_text {
  char* data = nullptr;
  std::size_t size = 0;
  std::FILE* file = open_memstream(&data, &size);
  captured_text() = default;
  ~captured_text() {
    if (file != nullptr) std::fclose(file);
    std::free(data);
  }
  captured_text(const captured_text&) = delete;
  captured_text& operator=(const captured_text&) = delete;
  std::string text() {
    std::fflush(file);
    return std::string(data, size);
  }
};
