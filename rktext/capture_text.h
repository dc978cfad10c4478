// Test helper: points text_file at memory and gives back what was written.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "rktext/settings.h"

struct captured_text {
  char* data = nullptr;
  std::size_t size = 0;
  captured_text() { text_file = open_memstream(&data, &size); }
  ~captured_text() {
    if (text_file != nullptr) std::fclose(text_file);
    text_file = nullptr;
    std::free(data);
  }
  captured_text(const captured_text&) = delete;
  captured_text& operator=(const captured_text&) = delete;
  std::string text() {
    std::fflush(text_file);
    return std::string(data, size);
  }
};
