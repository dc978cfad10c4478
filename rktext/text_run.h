// The files one rktext run works on, opened by the driver and closed by it.
#pragma once

#include <cstdio>

struct game_db;

struct text_run {
  std::FILE* text = nullptr;  // the text file: read on import, written on export
  game_db* db = nullptr;      // the database
};
